#include "report/run_report.h"

#include <cstring>
#include <string>

#include "platform/ascii.h"
#include "platform/diagnostic.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"
#include "platform/os_error.h"
#include "platform/temp_file.h"

namespace {

// Line reads of the message file: fgets with these buffer sizes, so a
// longer line is taken in pieces and each piece counts as a line. The
// copier writes its file for exactly these reads.
constexpr int kLineRead = 125;    // at most 124 bytes
constexpr int kPrefixRead = 5;    // the four-byte prefix of a result line
constexpr int kResultRead = 80;   // at most 79 bytes: the rest of it

// "個のファイルを複写しました": the copier's count of copied files, which the
// report leaves out (it says nothing the operator needs).
constexpr char kCopiedCount[] =
    "\x8c\xc2\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0\x95\xa1"
    "\x8e\xca\x82\xb5\x82\xdc\x82\xb5\x82\xbd";
constexpr size_t kCopiedCountLen = sizeof kCopiedCount - 1;  // 26 bytes
// "個のファイルを複写できませんでした": the count of drawings not copied.
constexpr char kNotCopiedCount[] =
    "\x8c\xc2\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0\x95\xa1"
    "\x8e\xca\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5"
    "\x82\xbd";
constexpr size_t kNotCopiedCountLen = sizeof kNotCopiedCount - 1;

// "%4d年 %02d月 %02d日から、%4d年 %02d月 %02d日%s\n"
constexpr char kDateLine[] =
    "%4d\x94\x4e %02d\x8c\x8e %02d\x93\xfa\x82\xa9\x82\xe7\x81\x41"
    "%4d\x94\x4e %02d\x8c\x8e %02d\x93\xfa%s\n";
// "までに更新された図面を複写"
constexpr char kUpdatedCopied[] =
    "\x82\xdc\x82\xc5\x82\xc9\x8d\x58\x90\x56\x82\xb3\x82\xea\x82\xbd"
    "\x90\x7d\x96\xca\x82\xf0\x95\xa1\x8e\xca";
// "\n正 常 終 了 し ま し た\n"
constexpr char kEndedNormally[] =
    "\n\x90\xb3 \x8f\xed \x8f\x49 \x97\xb9 \x82\xb5 \x82\xdc \x82\xb5 "
    "\x82\xbd\n";
// "\n処 理 を 終 了 し ま し た （ リタ－ンコ－ド : %4d ）\n"
constexpr char kEndedWithCode[] =
    "\n\x8f\x88 \x97\x9d \x82\xf0 \x8f\x49 \x97\xb9 \x82\xb5 \x82\xdc "
    "\x82\xb5 \x82\xbd \x81\x69 \x83\x8a\x83\x5e\x81\x7c\x83\x93\x83\x52"
    "\x81\x7c\x83\x68 : %4d \x81\x6a\n";

std::string message_path(const CopyParams& params) {
  return temp_host_path(params.work_drive, kMessageFileName);
}

// The copier's message file, or why there is none to read.
Extract open_messages(const std::string& path, TextFile** msg) {
  switch (open_temp(path, kMessageFileLimit, msg)) {
    case TempOpen::kOpened: return Extract::kAppended;
    case TempOpen::kNothingThere: return Extract::kNoMessageFile;
    case TempOpen::kRefused: break;
  }
  return Extract::kFailed;
}

// Closes the message file: kFailed when it could not be read (the report
// would lack its lines) or held more than any copier writes (the report
// must not grow without end from it).
Extract close_messages(TextFile* msg, const std::string& path) {
  int err = last_os_error();  // a failed read ends the reads: still its own
  int rc = 0;
  if (text_error(msg))
    rc = fail(-1, "cannot read the temporary file %s: %s",
              host_for_line(path).c_str(), os_error_text(err).c_str());
  else
    rc = check_temp_limit(msg, path, kMessageFileLimit);
  text_close(msg);
  return rc == 0 ? Extract::kAppended : Extract::kFailed;
}

void expect_open(const RunReport& report, const char* what) {
  if (report.file == nullptr) bug("%s: the report is not open", what);
}

// The stored year counts from 1900 (94, or 126 for a today in 2026); the
// report shows the full year so that dates after 1999 read right.
int full_year(const DateYmd& date) { return 1900 + date.year; }

// One fgets-style read; the buffer holds "" when nothing was read, so a
// read at the end never shows the previous line again.
void read_line(TextFile* f, char* buf, int size) {
  buf[0] = '\0';
  text_gets(f, buf, size);
}

void skip_lines(TextFile* f, int count) {
  char buf[kLineRead];
  for (int i = 0; i < count; ++i) read_line(f, buf, sizeof buf);
}

void copy_message_lines(TextFile* msg, TextFile* out) {
  char buf[kLineRead];
  for (;;) {
    read_line(msg, buf, sizeof buf);
    if (text_eof(msg) || std::strcmp(buf, "\n") == 0) return;
    text_printf(out, "%s", buf);
  }
}

// A result line's count, "%4d" in its prefix; -1 when it holds none.
long result_count(const char* prefix) {
  long n = 0;
  bool digits = false;
  for (const char* p = prefix; *p != '\0'; ++p) {
    if (*p == ' ' && !digits) continue;
    if (!is_ascii_digit(*p)) return -1;
    n = n * 10 + (*p - '0');
    digits = true;
  }
  return digits ? n : -1;
}

// What one result line says of the batch: only its two counts are read,
// the texts a copier writes of everything else being its own.
void tally_result(const char* prefix, const char* rest, bool copied_count,
                  BatchTally* tally) {
  long count = result_count(prefix);
  if (count < 0) return;
  if (copied_count)
    tally->copied = count;
  else if (std::strncmp(rest, kNotCopiedCount, kNotCopiedCountLen) == 0)
    tally->not_copied = count;
}

void copy_result_lines(TextFile* msg, TextFile* out,
                       BatchTally* tally) {
  char prefix[kPrefixRead];
  char rest[kResultRead];
  for (;;) {
    read_line(msg, prefix, sizeof prefix);
    if (text_eof(msg)) return;
    read_line(msg, rest, sizeof rest);
    // Drop the line end; a piece cut short by the 79-byte read, or a last
    // line without one, loses nothing.
    size_t len = std::strlen(rest);
    if (len > 0 && rest[len - 1] == '\n') rest[len - 1] = '\0';
    const bool copied_count =
        std::strncmp(rest, kCopiedCount, kCopiedCountLen) == 0;
    tally_result(prefix, rest, copied_count, tally);
    if (copied_count) continue;
    text_printf(out, "%s%s\n", prefix, rest);
  }
}

}  // namespace

int open_report(const CopyParams& params, RunReport* report) {
  report->file = text_create(params.report_path, FileMode::kShared);
  if (report->file == nullptr) return -1;
  TextFile* f = report->file;
  text_printf(f, "COMMAND-->BRELLAX\n\n");
  text_printf(f, "     %s\n", params.from_spec);
  text_printf(f, "     %s\n\n", params.to_spec);
  const DateYmd& from = params.from_date;
  const DateYmd& to = params.to_date;
  text_printf(f, kDateLine, full_year(from), from.month, from.day,
              full_year(to), to.month, to.day, kUpdatedCopied);
  return 0;
}

// The batch's message file for an extract into an open report, its first
// skip lines passed.
static Extract open_extract(const CopyParams& params, const RunReport& report,
                            const char* what, int skip, std::string* path,
                            TextFile** msg) {
  expect_open(report, what);
  *path = message_path(params);
  Extract opened = open_messages(*path, msg);
  if (opened == Extract::kAppended) skip_lines(*msg, skip);
  return opened;
}

Extract append_batch_header(const CopyParams& params, RunReport* report,
                            int n) {
  std::string path;
  TextFile* msg;
  Extract opened = open_extract(params, *report, "append_batch_header",
                                n + 12, &path, &msg);
  if (opened != Extract::kAppended) return opened;
  char buf[kLineRead];
  read_line(msg, buf, sizeof buf);
  text_printf(report->file, "\n%s", buf);
  read_line(msg, buf, sizeof buf);
  text_printf(report->file, "%s\n", buf);
  return close_messages(msg, path);
}

Extract append_batch_messages(const CopyParams& params, RunReport* report,
                              int n, BatchTally* tally) {
  BatchTally ignored;
  if (tally == nullptr) tally = &ignored;
  *tally = BatchTally{};
  std::string path;
  TextFile* msg;
  Extract opened = open_extract(params, *report, "append_batch_messages",
                                n + 15, &path, &msg);
  if (opened != Extract::kAppended) return opened;
  copy_message_lines(msg, report->file);
  copy_result_lines(msg, report->file, tally);
  Extract rc = close_messages(msg, path);
  // The next batch's copier writes a fresh file; STATUS=0 keeps this one
  // for inspection.
  if (removes_temp_files(params)) remove_done_temp(path);
  return rc;
}

void flush_report(RunReport* report) {
  if (report->file != nullptr) (void)text_flush(report->file);
}

int finish_report(RunReport* report, int result) {
  expect_open(*report, "finish_report");
  if (result == 0)
    text_printf(report->file, "%s", kEndedNormally);
  else
    text_printf(report->file, kEndedWithCode, result);
  int rc = text_close(report->file);
  report->file = nullptr;
  return rc == 0 ? 0 : -1;
}
