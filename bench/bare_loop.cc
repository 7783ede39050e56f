// The references for the batch overhead: starts a program and waits for
// it, once per batch, through the same process start the utility uses.
//   bench_bare_loop COUNT PROGRAM [ARG...]
// With --request=BYTES it also does the file work the utility must do for
// each batch: writes a request file of that size ($pxrNNNN.prm, owner
// only, as the utility writes it), passes "P=" and its path as the one
// argument, and removes it after the run.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dos_path.h"
#include "platform/file_system.h"
#include "platform/program.h"
#include "platform/text_file.h"

static int fail(const char* message) {
  std::fprintf(stderr, "bench_bare_loop: %s\n", message);
  return 2;
}

static bool parse_count(const char* text, long* out) {
  char* end = nullptr;
  *out = std::strtol(text, &end, 10);
  return *text != '\0' && *end == '\0' && *out >= 0;
}

static int run_with_request(long count, const char* program, long bytes) {
  std::string body;
  while (static_cast<long>(body.size()) < bytes)
    body += "DW=PLAN@0000001@R2\n";
  body.resize(static_cast<size_t>(bytes));
  for (long i = 0; i < count; ++i) {
    char path[32], arg[40];
    std::snprintf(path, sizeof path, "\\$pxr%04ld.prm", i % 10000);
    std::snprintf(arg, sizeof arg, "P=%s", path);
    TextFile* f = text_create(path, FileMode::kOwnerOnly);
    if (f == nullptr) return fail("cannot create the request file");
    text_write(f, body.data(), body.size());
    if (text_close(f) != 0) return fail("cannot write the request file");
    const char* const child[] = {program, arg, nullptr};
    if (run_program(child).kind != RunResult::kExited)
      return fail("the program did not run");
    std::string reason;
    if (remove_host_entry(host_path(path), &reason) == RemoveResult::kFailed)
      return fail("cannot remove the request file");
  }
  return 0;
}

int main(int argc, char** argv) {
  long bytes = -1, count = 0;
  int first = 1;
  if (argc > 1 && std::strncmp(argv[1], "--request=", 10) == 0) {
    if (!parse_count(argv[1] + 10, &bytes)) return fail("bad --request size");
    first = 2;
  }
  if (argc < first + 2 || !parse_count(argv[first], &count))
    return fail("usage: bench_bare_loop [--request=BYTES] COUNT PROGRAM [ARG...]");
  if (bytes >= 0) return run_with_request(count, argv[first + 1], bytes);
  const char* const* child = argv + first + 1;
  for (long i = 0; i < count; ++i) {
    if (run_program(child).kind != RunResult::kExited)
      return fail("the program did not run");
  }
  return 0;
}
