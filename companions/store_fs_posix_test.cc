// The stand-ins' looks at a store folder on POSIX file systems.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "companions/store_fs.h"
#include "platform/file_system.h"
#include "tests/support/full_disk.h"
#include "tests/support/loop_disk.h"
#include "tests/support/temp_dir.h"

// A look by exact name answers for the name only where the file system
// tells its spellings apart: anything under the name's other case (the
// same entry, here a hard link, as a file system that folds case would
// answer; or another file, as a share may seem to give) or a name with no
// ASCII letter to tell by sends the caller to the listing.
TEST(StoreFsPosix, AnExactLookVouchesOnlyForASpellingTheFileSystemTellsApart) {
  TempDir tmp;
  make_dir("u/SUB");
  write_bytes("u/Plan-1", "a drawing");
  write_bytes("u/Twin", "one");
  write_bytes("u/tWIN", "another file of the other case");
  write_bytes("u/Folded", "answers to both cases");
  ASSERT_EQ(0, link("u/Folded", "u/fOLDED"));
  write_bytes("u/1234-5", "no letter");
  ASSERT_EQ(0, symlink("Plan-1", "u/Link"));
  ASSERT_EQ(0, mkfifo("u/Fifo", 0600));
  StoreFolder dir;
  ASSERT_EQ(FolderOpen::kOpened, open_folder_at(tmp.path() + "/u", &dir));
  struct Case {
    const char* name;
    ExactLook look;
    EntryKind kind;  // when kThere
  } const cases[] = {
      {"Plan-1", ExactLook::kThere, EntryKind::kFile},
      {"plan-1", ExactLook::kMissing, EntryKind::kFile},
      {"Twin", ExactLook::kUnsure, EntryKind::kFile},
      {"tWIN", ExactLook::kUnsure, EntryKind::kFile},
      {"Folded", ExactLook::kUnsure, EntryKind::kFile},
      {"1234-5", ExactLook::kUnsure, EntryKind::kFile},
      {"Link", ExactLook::kThere, EntryKind::kLink},
      {"Fifo", ExactLook::kThere, EntryKind::kOther},
      {"SUB", ExactLook::kThere, EntryKind::kFolder},
      {"none", ExactLook::kMissing, EntryKind::kFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EntryKind kind = EntryKind::kOther;
    ASSERT_EQ(c.look, look_exactly(dir, c.name, &kind));
    if (c.look == ExactLook::kThere) {
      EXPECT_EQ(c.kind, kind);
    }
  }
  close_folder(&dir);
}

// A batch's copies are written out and left to the folder's flush, which
// names them, to take them to the disk only on a file system whose journal
// commits every change in order: there a crash never keeps a name without
// its whole copy. An ext2, or an ext4 made without its journal, writes
// each change in place in no order: it gets the flush of the whole file
// system, as other kinds do.
TEST(StoreFsPosix, TheFolderFlushCarriesABatchOnlyWhereAJournalOrdersIt) {
  struct utsname u;
  int major = 0, minor = 0;
  ASSERT_EQ(0, uname(&u));
  if (std::sscanf(u.release, "%d.%d", &major, &minor) != 2 ||
      major * 100 + minor < 508)
    GTEST_SKIP() << "before Linux 5.8 each file is flushed on its own";
  TempDir tmp;
  struct Case {
    const char* what;
    std::vector<std::string> mkfs;
    BatchDurability want;
  } const cases[] = {
      {"ext4", {"mkfs.ext4", "-q", "-F"}, BatchDurability::kFolderFlush},
      {"ext4 made without a journal",
       {"mkfs.ext4", "-q", "-F", "-O", "^has_journal"},
       BatchDurability::kWholeFileSystem},
      {"ext3", {"mkfs.ext3", "-q", "-F"}, BatchDurability::kFolderFlush},
      {"ext2", {"mkfs.ext2", "-q", "-F"}, BatchDurability::kWholeFileSystem},
      {"xfs", {"mkfs.xfs", "-q", "-f"}, BatchDurability::kFolderFlush},
      {"btrfs", {"mkfs.btrfs", "-q", "-f"}, BatchDurability::kWholeFileSystem},
  };
  std::string skipped;
  int tried = 0;
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    // 320 MiB, sparse: the least XFS makes.
    LoopDisk disk(tmp.path() + "/disk" + std::to_string(i), c.mkfs, 320);
    if (!disk.mounted()) {
      skipped += std::string(" ") + c.what + " (" + disk.why() + ")";
      continue;
    }
    ++tried;
    StoreFolder dir;
    ASSERT_EQ(FolderOpen::kOpened,
              open_folder_at(tmp.path() + "/disk" + std::to_string(i), &dir));
    EXPECT_EQ(c.want, batch_durability(dir));
    close_folder(&dir);
  }
  // A tmpfs keeps nothing through a crash; its one flush is the cheapest.
  SmallDisk ram(tmp.path() + "/ram");
  if (ram.mounted()) {
    StoreFolder dir;
    ASSERT_EQ(FolderOpen::kOpened, open_folder_at(tmp.path() + "/ram", &dir));
    EXPECT_EQ(BatchDurability::kWholeFileSystem, batch_durability(dir));
    close_folder(&dir);
  }
  if (!skipped.empty()) std::printf("not tried:%s\n", skipped.c_str());
  if (tried == 0) GTEST_SKIP() << "no file system could be made:" << skipped;
}
