/*
 * Chooses the loops a kernel runs. The processor's widest instruction set is detected once. A
 * process-wide atomic limit can lower that choice, and every choice is counted per set for tests.
 * vImageInstructionSetLimit swaps in its limit on construction and stores the old one back on
 * destruction.
 */
#include "platform/imaging/vImageInstructionSet.h"

#include <algorithm>
#include <atomic>

namespace {

// One counter per enumerator, indexed by the enum's value, so this must equal the number of sets
// in vImageInstructionSet.
constexpr size_t kInstructionSets = 3;

vImageInstructionSet detectProcessorInstructionSet() {
#if QB_X86_LOOPS
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return vImageInstructionSet::avx2;
    if (__builtin_cpu_supports("sse2")) return vImageInstructionSet::sse2;
#endif
    return vImageInstructionSet::portable;
}

std::atomic<vImageInstructionSet>& limit() {
    // Starts at the widest set, so until a limit is installed only the processor restricts the
    // choice.
    static std::atomic<vImageInstructionSet> widest{vImageInstructionSet::avx2};
    return widest;
}

std::atomic<uint64_t>& timesChosen(vImageInstructionSet set) {
    static std::atomic<uint64_t> counts[kInstructionSets];
    return counts[static_cast<size_t>(set)];
}

}  // namespace

const char* vImageInstructionSetName(vImageInstructionSet set) {
    switch (set) {
        case vImageInstructionSet::portable: return "portable";
        case vImageInstructionSet::sse2: return "sse2";
        case vImageInstructionSet::avx2: return "avx2";
    }
    return "unknown";
}

vImageInstructionSet vImageProcessorInstructionSet() {
    // Detected on the first call only; later calls return the stored answer.
    static const vImageInstructionSet widest = detectProcessorInstructionSet();
    return widest;
}

vImageInstructionSet vImageChooseLoops(std::initializer_list<vImageInstructionSet> vectorSets) {
    const vImageInstructionSet allowed = std::min(vImageProcessorInstructionSet(), limit().load(std::memory_order_relaxed));
    vImageInstructionSet chosen = vImageInstructionSet::portable;
    for (const vImageInstructionSet set : vectorSets) {
        // Sets above allowed are skipped: with allowed sse2 and the list {avx2}, chosen stays
        // portable.
        if (set <= allowed) chosen = std::max(chosen, set);
    }
    timesChosen(chosen).fetch_add(1, std::memory_order_relaxed);
    return chosen;
}

uint64_t vImageLoopsChosen(vImageInstructionSet set) { return timesChosen(set).load(std::memory_order_relaxed); }

vImageInstructionSetLimit::vImageInstructionSetLimit(vImageInstructionSet widest)
    : replaced_(limit().exchange(widest, std::memory_order_relaxed)) {}

vImageInstructionSetLimit::~vImageInstructionSetLimit() { limit().store(replaced_, std::memory_order_relaxed); }
