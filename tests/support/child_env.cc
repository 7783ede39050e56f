/*
 * Holds PATH, LC_ALL and LANGUAGE at fixed values through members that live as long as the object,
 * and writes shell scripts that begin by setting a PATH of their own.
 */
#include "tests/support/child_env.h"

#include <filesystem>

namespace {

std::string working_dir() {
  std::error_code ec;
  return std::filesystem::current_path(ec).string();
}

}  // namespace

ChildEnv::ChildEnv(const std::string& folder)
    : path_("PATH", folder.c_str()),
      lc_all_("LC_ALL", "C.UTF-8"),
      language_("LANGUAGE", nullptr) {}

ChildEnv::ChildEnv() : ChildEnv(working_dir()) {}

void write_fake_script(const std::string& path, const std::string& body,
                       unsigned mode) {
  std::error_code ec;
  // Removed first, so that a link at path is replaced, not written through to its target.
  std::filesystem::remove_all(path, ec);
  write_bytes(path, kFakeScriptHead + body);
  std::filesystem::permissions(path, static_cast<std::filesystem::perms>(mode),
                               ec);
}

const char kFakeScriptHead[] = "#!/bin/sh\nPATH=/usr/bin:/bin\n";
