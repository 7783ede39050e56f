/*
 * Finds out whether programs can be started as another user, and puts them where that user can
 * reach them. The functions return an empty string for success and a reason otherwise.
 * place_programs opens up only the folder itself, so why_others_cannot_enter is needed to check
 * its ancestors.
 */
#include "tests/support/other_user.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/run_capture.h"

namespace fs = std::filesystem;

std::string why_no_other_user(std::string* setpriv) {
  if (geteuid() != 0) return "not root: cannot run as another user";
  // Looked for where util-linux puts it: the test's PATH is its own.
  for (const char* path : {"/usr/bin/setpriv", "/bin/setpriv"}) {
    if (access(path, X_OK) == 0) {
      *setpriv = path;
      return "";
    }
  }
  return "no setpriv to run as another user";
}

std::string place_programs(const std::string& folder,
                           std::initializer_list<const char*> names) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (chmod(folder.c_str(), 0755) != 0) return "cannot make " + folder;
  for (const char* name : names) {
    const std::string from = built_program(name), to = folder + "/" + name;
    fs::remove(to, ec);
    fs::create_hard_link(from, to, ec);
    // A successful copy clears ec, so the check below judges the last attempt.
    if (ec) fs::copy_file(from, to, ec);
    if (ec || chmod(to.c_str(), 0755) != 0)
      return "cannot place " + from + " in " + folder;
  }
  return "";
}

std::string why_others_cannot_enter(const std::string& folder) {
  std::error_code ec;
  // Each directory up to the root needs the search bit: /a/b at 0755 is still out of reach when /a
  // is 0700.
  for (fs::path p = fs::absolute(folder, ec); !ec && !p.empty();
       p = p.parent_path()) {
    struct stat st;
    if (stat(p.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0)
      return p.string() + " cannot be entered by other users";
    if (p == p.root_path()) break;
  }
  return "";
}
