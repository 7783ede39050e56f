#include "companions/message_file.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "companions/sjis.h"
#include "platform/ascii.h"
#include "platform/text_file.h"

namespace {

// The report reads 124 bytes at a time, the line end included.
constexpr size_t kLineMax = 123;

// "複写しました" (copied)
constexpr char kCopied[] = "\x95\xa1\x8e\xca\x82\xb5\x82\xdc\x82\xb5\x82\xbd";
// "複写できません : " (cannot copy: ...)
constexpr char kNotCopied[] =
    "\x95\xa1\x8e\xca\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1 : ";
// "個のファイルを複写しました": the count line the report leaves out
constexpr char kCountCopied[] =
    "\x8c\xc2\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0\x95\xa1\x8e\xca"
    "\x82\xb5\x82\xdc\x82\xb5\x82\xbd";
// "個のファイルを複写できませんでした" (files could not be copied)
constexpr char kCountNotCopied[] =
    "\x8c\xc2\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0\x95\xa1\x8e\xca"
    "\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd";
// "要求ファイルを読めません" (the request file cannot be read)
constexpr char kRequestUnreadable[] =
    "\x97\x76\x8b\x81\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0\x93\xc7\x82\xdf"
    "\x82\xdc\x82\xb9\x82\xf1";
// "要求ファイルが正しくありません" (the request file is not valid)
constexpr char kRequestInvalid[] =
    "\x97\x76\x8b\x81\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x90\xb3\x82\xb5"
    "\x82\xad\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1";
// "複写要求図面数" (drawings requested)
constexpr char kRequested[] =
    "\x95\xa1\x8e\xca\x97\x76\x8b\x81\x90\x7d\x96\xca\x90\x94";
// "図面名" (drawing name)
constexpr char kNameTitle[] = "\x90\x7d\x96\xca\x96\xbc";
// "複写元" (source), "複写先" (destination)
constexpr char kSource[] = "\x95\xa1\x8e\xca\x8c\xb3";
constexpr char kDestination[] = "\x95\xa1\x8e\xca\x90\xe6";

const char* reason(CopyOutcome outcome) {
  switch (outcome) {
    case CopyOutcome::kCopied:
      return "";
    case CopyOutcome::kBadRequest:
      return kRequestInvalid;
    case CopyOutcome::kBadName:
      // "図面名が正しくありません" (the drawing name is not valid)
      return "\x90\x7d\x96\xca\x96\xbc\x82\xaa\x90\xb3\x82\xb5\x82\xad\x82\xa0"
             "\x82\xe8\x82\xdc\x82\xb9\x82\xf1";
    case CopyOutcome::kTooLong:
      // "図面名が長すぎます" (the drawing name is too long)
      return "\x90\x7d\x96\xca\x96\xbc\x82\xaa\x92\xb7\x82\xb7\x82\xac\x82\xdc"
             "\x82\xb7";
    case CopyOutcome::kNotFound:
      // "図面が見つかりません" (no such drawing)
      return "\x90\x7d\x96\xca\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc"
             "\x82\xb9\x82\xf1";
    case CopyOutcome::kNoSource:
      // "複写元が見つかりません" (no such source location)
      return "\x95\xa1\x8e\xca\x8c\xb3\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8"
             "\x82\xdc\x82\xb9\x82\xf1";
    case CopyOutcome::kNoDestination:
      // "複写先を作成できません" (the destination cannot be made)
      return "\x95\xa1\x8e\xca\x90\xe6\x82\xf0\x8d\xec\x90\xac\x82\xc5\x82\xab"
             "\x82\xdc\x82\xb9\x82\xf1";
    case CopyOutcome::kReadFailed:
      // "読み込みに失敗しました" (reading failed)
      return "\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x82\xc9\x8e\xb8\x94\x73\x82\xb5"
             "\x82\xdc\x82\xb5\x82\xbd";
    case CopyOutcome::kWriteFailed:
      // "書き込みに失敗しました" (writing failed)
      return "\x8f\x91\x82\xab\x8d\x9e\x82\xdd\x82\xc9\x8e\xb8\x94\x73\x82\xb5"
             "\x82\xdc\x82\xb5\x82\xbd";
    case CopyOutcome::kIndexFailed:
    case CopyOutcome::kIndexUnreadable:
      // "インデックスを更新できません" (the index cannot be updated)
      return "\x83\x43\x83\x93\x83\x66\x83\x62\x83\x4e\x83\x58\x82\xf0\x8d\x58"
             "\x90\x56\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1";
    case CopyOutcome::kKeptChanging:
      // "複写中に変更されました" (it changed while it was being copied)
      return "\x95\xa1\x8e\xca\x92\x86\x82\xc9\x95\xcf\x8d\x58\x82\xb3\x82\xea"
             "\x82\xdc\x82\xb5\x82\xbd";
    case CopyOutcome::kAmbiguous:
      // "図面名が一つに決まりません" (the name does not decide one drawing)
      return "\x90\x7d\x96\xca\x96\xbc\x82\xaa\x88\xea\x82\xc2\x82\xc9\x8c\x88"
             "\x82\xdc\x82\xe8\x82\xdc\x82\xb9\x82\xf1";
  }
  return "";
}

// One line, cut (never inside a character) so the report reads it whole.
void put_line(TextFile* f, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

void put_line(TextFile* f, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(n > 0 ? static_cast<size_t>(n) + 1 : 1, '\0');
  if (n > 0) std::vsnprintf(&text[0], text.size(), format, again);
  va_end(again);
  char line[kLineMax + 1];
  sjis_copy_cut(line, sizeof line, text.c_str());
  text_printf(f, "%s\n", line);
}

void put_request(TextFile* f, const char* request_path,
                 const CopyRequest& request) {
  put_line(f, "COMMAND-->DOZAZED");
  put_line(f, "%s", "");
  put_line(f, "     P=%s", request_path);
  put_line(f, "     %s", request.from_item);
  put_line(f, "     %s", request.to_item);
  put_line(f, "     %s", request.opt_item);
  if (request.has_id)
    put_line(f, "     ID=%s,****", request.id_user);
  else
    put_line(f, "     ID=(none)");
  put_line(f, "     DM=%c", request.space_char);
  put_line(f, "%s", "");
  put_line(f, "     %s : %4d", kRequested,
           static_cast<int>(request.drawings.size()));
  put_line(f, "  No.  %s", kNameTitle);
  put_line(f, "  ---- ---------------------");
  int no = 0;
  for (const RequestedDrawing& d : request.drawings)
    put_line(f, "  %4d %s", ++no, d.item);
}

}  // namespace

NewFile write_message_file(const char* dos_path, const char* request_path,
                           const CopyRequest& request, RequestRead request_rc,
                           const std::vector<DrawingResult>& results) {
  TextFile* f = nullptr;
  NewFile created = text_create_exclusive(dos_path, FileMode::kOwnerOnly, &f);
  if (created != NewFile::kCreated) return created;
  put_request(f, request_path, request);
  put_line(f, "     %s  %s", kSource, item_value(request.from_item));
  put_line(f, "     %s  %s", kDestination, item_value(request.to_item));
  put_line(f, "  %s", std::string(60, '-').c_str());
  int copied = 0, failed = 0;
  for (const DrawingResult& r : results) {
    // Never an empty line: that would end the messages early.
    if (r.outcome == CopyOutcome::kCopied) {
      ++copied;
      put_line(f, "  %-21s  %s", r.name, kCopied);
    } else {
      ++failed;
      put_line(f, "  %-21s  %s%s", r.name, kNotCopied, reason(r.outcome));
    }
  }
  put_line(f, "%s", "");
  put_line(f, "%4d%s", copied, kCountCopied);
  if (failed > 0) put_line(f, "%4d%s", failed, kCountNotCopied);
  if (request_rc == RequestRead::kNotRead)
    put_line(f, "    %s", kRequestUnreadable);
  if (request_rc == RequestRead::kNotValid)
    put_line(f, "    %s", kRequestInvalid);
  return text_close(f) == 0 ? NewFile::kCreated : NewFile::kFailed;
}
