#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/imaging/vImageInstructionSet.h"

// The benchmarks of kernels with vector loops run once for each of the kernel's instruction sets,
// named by a benchmark argument, as the tests do; the label says which.

inline constexpr int64_t InstructionSetArgument(vImageInstructionSet set) { return static_cast<int64_t>(set); }

// The set the benchmark argument at index names. A processor without it skips the run.
inline vImageInstructionSet InstructionSetOf(benchmark::State& state, int index) {
    const auto set = static_cast<vImageInstructionSet>(state.range(index));
    state.SetLabel(vImageInstructionSetName(set));
    if (set > vImageProcessorInstructionSet()) state.SkipWithError("the processor does not have these instructions");
    return set;
}
