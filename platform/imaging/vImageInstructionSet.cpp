#include "platform/imaging/private/vImageInstructionSet.h"

#include <algorithm>
#include <atomic>

namespace {

vImageInstructionSet processorInstructionSet() {
    return __builtin_cpu_supports("avx2") ? vImageInstructionSet::avx2 : vImageInstructionSet::baseline;
}

std::atomic<vImageInstructionSet>& limit() {
    static std::atomic<vImageInstructionSet> narrowest{vImageInstructionSet::avx2};
    return narrowest;
}

}  // namespace

vImageInstructionSet vImageActiveInstructionSet() {
    static const vImageInstructionSet best = processorInstructionSet();
    return std::min(best, limit().load(std::memory_order_relaxed));
}

void vImageLimitInstructionSet(vImageInstructionSet narrowest) { limit().store(narrowest, std::memory_order_relaxed); }
