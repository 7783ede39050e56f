/*
 * Pins the exact text temp_path builds from drive and name.
 */
#include "platform/dos_path.h"

#include <gtest/gtest.h>

TEST(TempPath, RootOfWorkOrCurrentDrive) {
  EXPECT_EQ("D:\\$pxr0000.prm", temp_path('D', "$pxr0000.prm"));
  // A NUL drive drops "X:" but keeps the root backslash.
  EXPECT_EQ("\\$vadozaz.tmp", temp_path('\0', "$vadozaz.tmp"));
}
