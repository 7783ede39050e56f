/*
 * Runs the report functions against real files in a temporary directory and compares the resulting
 * bytes. The order of calls is open_report, then append_batch_header and append_batch_messages on
 * the same message file, then finish_report, which closes the report. The message extract comes
 * second because it may delete the file that the header extract also reads. RunReport carries the
 * open file from call to call, and CopyParams supplies the paths, the dates and the status that
 * decides the deletion.
 */
#include "report/run_report.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/support/run_capture.h"
#include "tests/support/text_lines.h"
#include "tests/support/temp_dir.h"

namespace {

// Status 1 makes the message extract delete its file; the zeroed work_drive puts that file in the
// current directory. Tests change single fields of this base.
CopyParams run_params() {
  CopyParams p{};
  std::strcpy(p.from_spec, "FROM=A:GRP1,USER01");
  std::strcpy(p.to_spec, "TO=B:GRP2,USER02");
  std::strcpy(p.report_path, "REPORT.TXT");
  p.status = 1;
  // The last number follows from the others, year * 1000 + day of the year: April 1 is day 31 + 28
  // + 31 + 1 = 91, so 94091.
  p.from_date = {94, 4, 1, 94091};
  p.to_date = {94, 4, 30, 94120};
  return p;
}

// What one batch's message extract adds to the report, for message file
// bytes and a batch of n.
std::string extract_of(const std::string& msg, int n) {
  TempDir tmp;
  CopyParams p = run_params();
  write_bytes("$dozazed.msg", msg);
  RunReport report;
  // Created directly, not by open_report, so that no header stands before the extract.
  report.file = text_create("REPORT.TXT", FileMode::kShared);
  // EXPECT, since gtest's ASSERT macros return without a value and do not compile in a function
  // that returns a string.
  EXPECT_EQ(Extract::kAppended, append_batch_messages(p, &report, n));
  text_close(report.file);
  return read_bytes("REPORT.TXT");
}

}  // namespace

TEST(RunReport, BatchOfTwentyFiveFromEitherDrive) {
  const std::string msg = fixture("report_msg_batch25.cp932");
  const std::string expected = fixture("report_report_batch25.cp932");
  ASSERT_FALSE(msg.empty());
  ASSERT_FALSE(expected.empty());
  struct Case {
    char work_drive;
    const char* msg_host;
  } const cases[] = {{'\0', "$dozazed.msg"}, {'E', "e:/$dozazed.msg"}};
  // Both drives must give the same report bytes; just the place of the message file differs.
  for (const Case& c : cases) {
    TempDir tmp;
    make_dir("e:");
    CopyParams p = run_params();
    p.work_drive = c.work_drive;
    // The copier writes DOS text.
    write_bytes(c.msg_host, crlf_text(msg));
    RunReport report;
    ASSERT_EQ(0, open_report(p, &report));
    EXPECT_EQ(Extract::kAppended, append_batch_header(p, &report, 25));
    EXPECT_TRUE(file_exists(c.msg_host));  // still needed for the messages
    EXPECT_EQ(Extract::kAppended, append_batch_messages(p, &report, 25));
    // The -1 is the run's result, shown in the closing line; the returned 0 says that the report
    // itself was written whole.
    EXPECT_EQ(0, finish_report(&report, -1));
    EXPECT_EQ(crlf_text(expected), read_bytes("REPORT.TXT")) << c.msg_host;
    EXPECT_FALSE(file_exists(c.msg_host));
  }
}

// A missing message file adds nothing: the report holds its header and
// closing line only.
TEST(RunReport, FullYearsAfterNineteenNinetyNineAndNoMessageFile) {
  TempDir tmp;
  CopyParams p = run_params();
  std::strcpy(p.from_spec, "F=A:G1,U1");
  std::strcpy(p.to_spec, "T=B:G2,U2");
  p.to_date = {126, 12, 20, 126354};  // a today in 2026
  RunReport report;
  ASSERT_EQ(0, open_report(p, &report));
  EXPECT_EQ(Extract::kNoMessageFile, append_batch_header(p, &report, 3));
  EXPECT_EQ(Extract::kNoMessageFile, append_batch_messages(p, &report, 3));
  EXPECT_EQ(0, finish_report(&report, 0));
  EXPECT_EQ(crlf_text(fixture("report_report_2026.cp932")), read_bytes("REPORT.TXT"));
}

// A negative status deletes as a positive one does. The single line is shorter than the part
// skipped before the messages, yet the extract still counts as appended and the deletion follows.
TEST(RunReport, MessageFileDeletedAfterItsExtractOnlyUnderNonzeroStatus) {
  struct Case {
    int16_t status;
    bool messages_read;
    bool kept;
  } const cases[] = {
      {1, false, true},  // the header alone never deletes it
      {1, true, false},
      {-3, true, false},
      {0, true, true},
  };
  for (const Case& c : cases) {
    TempDir tmp;
    CopyParams p = run_params();
    p.status = c.status;
    write_bytes("$dozazed.msg", "line\n");
    RunReport report;
    ASSERT_EQ(0, open_report(p, &report));
    EXPECT_EQ(Extract::kAppended, append_batch_header(p, &report, 0));
    if (c.messages_read) {
      EXPECT_EQ(Extract::kAppended, append_batch_messages(p, &report, 0));
    }
    finish_report(&report, 0);
    EXPECT_EQ(c.kept, file_exists("$dozazed.msg"))
        << c.status << " " << c.messages_read;
  }
}

TEST(RunReport, MessageAndResultLineReads) {
  const std::string skip(15, '\n');  // n + 15 lines for a batch of 0
  // Result lines are read as a 4-byte prefix and up to 79 bytes more. With 100 x's the first piece
  // takes 79; the next read takes x's 79 to 82 as its prefix and the last 17 as its text, so the
  // second line has 21.
  const std::string x100(100, 'x');
  struct Case {
    const char* what;
    std::string msg;
    std::string extract;
  } const cases[] = {
      {"messages stop at a blank line; results keep their prefix",
       skip + "m1\nm2\n\n   1abc\n****def\n", "m1\r\nm2\r\n   1abc\r\n****def\r\n"},
      {"a message line the end of the file cut off is dropped",
       skip + "m1\nm2", "m1\r\n"},
      {"a last result line without a line end keeps its last byte",
       skip + "\n  1 abc", "  1 abc\r\n"},
      {"a result line shorter than its prefix at the end is dropped",
       skip + "\nab", ""},
      {"a prefix with nothing after it", skip + "\n  1 ", "  1 \r\n"},
      {"a long result line is taken in 79-byte pieces, none lost",
       skip + "\n  1 " + x100 + "\n",
       "  1 " + x100.substr(0, 79) + "\r\n" + x100.substr(79, 4) +
           x100.substr(83) + "\r\n"},
      {"Ctrl-Z ends the file", skip + "m1\n\n   2ok\n\x1a   3no\n",
       "m1\r\n   2ok\r\n"},
      {"a file shorter than the lines to skip", "a\nb\n", ""},
  };
  // The batch size 0 must match the 15 line ends in skip; a larger n would skip into the messages.
  for (const Case& c : cases)
    EXPECT_EQ(c.extract, extract_of(c.msg, 0)) << c.what;
}

// A message file larger than any copier writes (64 MiB, one byte more) is
// not the copier's: the extract fails and says so.
TEST(RunReport, MessageFilePastItsLimitIsRefused) {
  TempDir tmp;
  CopyParams p = run_params();
  write_bytes("$dozazed.msg", "");
  // Growing an empty file gives the size, 67108865 bytes, without building that much data in
  // memory.
  std::filesystem::resize_file("$dozazed.msg", (uint64_t{64} << 20) + 1);
  RunReport report;
  ASSERT_EQ(0, open_report(p, &report));
  testing::internal::CaptureStderr();
  EXPECT_EQ(Extract::kFailed, append_batch_messages(p, &report, 0));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, err.find("holds more than")) << err;
  // The refused extract leaves the report open and usable, so it still closes without an error.
  EXPECT_EQ(0, finish_report(&report, -1));
}

TEST(RunReport, FailuresToCreateOrWriteTheReport) {
  TempDir tmp;
  CopyParams p = run_params();
  std::strcpy(p.report_path, "\\NODIR\\REPORT.TXT");
  RunReport report;
  EXPECT_EQ(-1, open_report(p, &report));
  EXPECT_EQ(nullptr, report.file);
  // This Linux device opens normally but fails writes for lack of space, so open_report succeeds
  // and the error surfaces in finish_report, which clears the file pointer even then. Hosts
  // without it skip this half.
  if (file_exists("/dev/full")) {
    std::strcpy(p.report_path, "/dev/full");
    ASSERT_EQ(0, open_report(p, &report));
    EXPECT_EQ(-1, finish_report(&report, 0));
    EXPECT_EQ(nullptr, report.file);
  }
}
