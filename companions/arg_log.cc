#include "companions/arg_log.h"

#include <cstdio>
#include <cstdlib>

void log_arguments(int argc, char** argv) {
  const char* log = std::getenv("BRELLAX_STANDIN_LOG");
  if (log == nullptr || *log == '\0') return;
  // A host path on purpose: the tests give it, not the utility.
  FILE* f = std::fopen(log, "ab");
  if (f == nullptr) return;
  for (int i = 0; i < argc; ++i) std::fprintf(f, "%s\t", argv[i]);
  std::fputc('\n', f);
  std::fclose(f);
}
