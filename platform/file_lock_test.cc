// The lock that keeps processes sharing a directory apart; a second taker
// is shown here by a second lock in the same process, which both hosts
// treat as another holder (flock per open file, a file without
// sharing).
#include "platform/file_lock.h"

#include <gtest/gtest.h>

#include "platform/dos_path.h"
#include "platform/file_system.h"
#include "tests/support/temp_dir.h"

TEST(FileLock, OneHolderAtATime) {
  TempDir tmp;
  make_dir("dir");
  std::string dir = host_path("\\dir");
  DirectoryLock first, second;
  std::string why;
  ASSERT_EQ(LockResult::kHeld, lock_directory(dir, "$TEST.LCK", 0, LockHeirs::kNone, &first, &why));
  EXPECT_EQ(LockResult::kBusy, lock_directory(dir, "$TEST.LCK", 0, LockHeirs::kNone, &second, &why));
  // Waits, then gives up.
  EXPECT_EQ(LockResult::kBusy, lock_directory(dir, "$TEST.LCK", 50, LockHeirs::kNone, &second, &why));
  unlock_directory(&first);
  ASSERT_EQ(LockResult::kHeld, lock_directory(dir, "$TEST.LCK", 0, LockHeirs::kNone, &second, &why));
  unlock_directory(&second);
  EXPECT_EQ(LockResult::kFailed, lock_directory(host_path("\\none"), "$TEST.LCK", 0,
                               LockHeirs::kNone, &second, &why));
  EXPECT_NE(std::string::npos, why.find("$TEST.LCK")) << why;
}
