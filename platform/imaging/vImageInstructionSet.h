#pragma once

#include <cstdint>
#include <initializer_list>

// How the imaging kernels and the filters choose their loops. A build targets its processor
// family's baseline, so that one program runs on every processor of the family; a kernel with loops
// for wider instructions compiles them with a target attribute (QB_SSE2_LOOP, QB_AVX2_LOOP) and
// picks the loops it runs through vImageChooseLoops each time it runs, from the instructions the
// processor has and a limit that tests and benchmarks lower to run the narrower loops. All of a
// kernel's loops give the same bytes.

// Only x86 builds have loops beyond the portable ones: a build for any other processor runs the
// portable loops alone.
#if defined(__x86_64__) || defined(__i386__)
#define QB_X86_LOOPS 1
#define QB_SSE2_LOOP __attribute__((target("sse2")))
#define QB_AVX2_LOOP __attribute__((target("avx2")))
#else
#define QB_X86_LOOPS 0
#endif

// From the narrowest to the widest. The portable loops are plain C++ with the compiler's generic
// vectors, which every build has; the others use x86 intrinsics.
enum class vImageInstructionSet { portable, sse2, avx2 };

const char* vImageInstructionSetName(vImageInstructionSet set);

// The widest set the processor runs: portable on processors other than x86.
vImageInstructionSet vImageProcessorInstructionSet();

// The loops a kernel runs now, given the sets it has loops for besides the portable ones: the widest
// of them that the processor runs and the limit allows, or portable when there is none. Each answer
// is counted for vImageLoopsChosen.
vImageInstructionSet vImageChooseLoops(std::initializer_list<vImageInstructionSet> vectorSets);

// How many times vImageChooseLoops has answered set since the program started, so that tests can
// tell which loops a kernel ran.
uint64_t vImageLoopsChosen(vImageInstructionSet set);

// Holds the kernels to loops no wider than limit while it lives, and then puts back the limit it
// replaced, however the scope ends. Tests and benchmarks use it to run the narrower loops on a
// processor that has wider ones. The limit is the process's: not for use while kernels run on
// other threads.
class vImageInstructionSetLimit {
public:
    explicit vImageInstructionSetLimit(vImageInstructionSet limit);
    ~vImageInstructionSetLimit();
    vImageInstructionSetLimit(const vImageInstructionSetLimit&) = delete;
    vImageInstructionSetLimit& operator=(const vImageInstructionSetLimit&) = delete;

private:
    vImageInstructionSet replaced_;
};
