// The copier in a destination folder that others can write: what they put
// there under the names it uses is never written through.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "companions/copier.h"
#include "companions/dozazed.h"
#include "companions/drawing_store.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"
#include "tests/support/run_capture.h"
#include "tests/support/temp_dir.h"

namespace {

const char kRequest[] =
    "F=A:GRP1,USER01\nTO=B:GRP2,USER02\nOP=1\nDM=@\nDW=P1-0001@@@@@@@@@@\n";

int run_copier() {
  write_bytes("$pxr0000.prm", kRequest);
  std::vector<std::string> args = {"DOZAZED.EXE", "P=\\$pxr0000.prm"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  return run_dozazed(static_cast<int>(args.size()), argv.data(), nullptr);
}

bool is_link(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The number in the name of the next file this process writes aside.
unsigned long next_aside_number(const std::string& dir) {
  AsideFile probe;
  if (create_aside(dir, &probe) != 0) return 0;
  discard_aside(&probe);
  std::string n = probe.path.substr(probe.path.rfind('-') + 1);
  return std::strtoul(n.c_str(), nullptr, 10) + 1;
}

}  // namespace

TEST(CopierPosix, LinksUnderItsNamesAreNeverWrittenThrough) {
  TempDir tmp;
  make_dir("a:/GRP1/USER01");
  make_dir("b:/GRP2/USER02");
  write_bytes("a:/GRP1/USER01/P1-0001", "the drawing");
  write_bytes("outside", "not theirs to change");
  const std::string dst = "b:/GRP2/USER02/";
  // The copier's old fixed temporary names, the next names it will write
  // aside under, and the drawing itself, all links to a file outside.
  std::vector<std::string> links = {"$DOZAZED.TMP", "$INDEX.NEW"};
  unsigned long n = next_aside_number(host_path("B:\\GRP2\\USER02"));
  for (unsigned long i = n; i < n + 3; ++i)
    links.push_back("$DZ" + std::to_string(getpid()) + "-" +
                    std::to_string(i) + ".TMP");
  std::string outside = tmp.path() + "/outside";
  for (const std::string& l : links)
    ASSERT_EQ(0, symlink(outside.c_str(), (dst + l).c_str())) << l;
  ASSERT_EQ(0, symlink(outside.c_str(), (dst + "P1-0001").c_str()));

  EXPECT_EQ(kCopierAllCopied, run_copier());
  EXPECT_EQ("not theirs to change", read_bytes("outside"));
  // The drawing's link was replaced by the copy itself; the planted links
  // are still there, untouched.
  EXPECT_FALSE(is_link(dst + "P1-0001"));
  EXPECT_EQ("the drawing", read_bytes(dst + "P1-0001"));
  for (const std::string& l : links) EXPECT_TRUE(is_link(dst + l)) << l;
}

// A drawing in the source that is a symbolic link (to a file of someone
// else's choosing) or a FIFO is not read: not copied, and nothing waits.
TEST(CopierPosix, ASourceDrawingThatIsALinkOrAFifoIsNotRead) {
  struct Case {
    const char* what;
    void (*plant)(const std::string& at);
  } const cases[] = {
      {"a link", [](const std::string& at) {
         write_bytes("secret", "not a drawing");
         ASSERT_EQ(0, symlink((std::filesystem::current_path() / "secret").c_str(),
                              at.c_str()));
       }},
      {"a FIFO", [](const std::string& at) { ASSERT_EQ(0, mkfifo(at.c_str(), 0666)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir tmp;
    make_dir("a:/GRP1/USER01");
    make_dir("b:/GRP2/USER02");
    c.plant("a:/GRP1/USER01/P1-0001");
    EXPECT_EQ(kCopierSomeNotCopied, run_copier());
    EXPECT_FALSE(file_exists("b:/GRP2/USER02/P1-0001"));
  }
}

// An index that is a link is never read into the new one (it could name
// any file the copier can read) nor replaced: the drawings are not copied.
TEST(CopierPosix, AnIndexThatIsALinkIsNeitherReadNorReplaced) {
  TempDir tmp;
  make_dir("a:/GRP1/USER01");
  make_dir("b:/GRP2/USER02");
  write_bytes("a:/GRP1/USER01/P1-0001", "the drawing");
  write_bytes("secret", "P1-0001\tSECRET\tLINE\r\n");
  std::string secret = tmp.path() + "/secret";
  ASSERT_EQ(0, symlink(secret.c_str(), "b:/GRP2/USER02/$INDEX.TXT"));
  EXPECT_EQ(kCopierSomeNotCopied, run_copier());
  EXPECT_TRUE(is_link("b:/GRP2/USER02/$INDEX.TXT"));
  EXPECT_FALSE(file_exists("b:/GRP2/USER02/P1-0001"));
  std::vector<IndexEntry> entries;
  EXPECT_EQ(-1, read_index(host_path("B:\\GRP2\\USER02"), &entries));
}

// Each copy is on the disk before it takes the drawing's name, so that a
// crash never leaves a drawing that is only partly there. What reaches the
// disk is seen from outside the program, in strace's record of its calls.
TEST(CopierPosix, ACopyIsFlushedToTheDiskBeforeItTakesItsName) {
  if (!file_exists("/usr/bin/strace")) GTEST_SKIP() << "no strace";
  TempDir tmp;
  make_dir("a:/GRP1/USER01");
  make_dir("b:/GRP2/USER02");
  write_bytes("a:/GRP1/USER01/P1-0001", "the drawing");
  write_bytes("$pxr0000.prm", kRequest);
  // LeakSanitizer cannot run under ptrace: a sanitizer build's copier would
  // end in its fatal error instead of copying.
  const char* asan = getenv("ASAN_OPTIONS");
  std::string no_leaks = std::string("ASAN_OPTIONS=") + (asan ? asan : "") +
                         (asan && *asan ? ":" : "") + "detect_leaks=0";
  Captured r = run_captured(
      "/usr/bin/strace",
      {"strace", "-f", "-qq", "-y", "-E", no_leaks, "-o", "calls.log", "-e",
       "trace=fsync,fdatasync,rename,renameat,renameat2",
       built_program("DOZAZED.EXE"), "P=\\$pxr0000.prm"});
  ASSERT_EQ(0, r.status) << r.err;
  ASSERT_EQ("the drawing", read_bytes("b:/GRP2/USER02/P1-0001"));
  // rename("b:/GRP2/USER02/$DZ1-1.TMP", ...) after fsync(4</.../$DZ1-1.TMP>).
  std::istringstream calls(read_bytes("calls.log"));
  std::string line, synced;
  int renames = 0;
  while (std::getline(calls, line)) {
    if (line.find("sync(") != std::string::npos) synced += line + "\n";
    size_t from = line.find("rename");
    if (from == std::string::npos) continue;
    size_t name = line.find("$DZ", from);
    ASSERT_NE(std::string::npos, name) << line;
    std::string aside = line.substr(name, line.find('"', name) - name);
    EXPECT_NE(std::string::npos, synced.find("/" + aside + ">")) << line;
    ++renames;
  }
  EXPECT_GE(renames, 1) << read_bytes("calls.log");
}
