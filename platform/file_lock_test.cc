// The lock that keeps processes sharing a directory apart; a second taker
// is shown here by a second lock in the same process, which both hosts
// treat as another holder (flock per open directory, a file without
// sharing).
#include "platform/file_lock.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/dos_path.h"
#include "platform/file_system.h"
#include "tests/support/temp_dir.h"

TEST(FileLock, OneHolderAtATimeAndNothingLeftBehind) {
  TempDir tmp;
  make_dir("dir");
  std::string dir = host_path("\\dir");
  DirectoryLock first, second;
  ASSERT_EQ(0, lock_directory(dir, "$TEST.LCK", 0, &first));
  EXPECT_EQ(1, lock_directory(dir, "$TEST.LCK", 0, &second));
  EXPECT_EQ(1, lock_directory(dir, "$TEST.LCK", 50, &second));  // waits, then gives up
  unlock_directory(&first);
  ASSERT_EQ(0, lock_directory(dir, "$TEST.LCK", 0, &second));
  unlock_directory(&second);
  std::vector<DirEntry> entries;
  ASSERT_EQ(0, list_directory(dir, &entries));
  EXPECT_TRUE(entries.empty());
  EXPECT_EQ(-1, lock_directory(host_path("\\none"), "$TEST.LCK", 0, &second));
}
