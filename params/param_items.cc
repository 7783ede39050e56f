#include "params/param_items.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "params/item_scan.h"
#include "platform/ascii.h"
#include "platform/diagnostic.h"
#include "platform/encoding.h"
#include "platform/interrupt.h"
#include "platform/os_error.h"
#include "platform/text_file.h"

namespace {

// Why an item was refused, for the one line the operator gets: "the group
// is longer than 4 characters", "month 13".
int refuse(std::string* why, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
int refuse(std::string* why, const char* format, ...) {
  char text[128];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  *why = text;
  return kParamError;
}

// Longest line of a parameter file, the line end not counted.
const int kParamLineCap = 79;

// Copies a value into a fixed field. A value that does not fit is refused,
// never cut: a cut FROM or ID item would name another location or password.
template <size_t N>
int store_text(char (&field)[N], const char* text, size_t len,
               std::string* why) {
  if (len > N - 1)
    return refuse(why, "longer than %d characters", static_cast<int>(N - 1));
  std::memcpy(field, text, len);
  field[len] = '\0';
  return kParamOk;
}

template <size_t N>
int store_item(char (&field)[N], const char* item, std::string* why) {
  return store_text(field, item, std::strlen(item), why);
}

// The value after a key, as "%*Ns%s" finds it; false when there is none.
bool scan_value(const char* item, int key_width, const char** start,
                size_t* len) {
  ItemScan s{item};
  return scan_skip_word(&s, key_width) && scan_word(&s, start, len);
}

int apply_from(CopyParams* p, const char* item, int, std::string* why) {
  return store_item(p->from_spec, item, why);
}

int apply_to(CopyParams* p, const char* item, int skip, std::string* why) {
  // The group is what follows key, drive letter and colon, up to the
  // first comma; the GD mapping sends every group there.
  const char* group = nullptr;
  size_t len = 0;
  bool scanned = scan_value(item, skip, &group, &len);
  if (scanned) {
    const void* comma = std::memchr(group, ',', len);
    if (comma != nullptr)
      len = static_cast<size_t>(static_cast<const char*>(comma) - group);
    if (len > kToGroupCap)
      return refuse(why, "the group is longer than %d characters",
                    kToGroupCap);
  }
  if (store_item(p->to_spec, item, why) != kParamOk) return kParamError;
  if (scanned) store_text(p->to_group, group, len, why);
  // skip is the length of key, drive letter and colon; a shorter item
  // ("TO=B") is kept whole.
  size_t prefix = std::strlen(item);
  if (prefix > static_cast<size_t>(skip)) prefix = static_cast<size_t>(skip);
  p->to_prefix_len = static_cast<int8_t>(prefix);
  return kParamOk;
}

int apply_id(CopyParams* p, const char* item, int, std::string* why) {
  return store_item(p->id_spec, item, why);
}

// The year of a date item, as years since 1900. Four digits give the full
// year; otherwise "%2d" reads it and 00-69 stand for 2000-2069.
bool scan_year(ItemScan* s, long* year) {
  scan_skip_space(s);
  const char* p = s->pos;
  if (is_ascii_digit(p[0]) && is_ascii_digit(p[1]) && is_ascii_digit(p[2]) &&
      is_ascii_digit(p[3]) && !is_ascii_digit(p[4])) {
    *year = (p[0] - '0') * 1000 + (p[1] - '0') * 100 + (p[2] - '0') * 10 +
            (p[3] - '0') - 1900;
    s->pos = p + 4;
    return true;
  }
  if (!scan_number(s, 2, year)) return false;
  if (*year >= 0 && *year <= 69) *year += 100;
  return true;
}

// Which part of a date date_serial refused. fields: how many of year,
// month and day the item gave; a field it left out is kept, and only
// FDATE, which has no value before its item, can keep an invalid one.
int refuse_date(const DateYmd& date, int fields, std::string* why) {
  if (fields == 0) return refuse(why, "not a date (year-month-day)");
  if (date.year < 70 || date.year > 199)
    return refuse(why, "year %d (1970 to 2099)", 1900 + date.year);
  if (date.month < 1 || date.month > 12)
    return fields < 2 ? refuse(why, "no month given (year-month-day)")
                      : refuse(why, "month %d", date.month);
  return fields < 3 ? refuse(why, "no day given (year-month-day)")
                    : refuse(why, "day %d", date.day);
}

// Says how a date item was read when that is not all it says: batch files
// rely on the reading (FD=01-12-2026 is 2001-12-20), but an operator who
// typed it should learn it. fields: how many of year, month and day the
// scan reached; rest: what it left unread.
void tell_date_reading(const char* item, const DateYmd& date, int fields,
                       const char* rest) {
  std::string how;
  const char* end = rest + std::strlen(rest);
  while (end > rest && is_ascii_space(end[-1])) --end;
  if (end > rest) how += "; \"" + std::string(rest, end) + "\" ignored";
  if (fields < 3) {
    const DateYmd today = today_serial();
    bool from_today = date.day == today.day &&
                      (fields == 2 || date.month == today.month) &&
                      (fields >= 1 || date.year == today.year);
    static const char* const kKept[] = {"; the date", "; the month and day",
                                        "; the day"};
    how += kKept[fields];
    how += from_today ? " taken from today" : " kept from an earlier item";
  }
  if (how.empty()) return;
  note("%s: read as %04d-%02d-%02d%s", item, 1900 + date.year, date.month,
       date.day, how.c_str());
}

// "%*Ns%2d%*c%2d%*c%2d": any separators, and the fields the scan does not
// reach keep their values (TD=95 moves only the year of today's date).
int apply_date(DateYmd* date, const char* item, int skip, std::string* why) {
  ItemScan s{item};
  long value = 0;
  int fields = 0;
  if (scan_skip_word(&s, skip) && scan_year(&s, &value)) {
    fields = 1;
    date->year = static_cast<int16_t>(value);
    if (scan_skip_char(&s) && scan_number(&s, 2, &value)) {
      fields = 2;
      date->month = static_cast<int16_t>(value);
      if (scan_skip_char(&s) && scan_number(&s, 2, &value)) {
        fields = 3;
        date->day = static_cast<int16_t>(value);
      }
    }
  }
  date->serial = date_serial(date->year, date->month, date->day);
  if (date->serial == -1) return refuse_date(*date, fields, why);
  tell_date_reading(item, *date, fields, s.pos);
  return kParamOk;
}

int apply_from_date(CopyParams* p, const char* item, int skip,
                    std::string* why) {
  return apply_date(&p->from_date, item, skip, why);
}

int apply_to_date(CopyParams* p, const char* item, int skip,
                  std::string* why) {
  return apply_date(&p->to_date, item, skip, why);
}

// DM= and WORK= take one character, as they always did; what follows it
// is ignored, and said, since "W=AB" or "DM=#!" was meant otherwise.
void tell_ignored_rest(const char* item, int at, const char* taken_as) {
  if (item[at] == '\0' || item[at + 1] == '\0') return;
  note("%s: one character is used (%s %c); \"%s\" is ignored", item,
       taken_as, item[at], item + at + 1);
}

int apply_space(CopyParams* p, const char* item, int at, std::string* why) {
  // A NUL substitute would end every drawing name at its first space.
  if (item[at] == '\0') return refuse(why, "no character given");
  // A lead byte alone is half a character: every name it went into would
  // be no name ("DM=表" took 0x95 and failed every drawing).
  if (is_cp932_lead(static_cast<unsigned char>(item[at])))
    return refuse(why, "a double-byte character cannot stand for a space");
  p->space_char = item[at];
  tell_ignored_rest(item, at, "the substitute");
  return kParamOk;
}

bool is_one_of(const char* value, const char* const* choices) {
  for (; *choices != nullptr; ++choices)
    if (std::strcmp(value, *choices) == 0) return true;
  return false;
}

int apply_opt(CopyParams* p, const char* item, int key_len, std::string* why) {
  static const char* const kChoices[] = {"1", "2", "3", nullptr};
  if (!is_one_of(item + key_len, kChoices))
    return refuse(why, "not 1, 2 or 3");
  return store_item(p->opt_spec, item, why);
}

int apply_by(CopyParams* p, const char* item, int key_len, std::string* why) {
  static const struct {
    const char* value;
    ByMode mode;
  } kChoices[] = {{"GUD", ByMode::kGroupUserDrive},
                  {"UD", ByMode::kUserDrive},
                  {"GD", ByMode::kGroupDrive}};
  for (const auto& c : kChoices) {
    if (std::strcmp(item + key_len, c.value) != 0) continue;
    if (store_item(p->by_spec, item, why) != kParamOk) return kParamError;
    p->by_mode = c.mode;
    return kParamOk;
  }
  return refuse(why, "not GUD, GD or UD");
}

// A value ends at its first blank, as it always did; words after it were
// meant to be part of it ("MSG=RUN 1.TXT" names the report RUN), so they
// are said, as a date's unread rest is. Blanks at the end say nothing.
void tell_words_after(const char* item, const char* value, size_t len) {
  const char* rest = value + len;
  while (is_ascii_space(*rest)) ++rest;
  const char* end = rest + std::strlen(rest);
  while (end > rest && is_ascii_space(end[-1])) --end;
  if (end == rest) return;
  note("%s: read as %.*s; \"%.*s\" ignored", item, static_cast<int>(len),
       value, static_cast<int>(end - rest), rest);
}

int apply_report(CopyParams* p, const char* item, int skip, std::string* why) {
  const char* path = nullptr;
  size_t len = 0;
  if (!scan_value(item, skip, &path, &len)) return kParamOk;  // bare MSG=
  if (store_text(p->report_path, path, len, why) != kParamOk)
    return kParamError;
  tell_words_after(item, path, len);
  return kParamOk;
}

int apply_status(CopyParams* p, const char* item, int skip, std::string* why) {
  ItemScan s{item};
  long value = 0;
  if (!scan_skip_word(&s, skip) || !scan_number(&s, 0, &value))
    return kParamOk;  // STATUS=ABC: left as it was
  // Wrapped into 16 bits, 65536 would read as 0 and keep every file.
  if (value < INT16_MIN || value > INT16_MAX)
    return refuse(why, "not a number from %d to %d", INT16_MIN, INT16_MAX);
  p->status = static_cast<int16_t>(value);
  return kParamOk;
}

int apply_user(CopyParams* p, const char* item, int skip, std::string* why) {
  const char* id = nullptr;
  size_t len = 0;
  if (!scan_value(item, skip, &id, &len)) return refuse(why, "no id given");
  if (len > kUserCap)
    return refuse(why, "longer than %d characters", kUserCap);
  // Compared with the six-byte updater field of the list, spaces and all.
  std::snprintf(p->user, sizeof p->user, "%-6.*s", static_cast<int>(len), id);
  tell_words_after(item, id, len);
  return kParamOk;
}

int apply_work(CopyParams* p, const char* item, int at, std::string* why) {
  // The letter becomes part of every temporary path; anything but a drive
  // letter ("/" or "\") would move those files off the drive roots.
  char drive = item[at];
  if (drive != '\0' && (drive < 'A' || drive > 'Z'))
    return refuse(why, "not a drive letter");
  p->work_drive = drive;
  // "W=E:" names the drive as DOS writes it: nothing more was meant.
  if (drive == '\0' || std::strcmp(item + at + 1, ":") != 0)
    tell_ignored_rest(item, at, "drive");
  return kParamOk;
}

struct KeyRow {
  const char* key;  // compared over its whole length
  int arg;          // the width the value's scan skips, or its position
  int (*apply)(CopyParams*, const char* item, int arg, std::string* why);
};

// Tried strictly in this order; the first key the item begins with decides.
const KeyRow kKeyTable[] = {
    {"FROM=", 0, apply_from},
    {"F=", 0, apply_from},
    {"TO=", 5, apply_to},  // skips key, drive letter and colon
    {"T=", 4, apply_to},
    {"ID=", 0, apply_id},
    {"I=", 0, apply_id},
    {"FD=", 3, apply_from_date},
    {"FDATE", 6, apply_from_date},  // five characters decide, six are skipped
    {"DM=", 3, apply_space},
    {"OPT=", 4, apply_opt},
    {"OP=", 3, apply_opt},
    {"MSG=", 4, apply_report},
    {"M=", 2, apply_report},
    {"STATUS=", 7, apply_status},
    {"S=", 2, apply_status},
    {"BY=", 3, apply_by},
    {"B=", 2, apply_by},
    {"TD=", 3, apply_to_date},
    {"TDATE", 6, apply_to_date},
    {"USER=", 5, apply_user},
    {"UR=", 3, apply_user},
    {"WORK=", 5, apply_work},
    {"W=", 2, apply_work},
};

// Length of the PARM key an argument starts with, or 0. Only these four
// spellings name a parameter file; Parm= falls through to the item table.
int parm_key_length(const char* arg) {
  if (std::strncmp(arg, "PARM=", 5) == 0 || std::strncmp(arg, "parm=", 5) == 0)
    return 5;
  if (std::strncmp(arg, "P=", 2) == 0 || std::strncmp(arg, "p=", 2) == 0)
    return 2;
  return 0;
}

// An item as a diagnostic shows it: the password of an ID item is never
// shown, whatever else is wrong with it.
// "ITEM: why", or only why for an empty item.
std::string item_problem(const char* item, const std::string& why) {
  if (const char* value = id_item_value(item))
    return std::string(item, value) + "...: " + why;
  return item[0] == '\0' ? why : std::string(item) + ": " + why;
}

// Upper-cases an item the way DOS reads names: ASCII letters that are
// characters of their own, never the second byte of a double-byte one
// (FROM=A:設計,鈴木 must reach the lister as typed). The password of an
// ID item is upper-cased byte by byte, as it always was: the copier
// compares it as it was stored.
void upcase_item(char* item) {
  size_t n = std::strlen(item);
  upcase_cp932(item, n);
  for (const char* key : {"ID=", "I="}) {
    if (std::strncmp(item, key, std::strlen(key)) != 0) continue;
    if (char* comma = std::strchr(item, ',')) upcase_ascii(comma + 1);
  }
}

int apply_item(CopyParams* params, char* item, std::string* why) {
  upcase_item(item);
  if (item[0] == '\0') return refuse(why, "an empty item");
  // Line ends and Ctrl-Z mean something in the DOS text files the items
  // are copied into (the copier's request file); only a command line can
  // carry them, and no item is valid with them.
  if (std::strpbrk(item, "\r\n\x1a") != nullptr)
    return refuse(why, "holds a line end or Ctrl-Z");
  for (const KeyRow& row : kKeyTable)
    if (std::strncmp(item, row.key, std::strlen(row.key)) == 0)
      return row.apply(params, item, row.arg, why);
  // The item is shown upper-cased, so a Parm= would read as the PARM= it
  // is not: say which spellings name a parameter file, and where.
  if (std::strncmp(item, "PARM=", 5) == 0 || std::strncmp(item, "P=", 2) == 0)
    return refuse(why, "unknown item (only PARM=, parm=, P= or p= on the "
                       "command line names a parameter file)");
  return refuse(why, "unknown item");
}

int read_named_file(CopyParams* params, const char* arg, int key_len) {
  const char* name = nullptr;
  size_t len = 0;
  if (!scan_value(arg, key_len, &name, &len))
    return fail(kParamError, "%s: no file name given", arg);
  char file_name[kParmNameCap + 1];
  std::string why;
  if (store_text(file_name, name, len, &why) != kParamOk)
    return fail(kParamError, "%s: the file name is %s", arg, why.c_str());
  tell_words_after(arg, name, len);
  return read_param_file(params, file_name);
}

// One line of a parameter file (its line end taken off, n bytes): 0 or 100.
int apply_line(CopyParams* params, const char* file_name, int line_no,
               char* line, int n) {
  const char* problem = nullptr;
  if (n > kParamLineCap)
    problem = "longer than 79 characters";
  else if (std::memchr(line, '\0', static_cast<size_t>(n)) != nullptr)
    problem = "holds a NUL byte";
  // What an editor saving UTF-8 puts first: said as such, not as an
  // unknown item whose first bytes show as katakana.
  else if (line_no == 1 && std::strncmp(line, "\xEF\xBB\xBF", 3) == 0)
    problem = "begins with a UTF-8 byte-order mark (a parameter file is "
              "code page 932 text, without one)";
  if (problem != nullptr)
    return fail(kParamError, "%s line %d: %s", file_name, line_no, problem);
  std::string why;
  if (apply_item(params, line, &why) == kParamOk) return kParamOk;
  return fail(kParamError, "%s line %d: %s", file_name, line_no,
              item_problem(line, why).c_str());
}

// What the TO item lacks for the run's mapping to make a destination of it
// for every group, or nullptr. Every request is built from it, so a run
// that cannot use it is refused before the lister starts, not batch by
// batch in the copier.
const char* to_item_lacks(const CopyParams& p) {
  const char* eq = std::strchr(p.to_spec, '=');
  const char* v = eq != nullptr ? eq + 1 : p.to_spec;
  if (!is_ascii_letter(v[0]) || v[1] != ':')
    return "a drive letter and a colon";
  switch (p.by_mode) {
    case ByMode::kGroupUserDrive:  // each group's own group and user
      return nullptr;
    case ByMode::kGroupDrive:
      if (p.to_group[0] == '\0') return "a group";
      if (std::strpbrk(p.to_group, "*?") != nullptr)
        return "a group without a wildcard";
      return nullptr;
    case ByMode::kUserDrive:
      break;
  }
  const char* group = v + 2;
  const char* comma = std::strchr(group, ',');
  if (comma == nullptr || comma == group || comma[1] == '\0')
    return "a group and a user (drive:group,user)";
  if (std::strpbrk(group, "*?") != nullptr)
    return "a group and a user without a wildcard";
  return nullptr;
}

}  // namespace

int apply_param(CopyParams* params, char* item) {
  std::string why;
  return apply_item(params, item, &why);
}

int read_param_file(CopyParams* params, const char* file_name) {
  TextFile* f = text_open_named(file_name);
  if (f == nullptr) {
    int err = last_os_error();
    // A signal ended the wait for a FIFO's writer: the run ends as
    // interrupted, and says so, not as a file that cannot be opened.
    if (interruption() != 0) return kParamFileMissing;
    return fail(kParamFileMissing, "cannot open the parameter file %s: %s",
                file_name, os_error_text(err).c_str());
  }
  // One byte beyond the longest line with its line end shows a longer one.
  char line[kParamLineCap + 2];
  int rc = kParamOk;
  for (int line_no = 1;; ++line_no) {
    int n = text_gets(f, line, sizeof line);
    if (n == 0) break;
    bool ended = line[n - 1] == '\n';
    if (!ended && text_error(f)) break;  // a failed read is no last line
    if (ended) line[--n] = '\0';
    rc = apply_line(params, file_name, line_no, line, n);
    if (rc != kParamOk || !ended) break;  // no line end: the last line
  }
  if (rc == kParamOk && text_error(f)) {
    int err = last_os_error();
    rc = interruption() != 0
             ? kParamFileMissing  // as above
             : fail(kParamFileMissing, "cannot read the parameter file %s: %s",
                    file_name, os_error_text(err).c_str());
  }
  text_close(f);
  return rc;
}

int load_params(int argc, char** argv, CopyParams* params) {
  // The first PARM item's file comes first, so the command line overrides it.
  for (int i = 1; i < argc; ++i) {
    int key_len = parm_key_length(argv[i]);
    if (key_len == 0) continue;
    int rc = read_named_file(params, argv[i], key_len);
    if (rc != kParamOk) return rc;
    break;
  }
  for (int i = 1; i < argc; ++i) {
    if (parm_key_length(argv[i]) != 0) continue;  // only the first is read
    // Its line was written when it was read: its place holder is nothing
    // the user typed.
    if (std::strcmp(argv[i], kUnconvertibleArgument) == 0) return kParamError;
    std::string why;
    if (apply_item(params, argv[i], &why) != kParamOk)
      return fail(kParamError, "%s", item_problem(argv[i], why).c_str());
  }
  // The rest of the run assumes a source, a destination and a start date.
  if (params->from_spec[0] == '\0')
    return fail(kParamError, "FROM= not given");
  if (params->to_spec[0] == '\0') return fail(kParamError, "TO= not given");
  if (params->from_date.serial == 0)
    return fail(kParamError, "FDATE= not given");
  if (const char* lacks = to_item_lacks(*params))
    return fail(kParamError, "%s: no destination under %s: it lacks %s",
                params->to_spec, params->by_spec, lacks);
  return kParamOk;
}
