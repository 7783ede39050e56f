#include "companions/arg_log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/ascii.h"
#include "platform/file_system.h"

std::string shown_argument(const char* arg) {
  const char* value = id_item_value(arg);
  if (value == nullptr) return arg;
  const char* comma = std::strchr(value, ',');
  return std::string(arg, comma != nullptr ? comma + 1 : value) + "****";
}

void log_arguments(int argc, char** argv) {
  const char* log = std::getenv("BRELLAX_STANDIN_LOG");
  if (log == nullptr || *log == '\0') return;
  // A host path on purpose: the tests give it, not the utility. Owner-only
  // and never through a link: the log may sit in a shared folder.
  FILE* f = append_host_file(log, FileMode::kOwnerOnly);
  if (f == nullptr) return;
  // One write per run, so runs at once never mix their lines.
  std::string line;
  for (int i = 0; i < argc; ++i) line += shown_argument(argv[i]) + "\t";
  line += "\n";
  std::fwrite(line.data(), 1, line.size(), f);
  std::fclose(f);
}
