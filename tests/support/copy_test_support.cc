/*
 * Builds parameter records item by item through apply_param, and puts shell scripts on PATH that
 * log how they were called. FakeCopier's script and runs() share the log's format: one argument
 * per line, then "--" after each run, so a change to one needs the same change in the other.
 * CopierAlone lays one PATH change over another, which makes the order of its members matter.
 */
#include "tests/support/copy_test_support.h"

#include "tests/support/text_lines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "params/param_items.h"

namespace fs = std::filesystem;

void apply_test_item(CopyParams* p, const std::string& item) {
  // apply_param works on a writable copy, which leaves item whole for the failure message.
  std::string text = item;
  EXPECT_EQ(kParamOk, apply_param(p, &text[0])) << item;
}

CopyParams copy_test_params(const char* by, const char* to) {
  CopyParams p;
  set_defaults(&p);
  apply_test_item(&p, "FROM=A:G1,U1");
  if (*to != '\0') apply_test_item(&p, to);
  apply_test_item(&p, by);
  p.from_date = {94, 4, 10, 94100};
  p.to_date = {94, 7, 19, 94200};
  return p;
}

const char kMessageWritingCopier[] =
    "req=${1#P=\\\\}\n"
    "[ -n \"$2\" ] || exit 0\n"
    "msg=${2#m=\\\\}\n"
    "n=$(grep -c '^DW=' \"$req\")\n"
    "i=0\n"
    "{\n"
    "  while [ $i -lt $((n + 12)) ]; do echo \"filler $i\"; i=$((i + 1)); done\n"
    "  echo \"HDR1 $req\"; echo HDR2; echo ignored; echo \"MSG $req\"; echo\n"
    "  echo \"    result $req\"\n"
    "} > \"$msg\"\n";

static std::string path_with_bin(const TempDir& tmp) {
  const char* old = std::getenv("PATH");
  return tmp.path() + "/bin" + (old ? std::string(":") + old : "");
}

FakeCopier::FakeCopier(const TempDir& tmp, const std::string& body)
    : log_(tmp.path() + "/copier.log"),
      path_("PATH", path_with_bin(tmp).c_str()) {
  make_dir(tmp.path() + "/bin");
  std::string script = tmp.path() + "/bin/DOZAZED.EXE";
  write_bytes(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" +
                          log_ + "'\necho -- >> '" + log_ + "'\n" + body);
  fs::permissions(script, fs::perms(0755));
}

static std::string empty_dir(const TempDir& tmp) {
  make_dir(tmp.path() + "/empty");
  return tmp.path() + "/empty";
}

// path_ is declared before copier_, so PATH is the empty folder by the time FakeCopier puts bin in
// front of it. Destruction runs in reverse, ending the inner change first.
CopierAlone::CopierAlone(const TempDir& tmp, const char* body)
    : path_("PATH", empty_dir(tmp).c_str()) {
  if (body != nullptr) copier_.reset(new FakeCopier(tmp, body));
}

std::vector<std::vector<std::string>> FakeCopier::runs() const {
  std::vector<std::vector<std::string>> out;
  std::vector<std::string> run;
  std::string text = read_bytes(log_);
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
    std::string line = text.substr(start, nl - start);
    // A run is stored only at its "--", so the lines a, b, --, -- give {a, b} and then an empty
    // run.
    if (line == "--") {
      out.push_back(run);
      run.clear();
    } else {
      run.push_back(line);
    }
  }
  return out;
}

std::vector<std::string> dos_lines(const std::string& host_path) {
  return crlf_lines(read_bytes(host_path));
}

std::vector<std::string> request_drawings(const std::string& host_path) {
  std::vector<std::string> out;
  for (const std::string& line : dos_lines(host_path))
    if (line.compare(0, 3, "DW=") == 0) out.push_back(line.substr(3));
  return out;
}

std::string request_name(int request_no) {
  char name[32];
  // Four digits are a minimum: 3 gives 0003, 12345 keeps all five.
  std::snprintf(name, sizeof name, "$pxr%04d.prm", request_no);
  return name;
}
