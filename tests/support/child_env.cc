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

const char kFakeScriptHead[] = "#!/bin/sh\nPATH=/usr/bin:/bin\n";
