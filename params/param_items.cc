#include "params/param_items.h"

#include <cstdio>
#include <cstring>

#include "params/item_scan.h"
#include "platform/text_file.h"

namespace {

// Longest line of a parameter file, the line end not counted.
const int kParamLineCap = 79;

// Copies a value into a fixed field. A value that does not fit is refused,
// never cut: a cut FROM or ID item would name another location or password.
template <size_t N>
int store_text(char (&field)[N], const char* text, size_t len) {
  if (len > N - 1) return kParamError;
  std::memcpy(field, text, len);
  field[len] = '\0';
  return kParamOk;
}

template <size_t N>
int store_item(char (&field)[N], const char* item) {
  return store_text(field, item, std::strlen(item));
}

// The value after a key, as "%*Ns%s" finds it; false when there is none.
bool scan_value(const char* item, int key_width, const char** start,
                size_t* len) {
  ItemScan s{item};
  return scan_skip_word(&s, key_width) && scan_word(&s, start, len);
}

int apply_from(CopyParams* p, const char* item, int) {
  return store_item(p->from_spec, item);
}

int apply_to(CopyParams* p, const char* item, int skip) {
  // The group is what follows key, drive letter and colon, up to the
  // first comma; the GD mapping sends every group there.
  const char* group = nullptr;
  size_t len = 0;
  bool scanned = scan_value(item, skip, &group, &len);
  if (scanned) {
    const void* comma = std::memchr(group, ',', len);
    if (comma != nullptr)
      len = static_cast<size_t>(static_cast<const char*>(comma) - group);
    if (len > kToGroupCap) return kParamError;
  }
  if (store_item(p->to_spec, item) != kParamOk) return kParamError;
  if (scanned) store_text(p->to_group, group, len);
  return kParamOk;
}

int apply_id(CopyParams* p, const char* item, int) {
  return store_item(p->id_spec, item);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The year of a date item, as years since 1900. Four digits give the full
// year; otherwise "%2d" reads it and 00-69 stand for 2000-2069.
bool scan_year(ItemScan* s, long* year) {
  scan_skip_space(s);
  const char* p = s->pos;
  if (is_digit(p[0]) && is_digit(p[1]) && is_digit(p[2]) && is_digit(p[3]) &&
      !is_digit(p[4])) {
    *year = (p[0] - '0') * 1000 + (p[1] - '0') * 100 + (p[2] - '0') * 10 +
            (p[3] - '0') - 1900;
    s->pos = p + 4;
    return true;
  }
  if (!scan_number(s, 2, year)) return false;
  if (*year >= 0 && *year <= 69) *year += 100;
  return true;
}

// "%*Ns%2d%*c%2d%*c%2d": any separators, and the fields the scan does not
// reach keep their values (TD=95 moves only the year of today's date).
int apply_date(DateYmd* date, const char* item, int skip) {
  ItemScan s{item};
  long value = 0;
  if (scan_skip_word(&s, skip) && scan_year(&s, &value)) {
    date->year = static_cast<int16_t>(value);
    if (scan_skip_char(&s) && scan_number(&s, 2, &value)) {
      date->month = static_cast<int16_t>(value);
      if (scan_skip_char(&s) && scan_number(&s, 2, &value))
        date->day = static_cast<int16_t>(value);
    }
  }
  date->serial = date_serial(date->year, date->month, date->day);
  return date->serial == -1 ? kParamError : kParamOk;
}

int apply_from_date(CopyParams* p, const char* item, int skip) {
  return apply_date(&p->from_date, item, skip);
}

int apply_to_date(CopyParams* p, const char* item, int skip) {
  return apply_date(&p->to_date, item, skip);
}

int apply_space(CopyParams* p, const char* item, int at) {
  // A NUL substitute would end every drawing name at its first space.
  if (item[at] == '\0') return kParamError;
  p->space_char = item[at];
  return kParamOk;
}

bool is_one_of(const char* value, const char* const* choices) {
  for (; *choices != nullptr; ++choices)
    if (std::strcmp(value, *choices) == 0) return true;
  return false;
}

int apply_opt(CopyParams* p, const char* item, int key_len) {
  static const char* const kChoices[] = {"1", "2", "3", nullptr};
  if (!is_one_of(item + key_len, kChoices)) return kParamError;
  return store_item(p->opt_spec, item);
}

int apply_by(CopyParams* p, const char* item, int key_len) {
  static const char* const kChoices[] = {"GUD", "UD", "GD", nullptr};
  if (!is_one_of(item + key_len, kChoices)) return kParamError;
  return store_item(p->by_spec, item);
}

int apply_report(CopyParams* p, const char* item, int skip) {
  const char* path = nullptr;
  size_t len = 0;
  if (!scan_value(item, skip, &path, &len)) return kParamOk;  // bare MSG=
  return store_text(p->report_path, path, len);
}

int apply_status(CopyParams* p, const char* item, int skip) {
  ItemScan s{item};
  long value = 0;
  if (!scan_skip_word(&s, skip) || !scan_number(&s, 0, &value))
    return kParamOk;  // STATUS=ABC: left as it was
  // Wrapped into 16 bits, 65536 would read as 0 and keep every file.
  if (value < INT16_MIN || value > INT16_MAX) return kParamError;
  p->status = static_cast<int16_t>(value);
  return kParamOk;
}

int apply_user(CopyParams* p, const char* item, int skip) {
  const char* id = nullptr;
  size_t len = 0;
  if (!scan_value(item, skip, &id, &len) || len > kUserCap) return kParamError;
  // Compared with the six-byte updater field of the list, spaces and all.
  std::snprintf(p->user, sizeof p->user, "%-6.*s", static_cast<int>(len), id);
  return kParamOk;
}

int apply_work(CopyParams* p, const char* item, int at) {
  // The letter becomes part of every temporary path; anything but a drive
  // letter ("/" or "\") would move those files off the drive roots.
  char drive = item[at];
  if (drive != '\0' && (drive < 'A' || drive > 'Z')) return kParamError;
  p->work_drive = drive;
  return kParamOk;
}

struct KeyRow {
  const char* key;  // compared over its whole length
  int arg;          // the width the value's scan skips, or its position
  int (*apply)(CopyParams*, const char* item, int arg);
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

int read_named_file(CopyParams* params, const char* arg, int key_len) {
  const char* name = nullptr;
  size_t len = 0;
  if (!scan_value(arg, key_len, &name, &len)) return kParamError;
  char file_name[kParmNameCap + 1];
  if (store_text(file_name, name, len) != kParamOk) return kParamError;
  return read_param_file(params, file_name);
}

}  // namespace

void upcase_ascii(char* text) {
  for (; *text != '\0'; ++text)
    if (*text >= 'a' && *text <= 'z') *text = static_cast<char>(*text - 'a' + 'A');
}

int apply_param(CopyParams* params, char* item) {
  upcase_ascii(item);
  // Line ends and Ctrl-Z mean something in the DOS text files the items
  // are copied into (the copier's request file); only a command line can
  // carry them, and no item is valid with them.
  if (std::strpbrk(item, "\r\n\x1a") != nullptr) return kParamError;
  for (const KeyRow& row : kKeyTable)
    if (std::strncmp(item, row.key, std::strlen(row.key)) == 0)
      return row.apply(params, item, row.arg);
  return kParamError;
}

int read_param_file(CopyParams* params, const char* file_name) {
  TextFile* f = text_open(file_name);
  if (f == nullptr) return kParamFileMissing;
  // One byte beyond the longest line with its line end shows a longer one.
  char line[kParamLineCap + 2];
  int rc = kParamOk;
  for (;;) {
    int n = text_gets(f, line, sizeof line);
    if (n == 0) break;
    bool ended = line[n - 1] == '\n';
    if (!ended && f->error) break;  // a failed read is no last line
    if (ended) line[--n] = '\0';
    if (n > kParamLineCap || std::memchr(line, '\0', n) != nullptr ||
        apply_param(params, line) != kParamOk) {
      rc = kParamError;
      break;
    }
    if (!ended) break;  // the last line, applied though it has no line end
  }
  if (rc == kParamOk && f->error) rc = kParamFileMissing;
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
    int rc = apply_param(params, argv[i]);
    if (rc != kParamOk) return rc;
  }
  // The rest of the run assumes a source, a destination and a start date.
  if (params->from_spec[0] == '\0' || params->to_spec[0] == '\0' ||
      params->from_date.serial == 0)
    return kParamError;
  return kParamOk;
}
