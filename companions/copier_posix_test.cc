// The copier in a destination folder that others can write: what they put
// there under the names it uses is never written through.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "companions/copier.h"
#include "companions/dozazed.h"
#include "companions/drawing_store.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"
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
  return run_dozazed(static_cast<int>(args.size()), argv.data());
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
