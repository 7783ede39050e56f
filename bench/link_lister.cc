// Stands in for the lister when only the utility's own cost is measured.
// The utility removes any old list before it starts the lister, and reads
// only a list with no other name than its own (a second name would let
// another user change it), so this lister moves a list made beforehand
// into place, which costs next to nothing whatever the size of the list:
// the file BENCH_LIST with ".stage" appended becomes the list it is asked
// to write ("MSG=" path "/D"). Without BENCH_LIST it does nothing.
//
// VADOZAZ.EXE --stage (before each run) makes that file again: a second
// name of the list an earlier run kept in the current directory (S=0),
// which the utility removes before it starts the lister, or else a copy of
// BENCH_LIST.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/dos_path.h"
#include "platform/temp_file.h"

namespace fs = std::filesystem;

static int fail(const char* what, const std::string& path,
                const std::error_code& ec) {
  std::fprintf(stderr, "VADOZAZ.EXE (bench): cannot %s %s: %s\n", what,
               path.c_str(), ec.message().c_str());
  return 1;
}

static int stage(const std::string& list, const std::string& staged) {
  std::error_code ec;
  if (fs::exists(staged, ec)) return 0;
  const std::string kept = temp_host_path('\0', kListFileName);
  if (fs::is_regular_file(kept, ec)) {
    fs::create_hard_link(kept, staged, ec);
    if (!ec) return 0;
  }
  fs::copy_file(list, staged, ec);
  return ec ? fail("copy the list to", staged, ec) : 0;
}

int main(int argc, char** argv) {
  const char* list = std::getenv("BENCH_LIST");
  if (list == nullptr) return 0;
  const std::string staged = std::string(list) + ".stage";
  if (argc == 2 && std::strcmp(argv[1], "--stage") == 0)
    return stage(list, staged);
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.compare(0, 4, "MSG=") != 0) continue;
    std::string dos = arg.substr(4);
    if (dos.size() >= 2 && dos.compare(dos.size() - 2, 2, "/D") == 0)
      dos.resize(dos.size() - 2);
    std::string host = host_path(dos.c_str());
    std::error_code ec;
    fs::rename(staged, host, ec);
    return ec ? fail("move the staged list to", host, ec) : 0;
  }
  return 0;
}
