// Stands in for the lister when only the utility's own cost is measured.
// The utility removes any old list before it starts the lister, so a
// lister that did nothing would leave it none: this one puts a list made
// beforehand (the host path in BENCH_LIST) in place of the one it is asked
// to write ("MSG=" path "/D"), as a hard link, which costs next to nothing
// whatever the size of the list. Without BENCH_LIST it does nothing.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/dos_path.h"

int main(int argc, char** argv) {
  const char* list = std::getenv("BENCH_LIST");
  if (list == nullptr) return 0;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.compare(0, 4, "MSG=") != 0) continue;
    std::string dos = arg.substr(4);
    if (dos.size() >= 2 && dos.compare(dos.size() - 2, 2, "/D") == 0)
      dos.resize(dos.size() - 2);
    std::string host = host_path(dos.c_str());
    std::error_code ec;
    std::filesystem::remove(host, ec);
    std::filesystem::create_hard_link(list, host, ec);
    if (ec) {
      std::fprintf(stderr, "VADOZAZ.EXE (bench): cannot link %s: %s\n",
                   host.c_str(), ec.message().c_str());
      return 1;
    }
    return 0;
  }
  return 0;
}
