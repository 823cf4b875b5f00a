// Functions whose loops the compiler maps onto vector registers are also built for AVX2 on x86-64 and
// picked at run time, so that one build runs on any x86-64 and uses the wider registers where they are.
#pragma once

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define SKELVANE_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define SKELVANE_VECTOR_CLONES
#endif
