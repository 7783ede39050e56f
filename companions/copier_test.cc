#include "companions/copier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "companions/dozazed.h"
#include "platform/encoding.h"
#include "platform/file_system.h"
#include "report/run_report.h"
#include "tests/support/run_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_lines.h"

namespace {

// "ファイル" (its second byte pair is 83 40: '@' as a trail byte) and
// "ソケット" (83 5C: a backslash as a trail byte) in code page 932, as
// requests and indexes carry them; on disk the host's names hold them.
const char kFairu[] = "\x83\x74\x83\x40\x83\x43\x83\x8b";
const char kSoketto[] = "\x83\x5c\x83\x50\x83\x62\x83\x67";

// The name a host's file system holds (the conversion is tested on its own
// against iconv).
std::string host_name(const char* cp932) {
  std::string host;
  EXPECT_EQ(0, cp932_to_host(cp932, &host));
  return host;
}

struct Drawing {
  std::string name;  // as the host holds it
  std::string bytes;
  int64_t mtime;
  int64_t finer = 0;  // below the second: ns, or 100 ns ticks
};

const std::string kSrc = "a:/GRP1/USER01";
const std::string kDst = "b:/GRP2/USER02";

std::vector<Drawing> source_drawings() {
  return {
      {"P1-0001", std::string("line\r\n\0\x1a\xff rest", 13), 765158400},
      {"GEAR BOX A1", "gear", 765244800, 5000000},
      {"ABC@1", "abc", 765331200},
      {"Lower", "lower", 765417600},
      {host_name(kFairu), "fairu", 1774000000, 1234567},
      {host_name(kSoketto), "soketto", 1774086400},
  };
}

// Drive a: holds the source user directory with its index, drive b: is
// empty. The index holds no entry for ABC@1, Lower and the katakana names.
void make_store() {
  make_dir(kSrc);
  make_dir("b:");
  for (const Drawing& d : source_drawings()) {
    write_bytes(kSrc + "/" + d.name, d.bytes);
    set_file_mtime(kSrc + "/" + d.name, d.mtime, d.finer);
  }
  write_bytes(kSrc + "/$INDEX.TXT",
              "P1-0001\tUSER01\tCHK01\r\nGEAR BOX A1\tKATO\tCHK02\r\n" +
                  std::string(kFairu) + "\tUSER01\tCHK03\r\n");
}

// A request as the utility writes it: names padded to 17 with the
// substitute, the first character never replaced.
const char kRequestHead[] =
    "F=A:GRP1,USER01\nTO=B:GRP2,USER02\nOP=1\nID=USER01,SECRET\nDM=@\n";
std::string full_request() {
  return std::string(kRequestHead) +
         "DW=P1-0001@@@@@@@@@@\n"
         "DW=GEAR@BOX@A1@@@@@@\n"
         "DW=ABC@1@@@@@@@@@@@@\n"
         "DW=LOWER@@@@@@@@@@@@\n"
         "DW=" + kFairu + "@@@@@@@@@\n"
         "DW=" + kSoketto + "@@@@@@@@@\n"
         "DW=../x\n"
         "DW=a/b\n"
         "DW=$INDEX.TXT\n"
         "DW=MISSING\n"
         "DW=ABCDEFGHIJKLMNOPQRSTUVWXYZ\n";
}
const int kFullRequestDrawings = 11;

int run_copier(const std::string& request, bool with_messages = true,
               CopyPassHook pass_hook = nullptr) {
  write_bytes("$pxr0000.prm", request);
  std::vector<std::string> args = {"DOZAZED.EXE", "P=\\$pxr0000.prm"};
  if (with_messages) args.push_back("m=\\$dozazed.msg");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  return run_dozazed(static_cast<int>(args.size()), argv.data(), pass_hook);
}

// (The index's lock file, which POSIX keeps and Windows deletes, is left
// out.)
std::vector<std::string> names_in(const std::string& dir) {
  std::vector<DirEntry> entries;
  list_directory(dir, &entries);
  std::vector<std::string> names;
  for (const DirEntry& e : entries)
    if (e.name != "$INDEX.LCK") names.push_back(e.name);
  return names;
}

}  // namespace

TEST(Copier, CopiesBytesTimesAndIndexEntriesIntoNewDirectories) {
  TempDir tmp;
  make_store();
  EXPECT_EQ(kCopierSomeNotCopied, run_copier(full_request()));
  for (const Drawing& d : source_drawings()) {
    EXPECT_EQ(d.bytes, read_bytes(kDst + "/" + d.name)) << d.name;
    FileStamp copy;
    EXPECT_EQ(0, file_stamp(kDst + "/" + d.name, &copy));
    EXPECT_EQ(d.mtime, copy.mtime) << d.name;
    EXPECT_EQ(d.finer, copy.mtime_finer) << d.name;
  }
  // The index carries who updated each drawing; nothing else came along,
  // no temporary copy is left, nothing was written outside the user.
  EXPECT_EQ("P1-0001\tUSER01\tCHK01\r\nGEAR BOX A1\tKATO\tCHK02\r\n" +
                std::string(kFairu) + "\tUSER01\tCHK03\r\n",
            read_bytes(kDst + "/$INDEX.TXT"));
  std::vector<std::string> expected = {"$INDEX.TXT"};
  for (const Drawing& d : source_drawings()) expected.push_back(d.name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, names_in(kDst));
  EXPECT_EQ(std::vector<std::string>{"USER02"}, names_in("b:/GRP2"));
  EXPECT_EQ(std::vector<std::string>{"GRP2"}, names_in("b:"));
  EXPECT_EQ(expected, names_in(kSrc));
  // The password of the ID item is not repeated anywhere.
  EXPECT_EQ(std::string::npos, read_bytes("$dozazed.msg").find("SECRET"));
}

// The run report reads the copier's message file by counting lines: the
// batch header lines and the messages must come out where it looks.
TEST(Copier, MessageFileReadsBackThroughTheRunReport) {
  TempDir tmp;
  make_store();
  run_copier(full_request());
  CopyParams p{};
  std::strcpy(p.from_spec, "F=A:GRP1,USER01");
  std::strcpy(p.to_spec, "TO=B:GRP2,USER02");
  std::strcpy(p.report_path, "REPORT.TXT");
  p.status = 1;
  p.from_date = {126, 1, 1, 126001};
  p.to_date = {126, 3, 31, 126090};
  RunReport report;
  ASSERT_EQ(0, open_report(p, &report));
  EXPECT_EQ(Extract::kAppended, append_batch_header(p, &report, kFullRequestDrawings));
  EXPECT_EQ(Extract::kAppended, append_batch_messages(p, &report, kFullRequestDrawings));
  EXPECT_EQ(0, finish_report(&report, 0));
  std::string expected = crlf_text(fixture("copier_roundtrip.cp932"));
  ASSERT_GT(expected.size(), 100u);
  EXPECT_EQ(expected, read_bytes("REPORT.TXT"));
}

TEST(Copier, ExistingDestinationKeepsItsOtherDrawingsAndIndexEntries) {
  TempDir tmp;
  make_store();
  make_dir(kDst);
  write_bytes(kDst + "/OTHER", "other");
  write_bytes(kDst + "/P1-0001", "an older revision, longer than the new");
  write_bytes(kDst + "/lower", "an older lower, in another case");
  write_bytes(kDst + "/gear box a1", "an older gear box");
  write_bytes(kDst + "/$INDEX.TXT",
              "OTHER\tSATO\tX1\r\nLower\tSTALE\tX2\r\nP1-0001\tOLD\tX3\r\n");
  EXPECT_EQ(kCopierAllCopied,
            run_copier(std::string(kRequestHead) +
                           "DW=P1-0001@@@@@@@@@@\nDW=LOWER@@@@@@@@@@@@\n"
                           "DW=GEAR@BOX@A1@@@@@@\n",
                       false));
  EXPECT_EQ(source_drawings()[0].bytes, read_bytes(kDst + "/P1-0001"));
  EXPECT_EQ("other", read_bytes(kDst + "/OTHER"));
  // Replaced where it stands in another case, not copied beside it (the
  // listing, not a lookup: Windows finds either case).
  EXPECT_EQ("lower", read_bytes(kDst + "/lower"));
  EXPECT_EQ("gear", read_bytes(kDst + "/gear box a1"));
  EXPECT_EQ((std::vector<std::string>{"$INDEX.TXT", "OTHER", "P1-0001",
                                      "gear box a1", "lower"}),
            names_in(kDst));
  // P1-0001's entry replaced in its place; Lower has none at the source,
  // so its stale one goes.
  // and GEAR BOX A1's is kept under the name its copy has there.
  EXPECT_EQ("OTHER\tSATO\tX1\r\nP1-0001\tUSER01\tCHK01\r\n"
            "gear box a1\tKATO\tCHK02\r\n",
            read_bytes(kDst + "/$INDEX.TXT"));
  EXPECT_FALSE(file_exists("$dozazed.msg"));
}

// The index under another case of its name (an older copier, a user) is
// the one updated, never joined by a second: the stand-ins' own '$' files
// are found in a folder that a request's names do not name.
TEST(Copier, AnIndexInAnotherCaseIsTheOneUpdated) {
  TempDir tmp;
  make_store();
  make_dir(kDst);
  write_bytes(kDst + "/$index.txt", "OTHER\tSATO\tX1\r\n");
  EXPECT_EQ(kCopierAllCopied,
            run_copier(std::string(kRequestHead) + "DW=P1-0001@@@@@@@@@@\n",
                       false));
  EXPECT_EQ((std::vector<std::string>{"$index.txt", "P1-0001"}),
            names_in(kDst));
  EXPECT_EQ("OTHER\tSATO\tX1\r\nP1-0001\tUSER01\tCHK01\r\n",
            read_bytes(kDst + "/$index.txt"));
}

TEST(Copier, RequestsThatCopyNothing) {
  const std::string dw = "DW=P1-0001@@@@@@@@@@\n";
  struct Case {
    const char* what;
    std::string request;
    int status;
  } const cases[] = {
      {"unknown line", std::string(kRequestHead) + "XX=1\n" + dw,
       kCopierBadRequest},
      {"no destination", "F=A:GRP1,USER01\nDM=@\n" + dw, kCopierBadRequest},
      {"no source", "TO=B:GRP2,USER02\n" + dw, kCopierBadRequest},
      {"source group leaving the drive", "F=A:..,USER01\nTO=B:G,U\n" + dw,
       kCopierBadRequest},
      {"destination user with a path", "F=A:GRP1,USER01\nTO=B:G,..\\..\\x\n" + dw,
       kCopierBadRequest},
      {"destination with a wildcard", "F=A:GRP1,USER01\nTO=B:*,U\n" + dw,
       kCopierBadRequest},
      {"location without a comma", "F=A:GRP1\nTO=B:G,U\n" + dw,
       kCopierBadRequest},
      {"source location missing", "F=A:NONE,USER01\nTO=B:G,U\n" + dw,
       kCopierSomeNotCopied},
      {"destination drive missing", "F=A:GRP1,USER01\nTO=Q:G,U\n" + dw,
       kCopierSomeNotCopied},
      {"every drawing refused", std::string(kRequestHead) + "DW=..\nDW=$X\n",
       kCopierSomeNotCopied},
  };
  for (const Case& c : cases) {
    TempDir tmp;
    make_store();
    EXPECT_EQ(c.status, run_copier(c.request)) << c.what;
    EXPECT_TRUE(names_in("b:").empty()) << c.what;
    EXPECT_TRUE(file_exists("$dozazed.msg")) << c.what;
  }
}

TEST(Copier, ARequestThatCouldMeanTwoDrawingsCopiesNeither) {
  // DW=ABC@1 is ABC 1 with its space back, or ABC@1 as it is: with both
  // in the folder, copying either would pass the other off as copied.
  // gear@box@a1 differs from GEAR BOX A1 in case too, which the copier
  // does not tell apart either.
  TempDir tmp;
  make_store();
  write_bytes(kSrc + "/ABC 1", "abc space");
  write_bytes(kSrc + "/gear@box@a1", "gear at");
  std::string err;
  testing::internal::CaptureStderr();
  int rc = run_copier(std::string(kRequestHead) +
                      "DW=ABC@1@@@@@@@@@@@@\nDW=GEAR@BOX@A1@@@@@@\n"
                      "DW=P1-0001@@@@@@@@@@\n");
  err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(kCopierSomeNotCopied, rc);
  EXPECT_EQ((std::vector<std::string>{"$INDEX.TXT", "P1-0001"}), names_in(kDst));
  EXPECT_NE(std::string::npos,
            err.find(": ABC@1@@@@@@@@@@@@ names both ABC 1 and ABC@1 of "
                     "F=A:GRP1,USER01: neither is copied"))
      << err;
  EXPECT_NE(std::string::npos,
            err.find(": not copied from F=A:GRP1,USER01 to "
                     "TO=B:GRP2,USER02: GEAR BOX A1: it names two drawings: "
                     "neither is copied"))
      << err;
  // "図面名が一つに決まりません" in the message file, for the report.
  const std::string reason =
      "\x90\x7d\x96\xca\x96\xbc\x82\xaa\x88\xea\x82\xc2\x82\xc9\x8c\x88"
      "\x82\xdc\x82\xe8\x82\xdc\x82\xb9\x82\xf1";
  const std::string messages = read_bytes("$dozazed.msg");
  size_t first = messages.find(reason);
  EXPECT_NE(std::string::npos, first);
  EXPECT_NE(std::string::npos, messages.find(reason, first + 1));
}

TEST(Copier, ArgumentsAndRequestFile) {
  TempDir tmp;
  make_store();
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* wrong;  // wrong arguments: the line that says what is wrong
  } const cases[] = {
      {{"DOZAZED.EXE"}, kCopierBadRequest, "no P=request file given"},
      {{"DOZAZED.EXE", "X=1", "P=\\R.PRM"}, kCopierBadRequest,
       "unknown argument X=1"},
      {{"DOZAZED.EXE", "P=\\NONE.PRM"}, kCopierBadRequest, nullptr},
      {{"DOZAZED.EXE", "P=\\R.PRM", "M="}, kCopierBadRequest,
       "an empty message file name"},
      {{"DOZAZED.EXE", "p=\\r.prm"}, kCopierAllCopied, nullptr},
      {{"DOZAZED.EXE", "PARM=\\R.PRM", "MSG=\\M.TXT"}, kCopierAllCopied,
       nullptr},
  };
  write_bytes("r.prm", std::string(kRequestHead) + "DW=P1-0001@@@@@@@@@@\n");
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.status,
              run_dozazed(static_cast<int>(args.size()), argv.data(), nullptr))
        << args.back();
    // Wrong arguments are said, then how the copier is called (each line
    // with the prefix of the program the copier runs in).
    const std::string err = testing::internal::GetCapturedStderr();
    if (c.wrong != nullptr) {
      const std::string prefix = err.substr(0, err.find(": ") + 2);
      EXPECT_EQ(prefix + c.wrong + "\n" + prefix +
                    "usage: DOZAZED.EXE P=request [m=messages]\n",
                err);
    }
  }
  EXPECT_TRUE(file_exists("M.TXT"));
}

TEST(Copier, TheProgramLogsItsArgumentsAndWritesNothingOnStandardOutput) {
  TempDir tmp;
  make_store();
  write_bytes("$pxr0000.prm",
              std::string(kRequestHead) + "DW=P1-0001@@@@@@@@@@\n");
  std::string log = tmp.path() + "/args.log";
  ScopedEnv env("BRELLAX_STANDIN_LOG", log.c_str());
  Captured r = run_captured(built_program("DOZAZED.EXE"),
                            {"DOZAZED.EXE", "P=\\$pxr0000.prm",
                             "m=\\$dozazed.msg"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("", r.out);
  EXPECT_EQ("DOZAZED.EXE\tP=\\$pxr0000.prm\tm=\\$dozazed.msg\t\n",
            read_bytes(log));
  EXPECT_EQ(source_drawings()[0].bytes, read_bytes(kDst + "/P1-0001"));
}

namespace {

// How the source drawing P1-0001 is rewritten after a copy pass: the copy
// just taken must not be put in place.
enum class Rewrite { kGrows, kSameSizeNewTime, kReplacedSameSizeAndTime };
Rewrite rewrite_kind;
int rewrites_left;

const char kRewritten[] = "LINE\r\n\0\x1a\xff REST";  // 13 bytes, as the original

void rewrite_source(const std::string& from, int pass) {
  if (rewrites_left == 0) return;
  --rewrites_left;
  std::string same_size(kRewritten, 13);
  same_size[12] = static_cast<char>('0' + pass);
  switch (rewrite_kind) {
    case Rewrite::kGrows:
      write_bytes(from, "grown by pass " + std::to_string(pass));
      break;
    case Rewrite::kSameSizeNewTime:
      write_bytes(from, same_size);
      set_file_mtime(from, 765158400 + 1 + pass);
      break;
    case Rewrite::kReplacedSameSizeAndTime:
      // A save that writes a new file and renames it over the old one,
      // within the second the old one was written.
      write_bytes(from + ".new", same_size);
      set_file_mtime(from + ".new", 765158400);
      rename_file(from + ".new", from);
      break;
  }
}

}  // namespace

TEST(Copier, ADrawingRewrittenWhileCopiedIsCopiedAgainOrReported) {
  struct Case {
    const char* what;
    Rewrite kind;
    int rewrites;
  } const cases[] = {
      {"grows once", Rewrite::kGrows, 1},
      {"same size, new time, once", Rewrite::kSameSizeNewTime, 1},
      {"replaced, same size and time, once", Rewrite::kReplacedSameSizeAndTime, 1},
      {"grows at every pass", Rewrite::kGrows, kCopyTries},
      {"same size, new time, at every pass", Rewrite::kSameSizeNewTime,
       kCopyTries},
      {"replaced at every pass", Rewrite::kReplacedSameSizeAndTime, kCopyTries},
  };
  for (const Case& c : cases) {
    TempDir tmp;
    make_store();
    rewrite_kind = c.kind;
    rewrites_left = c.rewrites;
    int status = run_copier(std::string(kRequestHead) + "DW=P1-0001@@@@@@@@@@\n",
                            true, rewrite_source);
    std::string copy = kDst + "/P1-0001";
    if (c.rewrites < kCopyTries) {
      // Copied again, whole, as the source stands now, with its time.
      EXPECT_EQ(kCopierAllCopied, status) << c.what;
      EXPECT_EQ(read_bytes(kSrc + "/P1-0001"), read_bytes(copy)) << c.what;
      int64_t want = 0, got = 0;
      file_mtime(kSrc + "/P1-0001", &want);
      file_mtime(copy, &got);
      EXPECT_EQ(want, got) << c.what;
      EXPECT_EQ((std::vector<std::string>{"$INDEX.TXT", "P1-0001"}),
                names_in(kDst)) << c.what;
    } else {
      // Never a copy under its name, nor one left aside; the message file
      // says why.
      EXPECT_EQ(kCopierSomeNotCopied, status) << c.what;
      EXPECT_TRUE(names_in(kDst).empty()) << c.what;
      std::string line = fixture("copier_kept_changing.cp932");
      line.insert(line.size() - 1, "\r");
      EXPECT_NE(std::string::npos, read_bytes("$dozazed.msg").find(line))
          << c.what;
    }
  }
}

// The utility removes an old message file first; one still there was put
// there by someone else and is neither written nor replaced.
TEST(Copier, AMessageFileAlreadyThereIsLeftAlone) {
  TempDir tmp;
  make_store();
  write_bytes("$dozazed.msg", "theirs");
  EXPECT_EQ(kCopierSomeNotCopied,
            run_copier(std::string(kRequestHead) + "DW=P1-0001@@@@@@@@@@\n"));
  EXPECT_EQ("theirs", read_bytes("$dozazed.msg"));
  EXPECT_EQ(source_drawings()[0].bytes, read_bytes(kDst + "/P1-0001"));
}
