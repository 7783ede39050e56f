#include "companions/list_writer.h"

#include <cinttypes>
#include <cstring>

#include "companions/sjis.h"
#include "list/list_reader.h"
#include "platform/diagnostic.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"
#include "platform/local_date.h"

// Column widths the utility's reader counts on (list/list_reader.h): the
// name in 21 bytes, 33 free bytes before the updater, the ids in 6, the
// date in six digits.
enum {
  kNameWidth = kDrawingNameCap,
  kIdWidth = kUpdaterCap,  // the second id's column is as wide
  kGroupWidth = kGroupNameCap,
  kUserWidth = kUserNameCap,
  kSourceWidth = 40,
  kMaxDate = 999999,
};

// A text that fits its column (widths count code page 932 bytes, two for
// a double-byte character): not longer, not empty when required, whole
// characters, and free of control bytes, which would break the line or
// the scan.
static bool fits(const std::string& s, size_t width, bool required) {
  if (s.size() > width || (required && s.empty())) return false;
  return sjis_plain_text(s.c_str(), "");
}

// Group and user names are read as words and become one directory of a
// location in "F=drive:group,user": no space, no separator of that text
// (the 0x5C second byte of ソ or 表 is none).
static bool fits_word(const std::string& s, size_t width) {
  return fits(s, width, true) && sjis_plain_text(s.c_str(), " ,:\\/");
}

bool listable_group(const std::string& name) {
  return fits_word(name, kGroupWidth);
}

bool listable_user(const std::string& name) {
  return fits_word(name, kUserWidth);
}

bool listable_drawing(const std::string& name) {
  // The name column is padded with spaces: "ABC " would read back as
  // "ABC", and the copier would copy that drawing in its place.
  return fits(name, kNameWidth, true) && name.back() != ' ';
}

// s and spaces up to width (s fits: checked before).
static char* padded(char* p, const std::string& s, size_t width) {
  std::memcpy(p, s.data(), s.size());
  std::memset(p + s.size(), ' ', width - s.size());
  return p + width;
}

// A number not below 0, right-aligned in width (or wider when it needs
// more digits, as printf would).
static char* right_aligned(char* p, int64_t n, int width) {
  char digits[24];
  int len = 0;
  do {
    digits[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  for (int i = len; i < width; ++i) *p++ = ' ';
  while (len > 0) *p++ = digits[--len];
  return p;
}

int write_list_header(TextFile* f, const std::string& source) {
  if (!fits(source, kSourceWidth, false)) return -1;
  LocalDate today = local_today();
  // Eleven lines of free text, each shorter than the reader's 79 bytes.
  text_puts(f, "VADOZAZ  DRAWING LIST\n\n");
  text_printf(f, "SOURCE     %s\n", source.c_str());
  text_printf(f, "LISTED     %04d-%02d-%02d\n", today.year + 1900, today.month,
              today.day);
  text_puts(f, "\n");
  text_puts(f, "PER DRAWING  LINE 1: NAME, SIZE IN BYTES\n");
  text_puts(f,
            "             LINE 2: UPDATER, REVISION, DATE, TIME, SECOND ID\n");
  text_puts(f, "DATE         YEARS SINCE 1900 * 1000 + DAY OF THE YEAR\n");
  text_puts(f, "\n");
  text_puts(f,
            "==================================================="
            "===================\n");
  return text_puts(f, "\n");
}

int write_group_header(TextFile* f, char drive, const std::string& group,
                       const std::string& user) {
  unsigned char d = static_cast<unsigned char>(drive);
  if (d <= ' ' || d == 0x7F || !listable_group(group) || !listable_user(user))
    return -1;
  text_printf(f, "DRIVE--%c GROUP--%s USER--%s\n", drive, group.c_str(),
              user.c_str());
  text_puts(f, "NAME                          SIZE\n");
  return text_puts(f,
                   "                                 UPDATER REV  DATE   "
                   "TIME      SECOND\n");
}

int write_drawing(TextFile* f, const ListedDrawing& d) {
  if (!listable_drawing(d.name) || !fits(d.updater, kIdWidth, false) ||
      !fits(d.second_id, kIdWidth, false) || d.date < 0 || d.date > kMaxDate ||
      d.size < 0)
    return -1;
  // "%-21s %12lld\n%33s%-6s 0000 %6d T00:00    %-6s\n", laid out by hand:
  // a list of many drawings is written faster than printf parses formats.
  // The stand-in keeps no revisions nor times of day: 0000 and T00:00.
  char line[128];
  char* p = line;
  p = padded(p, d.name, kNameWidth);
  *p++ = ' ';
  p = right_aligned(p, d.size, 12);
  *p++ = '\n';
  std::memset(p, ' ', 33);
  p += 33;
  p = padded(p, d.updater, kIdWidth);
  std::memcpy(p, " 0000 ", 6);
  p += 6;
  p = right_aligned(p, d.date, 6);
  std::memcpy(p, " T00:00    ", 11);
  p += 11;
  p = padded(p, d.second_id, kIdWidth);
  *p++ = '\n';
  return text_write(f, line, static_cast<size_t>(p - line));
}

int write_group_end(TextFile* f) { return text_puts(f, "\n"); }

int write_list_end(TextFile* f) {
  return text_puts(f, "*** END OF LIST ***\n");
}

NewFile open_list_file(const char* dos_path, const std::string& source,
                       ListFile* out) {
  // The work root may be shared: whatever stands there under the list's
  // name is not this run's list, and must neither be written through nor
  // taken for one.
  out->dos_path = dos_path;
  NewFile created =
      text_create_exclusive(dos_path, FileMode::kOwnerOnly, &out->f);
  if (created != NewFile::kCreated) return created;
  out->rc = write_list_header(out->f, source);
  return NewFile::kCreated;
}

int write_listed_group(ListFile* list, const ListedGroup& group) {
  int& rc = list->rc;
  if (rc == 0) rc = write_group_header(list->f, group.drive, group.group,
                                       group.user);
  for (size_t i = 0; i < group.drawings.size() && rc == 0; ++i)
    rc = write_drawing(list->f, group.drawings[i]);
  if (rc == 0) rc = write_group_end(list->f);
  return rc;
}

NewFile close_list_file(ListFile* list, bool complete) {
  int rc = complete ? list->rc : -1;
  if (rc == 0) rc = write_list_end(list->f);
  if (text_close(list->f) != 0) rc = -1;
  list->f = nullptr;
  if (rc == 0) return NewFile::kCreated;
  // Half a list would be read as a whole one, and a run would copy part of
  // the location and call it done: no list at all makes the copy step fail.
  if (remove_host_file(host_path_exact_name(list->dos_path.c_str())) != 0)
    note("cannot remove the incomplete list %s", list->dos_path.c_str());
  return NewFile::kFailed;
}

NewFile write_list_file(const char* dos_path, const std::string& source,
                        const std::vector<ListedGroup>& groups) {
  ListFile list;
  NewFile created = open_list_file(dos_path, source, &list);
  if (created != NewFile::kCreated) return created;
  for (const ListedGroup& g : groups)
    if (write_listed_group(&list, g) != 0) break;
  return close_list_file(&list, true);
}
