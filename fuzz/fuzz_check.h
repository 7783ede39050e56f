#ifndef BRELLAX_FUZZ_FUZZ_CHECK_H_
#define BRELLAX_FUZZ_FUZZ_CHECK_H_

#include <cstdio>
#include <cstdlib>
#include <cstring>

// A broken promise of the code under test: libFuzzer keeps the input that
// caused it, as it does for a sanitizer report.
#define FUZZ_CHECK(cond)                                                 \
  do {                                                                   \
    if (!(cond)) {                                                       \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__,        \
                   __LINE__, #cond);                                     \
      std::abort();                                                      \
    }                                                                    \
  } while (0)

// A fixed-capacity text field is still terminated within its array.
#define FUZZ_CHECK_FIELD(field) \
  FUZZ_CHECK(std::memchr((field), '\0', sizeof(field)) != nullptr)

#endif  // BRELLAX_FUZZ_FUZZ_CHECK_H_
