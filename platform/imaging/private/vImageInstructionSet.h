#pragma once

// Which instructions the box convolution's inner loops use: AVX2 where the processor has it,
// otherwise the x86-64 baseline (SSE2). The build targets the baseline, so one program runs
// everywhere and picks its loops when it starts. Both give the same bytes.
enum class vImageInstructionSet { baseline, avx2 };

// The set in use: the best the processor has, unless a test narrowed it.
vImageInstructionSet vImageActiveInstructionSet();

// Narrows the set to at most limit, so tests can hold the baseline loops to the reference on a
// processor that has AVX2. Not for use while kernels run on other threads.
void vImageLimitInstructionSet(vImageInstructionSet limit);
