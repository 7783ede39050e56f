// The file operations the program and the stand-in companions rely on, on
// every host: a drive other than the current one, deletion statuses,
// replacing rename, sorted listings and file times.
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include "platform/dos_path.h"
#include "platform/local_date.h"
#include "platform/text_file.h"
#include "tests/support/temp_dir.h"

// Removal must tell a file it deleted from a name that was never there. The directory d: made
// inside the temporary directory stands in for the second drive, and drive '\0' gives a path on
// the current one.
TEST(FileSystem, TempFilesOnWorkDriveAndCurrentDrive) {
  TempDir tmp;
  make_dir("d:");
  for (char drive : {'D', '\0'}) {
    std::string path = temp_path(drive, "$pxr0000.prm");
    TextFile* f = text_create(path.c_str(), FileMode::kOwnerOnly);
    ASSERT_NE(nullptr, f) << path;
    text_puts(f, "DW=A\n");
    ASSERT_EQ(0, text_close(f));
  }
  // The text layer writes "\n" as CR LF, so the raw bytes hold "\r\n".
  EXPECT_EQ("DW=A\r\n", read_bytes("d:/$pxr0000.prm"));
  EXPECT_EQ("DW=A\r\n", read_bytes("$pxr0000.prm"));

  // The order of the rows matters: the second finds nothing only because the first removed that
  // file. The last row has no parent directory either, which counts as nothing there and not as a
  // failure.
  struct Case {
    const char* dos;
    RemoveResult result;
  } const cases[] = {
      {"D:\\$pxr0000.prm", RemoveResult::kRemoved},
      {"D:\\$pxr0000.prm", RemoveResult::kNothingThere},  // already gone
      {"\\$pxr0000.prm", RemoveResult::kRemoved},
      {"\\NOWHERE\\$pxr0000.prm", RemoveResult::kNothingThere},
  };
  for (const Case& c : cases) {
    std::string reason;
    EXPECT_EQ(c.result, remove_host_entry(host_path(c.dos), &reason)) << c.dos;
  }
  EXPECT_FALSE(file_exists("d:/$pxr0000.prm"));
  // Only the file went; the directory that held it stays.
  EXPECT_TRUE(file_exists("d:/"));
}

TEST(FileSystem, ListsSortedAndRenamesOverAnExistingFile) {
  TempDir tmp;
  make_dir("store/sub");
  write_bytes("store/b.dwg", "b");
  write_bytes("store/A.DWG", "a");
  write_bytes("store/$INDEX.NEW", "new");
  write_bytes("store/$INDEX.TXT", "old");
  std::string dir = host_path("\\store");
  EXPECT_EQ(0, make_directory(dir));  // exists already: fine
  // The name exists, but entry_type() gives kFile for it, so an existing name passes only when it
  // is a directory.
  EXPECT_EQ(-1, make_directory(host_path("\\store\\b.dwg")));  // a file

  EXPECT_EQ(0, rename_file(dir + "/$INDEX.NEW", dir + "/$INDEX.TXT"));
  EXPECT_EQ("new", read_bytes("store/$INDEX.TXT"));
  EXPECT_FALSE(file_exists("store/$INDEX.NEW"));

  std::vector<DirEntry> entries;
  ASSERT_EQ(0, list_directory(dir, &entries));
  std::vector<std::string> names;
  for (const DirEntry& e : entries) names.push_back(e.name);
  // Byte order, not alphabetical order: '$' (0x24) < 'A' (0x41) < 'b' (0x62) < 's' (0x73).
  EXPECT_EQ((std::vector<std::string>{"$INDEX.TXT", "A.DWG", "b.dwg", "sub"}),
            names);
  // The indexes follow the sorted names above: 3 is "sub", 1 is "A.DWG".
  EXPECT_EQ(EntryType::kDirectory, entries[3].type);
  EXPECT_EQ(EntryType::kFile, entries[1].type);
  // list_directory() clears its output before it opens anything, so entries is empty after this
  // call and checks on it belong above.
  EXPECT_EQ(-1, list_directory(dir + "/none", &entries));
  EXPECT_EQ(0, remove_host_file(dir + "/A.DWG"));
  // Unlike remove_host_entry(), this call reports a missing file as a plain failure.
  EXPECT_EQ(-1, remove_host_file(dir + "/A.DWG"));
}

TEST(FileSystem, FileTimesAndTheirLocalDates) {
  TempDir tmp;
  write_bytes("f.dwg", "x\r\n");
  std::string f = host_path("\\f.dwg");
  int64_t size = 0;
  ASSERT_EQ(0, file_size(f, &size));
  // One letter plus CR and LF, counted as stored.
  EXPECT_EQ(3, size);
  // Noon UTC keeps the local date the same in every time zone but the
  // farthest ones; the DateSerial of a drawing is taken from this date.
  const int64_t kNoon20260310 = 1773144000;  // 2026-03-10 12:00:00 UTC
  ASSERT_EQ(0, set_file_mtime(f, kNoon20260310));
  int64_t got = 0;
  ASSERT_EQ(0, file_mtime(f, &got));
  EXPECT_EQ(kNoon20260310, got);
  LocalDate d;
  ASSERT_EQ(0, local_date_of(got, &d));
  // Years count from 1900 (2026 - 1900 = 126) and months from 1. The day of the year counts from
  // 0, so 10 March is 31 + 28 + 9 = 68.
  EXPECT_EQ(126, d.year);
  EXPECT_EQ(3, d.month);
  EXPECT_EQ(10, d.day);
  EXPECT_EQ(31 + 28 + 9, d.yday);
  EXPECT_EQ(-1, file_mtime(host_path("\\none.dwg"), &got));
  EXPECT_EQ(-1, file_size(host_path("\\none.dwg"), &size));
}

TEST(FileSystem, CreateNewNeverTakesANameThatIsThere) {
  TempDir tmp;
  write_bytes("old.tmp", "theirs");
  make_dir("dir.tmp");
  struct Case {
    const char* dos;
    NewFile rc;
  } const cases[] = {
      {"\\new.tmp", NewFile::kCreated},
      {"\\new.tmp", NewFile::kNameTaken},  // now ours, still not taken again
      {"\\old.tmp", NewFile::kNameTaken},
      {"\\dir.tmp", NewFile::kNameTaken},
      {"\\none\\new.tmp", NewFile::kFailed},
  };
  // The rows run in order: the second meets the file the first one made. A missing parent
  // directory is kFailed, since no name was taken.
  for (const Case& c : cases) {
    TextFile* f = nullptr;
    EXPECT_EQ(c.rc, text_create_exclusive(c.dos, FileMode::kOwnerOnly, &f))
        << c.dos;
    // A stream comes back only with kCreated.
    EXPECT_EQ(c.rc == NewFile::kCreated, f != nullptr) << c.dos;
    if (f != nullptr) {
      text_puts(f, "ours\n");
      EXPECT_EQ(0, text_close(f));
    }
  }
  EXPECT_EQ("ours\r\n", read_bytes("new.tmp"));
  // A refused creation must leave the old contents untouched, not truncated.
  EXPECT_EQ("theirs", read_bytes("old.tmp"));
}

TEST(FileSystem, StampsTellARewriteAndOpenFilesTakeTheirTime) {
  TempDir tmp;
  write_bytes("d.dwg", "first");
  std::string path = host_path("\\d.dwg");
  FileStamp before, again, after;
  ASSERT_EQ(0, file_stamp(path, &before));
  ASSERT_EQ(0, file_stamp(path, &again));
  EXPECT_TRUE(same_stamp(before, again));
  EXPECT_EQ(5, before.size);
  // "second" is 6 bytes against 5, so the stamps differ by size even if both writes fall within
  // one step of the file system's clock.
  write_bytes("d.dwg", "second");
  ASSERT_EQ(0, file_stamp(path, &after));
  EXPECT_FALSE(same_stamp(before, after));
  EXPECT_EQ(-1, file_stamp(host_path("\\none"), &after));

  FILE* fp = nullptr;
  ASSERT_EQ(NewFile::kCreated, open_new_host_file(host_path("\\c.tmp").c_str(),
                                                  FileMode::kShared, &fp));
  ASSERT_EQ(6u, std::fwrite("copied", 1, 6, fp));
  const int64_t kWhen = 1773144000;
  // A fraction of a second in either host's unit (ns, 100 ns ticks).
  const int64_t kFiner = 1234567;
  // The six bytes may still sit in the stream's buffer. The call flushes them before it sets the
  // time, since a later write would move the time again.
  EXPECT_EQ(0, set_open_file_mtime(fp, kWhen, kFiner));
  EXPECT_EQ(0, sync_open_file(fp));
  FileStamp open_stamp;
  ASSERT_EQ(0, open_file_stamp(fp, &open_stamp));
  EXPECT_EQ(6, open_stamp.size);
  EXPECT_EQ(kWhen, open_stamp.mtime);
  EXPECT_EQ(kFiner, open_stamp.mtime_finer);
  // Nothing is left to flush here, so closing keeps the time that was set, as the check by path
  // below confirms.
  EXPECT_EQ(0, std::fclose(fp));
  int64_t mtime = 0;
  ASSERT_EQ(0, file_mtime(host_path("\\c.tmp"), &mtime));
  EXPECT_EQ(kWhen, mtime);
  EXPECT_EQ(0, sync_directory(host_path("\\")));
}
