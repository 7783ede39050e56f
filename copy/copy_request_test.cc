#include "copy/copy_request.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "tests/support/copy_test_support.h"
#include "tests/support/full_disk.h"

namespace fs = std::filesystem;

namespace {

BatchTable numbered_batch(int count) {
  BatchTable batch;
  for (int i = 0; i < count; ++i)
    std::snprintf(batch.names[i], sizeof batch.names[i], "DWG-%02d@@@@", i);
  return batch;
}

std::string dw_lines(int count) {
  std::string out;
  char line[40];
  for (int i = 0; i < count; ++i) {
    std::snprintf(line, sizeof line, "DW=DWG-%02d@@@@\r\n", i);
    out += line;
  }
  return out;
}

}  // namespace

TEST(RunCopier, RequestFileLinesAndCopierArguments) {
  struct Case {
    const char* what;
    const char* id_spec;
    const char* report_path;
    char work_drive;
    int count;
    const char* head;  // the lines before the DW= lines
    const char* host_file;
    std::vector<std::string> argv;
  } const cases[] = {
      {"no ID, no report", "", "", '\0', 25,
       "F=A:G1,U1\r\nTO=B:G9,U9\r\nOP=1\r\nDM=@\r\n", "$pxr0000.prm",
       {"P=\\$pxr0000.prm"}},
      {"ID and report", "I=AB,SECRET", "RUN.RPT", '\0', 25,
       "F=A:G1,U1\r\nTO=B:G9,U9\r\nOP=1\r\nI=AB,SECRET\r\nDM=@\r\n",
       "$pxr0000.prm", {"P=\\$pxr0000.prm", "m=\\$dozazed.msg"}},
      {"work drive E, report", "", "RUN.RPT", 'E', 3,
       "F=A:G1,U1\r\nTO=B:G9,U9\r\nOP=1\r\nDM=@\r\n", "e:/$pxr0000.prm",
       {"P=E:\\$pxr0000.prm", "m=E:\\$dozazed.msg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir tmp;
    make_dir("e:");
    FakeCopier copier(tmp);
    CopyParams p = copy_test_params();
    std::strcpy(p.from_spec, "F=A:G1,U1");
    std::strcpy(p.id_spec, c.id_spec);
    std::strcpy(p.report_path, c.report_path);
    p.work_drive = c.work_drive;
    p.status = 0;  // keep the request file to read it
    int request_no = 0;

    ASSERT_EQ(CopierEnd::kCopied, run_copier(p, numbered_batch(c.count), c.count, &request_no));
    EXPECT_EQ(1, request_no);
    EXPECT_EQ(std::string(c.head) + dw_lines(c.count), read_bytes(c.host_file));
    EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write,
              fs::status(c.host_file).permissions() & fs::perms::all);
    ASSERT_EQ(1u, copier.runs().size());
    EXPECT_EQ(c.argv, copier.runs()[0]);
  }
}

TEST(RunCopier, BatchOf25Gives29LinesWithoutId30With) {
  for (const char* id : {"", "ID=AB,PW"}) {
    TempDir tmp;
    FakeCopier copier(tmp);
    CopyParams p = copy_test_params();
    std::strcpy(p.id_spec, id);
    p.status = 0;
    int request_no = 0;
    ASSERT_EQ(CopierEnd::kCopied, run_copier(p, numbered_batch(25), 25, &request_no));
    EXPECT_EQ(id[0] ? 30u : 29u, dos_lines("$pxr0000.prm").size()) << id;
  }
}

// (The work drive's paths: CopyUpdated.WorkDrivePathsWithAndWithoutMessageFile.)
TEST(RunCopier, NumbersRequestsAndDeletesThemUnderNonzeroStatus) {
  for (int status : {1, 0}) {
    SCOPED_TRACE(status);
    TempDir tmp;
    FakeCopier copier(tmp);
    CopyParams p = copy_test_params();
    p.status = static_cast<int16_t>(status);
    int request_no = 0;
    for (int i = 0; i < 3; ++i)
      ASSERT_EQ(CopierEnd::kCopied, run_copier(p, numbered_batch(2), 2, &request_no));
    EXPECT_EQ(3, request_no);
    ASSERT_EQ(3u, copier.runs().size());
    EXPECT_EQ("P=\\$pxr0002.prm", copier.runs()[2][0]);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(status == 0, file_exists(request_name(i))) << i;
  }
}

TEST(RunCopier, FailuresStartNothingOrCopyNothing) {
  struct Case {
    const char* what;
    char work_drive;
    const char* copier;  // body of the stand-in; nullptr: none on PATH
    bool full_disk;      // the work drive is a file system that is full
    CopierEnd want_end;
    int want_runs;
    bool request_kept;   // STATUS=1 throughout: never, it holds the password
  } const cases[] = {
      {"work drive missing", 'Q', "exit 0\n", false, CopierEnd::kFailed, 0,
       false},
      {"request cannot be written whole", 'F', "exit 0\n", true,
       CopierEnd::kFailed, 0, false},
      {"copier missing", '\0', nullptr, false, CopierEnd::kFailed, 0, false},
      {"copier killed by a signal", '\0', "kill -9 $$\n", false,
       CopierEnd::kFailed, 1, false},
      // Not all copied: the run goes on; the standard error names the batch.
      {"copier ends with status 7", '\0', "exit 7\n", false,
       CopierEnd::kNotAllCopied, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir tmp;
    CopierAlone alone(tmp, c.copier);
    const FakeCopier* copier = alone.copier();
    std::unique_ptr<SmallDisk> disk;
    if (c.full_disk) {
      disk.reset(new SmallDisk(tmp.path() + "/f:"));
      if (!disk->mounted()) {
        std::printf("case skipped: cannot mount a small file system\n");
        continue;
      }
      disk->fill();
    }
    CopyParams p = copy_test_params();
    p.work_drive = c.work_drive;
    int request_no = 0;

    EXPECT_EQ(c.want_end, run_copier(p, numbered_batch(25), 25, &request_no));
    EXPECT_EQ(c.want_end == CopierEnd::kNotAllCopied ? 1 : 0, request_no);
    if (copier) {
      EXPECT_EQ(static_cast<size_t>(c.want_runs), copier->runs().size());
    }
    EXPECT_EQ(c.request_kept, file_exists("$pxr0000.prm"));
    EXPECT_FALSE(file_exists("f:/$pxr0000.prm"));
  }
}

TEST(RunCopier, AnOldMessageFileNeverPassesForThisBatchs) {
  for (bool report : {true, false}) {
    SCOPED_TRACE(report ? "report asked for" : "no report");
    TempDir tmp;
    FakeCopier copier(tmp);  // writes no message file
    write_bytes("$dozazed.msg", "messages of an earlier batch\r\n");
    CopyParams p = copy_test_params();
    std::strcpy(p.report_path, report ? "RUN.RPT" : "");
    p.status = 0;
    int request_no = 0;
    ASSERT_EQ(CopierEnd::kCopied, run_copier(p, numbered_batch(1), 1, &request_no));
    // Only a run that will read the message file clears the old one.
    EXPECT_EQ(!report, file_exists("$dozazed.msg"));
  }
}

// A batch of no drawings, or of more than 25, is the caller's mistake: the
// program stops there and says so, rather than failing the run as if a
// file had failed. Nothing is written or started. (The dying child is
// forked from here, in this folder, so what is checked after it is what
// it left; a child that ran the test again in a folder of its own would
// leave that folder behind and be checked nowhere.)
TEST(RunCopierDeathTest, ABatchOutOfRangeIsABug) {
  TempDir tmp;
  CopierAlone alone(tmp, "exit 0\n");
  CopyParams p = copy_test_params();
  int request_no = 0;
  for (int count : {0, 26}) {
    EXPECT_DEATH((void)run_copier(p, numbered_batch(25), count, &request_no),
                 "brellax: internal error: run_copier: a batch of " +
                     std::to_string(count))
        << count;
  }
  EXPECT_EQ(0u, alone.copier()->runs().size());
  EXPECT_FALSE(file_exists("$pxr0000.prm"));
}
