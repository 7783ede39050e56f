// The lock file POSIX keeps: only a regular file of this user's that no one
// else can open is taken; anything else planted under its name is refused
// with a line that says what it is.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_lock.h"
#include "tests/support/temp_dir.h"

TEST(FileLockPosix, MadeOwnerOnlyKeptAndInheritedOnlyWhenAsked) {
  TempDir tmp;
  std::string why;
  for (LockHeirs heirs : {LockHeirs::kNone, LockHeirs::kCompanions}) {
    DirectoryLock lock;
    ASSERT_EQ(LockResult::kHeld, lock_directory(".", "$T.LCK", 0, heirs, &lock, &why)) << why;
    int fd_flags = fcntl(static_cast<int>(lock.handle), F_GETFD);
    EXPECT_EQ(heirs == LockHeirs::kNone, (fd_flags & FD_CLOEXEC) != 0);
    unlock_directory(&lock);
    struct stat st;
    ASSERT_EQ(0, lstat("$T.LCK", &st));
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(0600u, st.st_mode & 07777);
  }
}

TEST(FileLockPosix, WhatIsNotTheUsersOwnLockFileIsRefused) {
  struct Case {
    const char* what;
    void (*plant)();
    const char* why;  // a part of the line
  } const cases[] = {
      {"a link to a file of ours",
       [] {
         write_bytes("mine", "");
         chmod("mine", 0600);
         EXPECT_EQ(0, symlink("mine", "$T.LCK"));
       },
       "the lock file ./$T.LCK is a symbolic link"},
      {"a FIFO", [] { mkfifo("$T.LCK", 0600); },
       "the lock file ./$T.LCK is not a regular file"},
      {"a directory", [] { mkdir("$T.LCK", 0700); },
       "the lock file ./$T.LCK is not a regular file"},
      {"a file others can read",
       [] {
         write_bytes("$T.LCK", "");
         chmod("$T.LCK", 0644);
       },
       "others can open the lock file ./$T.LCK (mode 0644)"},
      {"a second name of a file of ours",
       [] {
         write_bytes("mine", "");
         chmod("mine", 0600);
         EXPECT_EQ(0, link("mine", "$T.LCK"));
       },
       "the lock file ./$T.LCK has other names (hard links)"},
      {"another user's file",
       [] {
         write_bytes("$T.LCK", "");
         chmod("$T.LCK", 0600);
         // Only root makes another's file; uid 65534 itself would own it.
         if (geteuid() != 0 || chown("$T.LCK", 65534, 65534) != 0)
           unlink("$T.LCK");
       },
       "the lock file ./$T.LCK belongs to uid 65534"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir tmp;
    c.plant();
    struct stat st;
    if (lstat("$T.LCK", &st) != 0) {
      std::printf("case skipped (%s): needs root\n", c.what);
      continue;
    }
    DirectoryLock lock;
    std::string why;
    EXPECT_EQ(LockResult::kFailed, lock_directory(".", "$T.LCK", 0, LockHeirs::kNone, &lock, &why));
    EXPECT_NE(std::string::npos, why.find(c.why)) << why;
    EXPECT_EQ(-1, lock.handle);
  }
}
