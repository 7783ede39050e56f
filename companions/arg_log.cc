#include "companions/arg_log.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/ascii.h"
#include "platform/file_system.h"

namespace {

// The ID item carries a password: the log shows "ID=user,****". The item
// is recognised as the lister reads it, either key and either case.
std::string shown(const char* arg) {
  std::string a = arg;
  size_t eq = a.find('=');
  std::string key = a.substr(0, eq == std::string::npos ? 0 : eq);
  upcase_ascii(&key[0]);
  size_t comma = a.find(',', eq == std::string::npos ? 0 : eq);
  if ((key == "ID" || key == "I") && comma != std::string::npos)
    return a.substr(0, comma + 1) + "****";
  return a;
}

}  // namespace

void log_arguments(int argc, char** argv) {
  const char* log = std::getenv("BRELLAX_STANDIN_LOG");
  if (log == nullptr || *log == '\0') return;
  // A host path on purpose: the tests give it, not the utility. Owner-only
  // and never through a link: the log may sit in a shared folder.
  FILE* f = append_host_file(log, FileMode::kOwnerOnly);
  if (f == nullptr) return;
  // One write per run, so runs at once never mix their lines.
  std::string line;
  for (int i = 0; i < argc; ++i) line += shown(argv[i]) + "\t";
  line += "\n";
  std::fwrite(line.data(), 1, line.size(), f);
  std::fclose(f);
}
