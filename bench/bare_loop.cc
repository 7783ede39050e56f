// The reference for the batch overhead: starts a program and waits for it,
// once per batch, through the same process start the utility uses, and
// does nothing else. Usage: bench_bare_loop COUNT PROGRAM [ARG...]
#include <cstdio>
#include <cstdlib>

#include "platform/program.h"

static int fail(const char* message) {
  std::fprintf(stderr, "bench_bare_loop: %s\n", message);
  return 2;
}

int main(int argc, char** argv) {
  if (argc < 3) return fail("usage: bench_bare_loop COUNT PROGRAM [ARG...]");
  char* end = nullptr;
  long count = std::strtol(argv[1], &end, 10);
  if (*end != '\0' || count < 0) return fail("COUNT must be a number");
  const char* const* child = argv + 2;
  for (long i = 0; i < count; ++i) {
    RunResult r = run_program(child);
    if (r.kind != RunResult::kExited) return fail("the program did not run");
  }
  return 0;
}
