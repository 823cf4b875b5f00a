// Eight lanes of 32 bits, for loops written on vectors, and functions built for AVX2 too on x86-64 and
// picked at run time, so that one build runs on any x86-64 and uses the wider registers where they are.
#pragma once

#include <cstdint>

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define SKELVANE_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define SKELVANE_VECTOR_CLONES
#endif

namespace host {

typedef int32_t IntLanes __attribute__((vector_size(32)));
typedef float FloatLanes __attribute__((vector_size(32)));

}  // namespace host
