#pragma once

// Private to the imaging module: the kernels include it, no public header does.
//
// QB_TARGET_CLONES compiles a row loop twice, for AVX2 and for the x86-64 baseline, and lets the
// loader pick the one the processor runs through an ifunc. Under ThreadSanitizer the loader runs
// that ifunc's resolver before the sanitizer's runtime has started, and the instrumented resolver
// crashes the program at load, so that build (QB_NO_TARGET_CLONES, set by CMake) keeps the
// baseline loop alone. Both loops give the same bytes, so the sanitized build still checks the
// threading of the very same kernels.
#if defined(QB_NO_TARGET_CLONES)
#define QB_TARGET_CLONES
#else
#define QB_TARGET_CLONES __attribute__((target_clones("avx2", "default")))
#endif
