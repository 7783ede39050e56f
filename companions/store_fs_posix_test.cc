// The stand-ins' looks at a store folder on POSIX file systems.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "companions/store_fs.h"
#include "platform/file_system.h"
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
