#include "companions/list_writer.h"

#include <cinttypes>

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
  text_printf(f, "%-21s %12" PRId64 "\n", d.name.c_str(), d.size);
  // The stand-in keeps no revisions nor times of day: 0000 and T00:00.
  return text_printf(f, "%33s%-6s %04d %6" PRId32 " T%02d:%02d    %-6s\n", "",
                     d.updater.c_str(), 0, d.date, 0, 0, d.second_id.c_str());
}

int write_group_end(TextFile* f) { return text_puts(f, "\n"); }

int write_list_end(TextFile* f) {
  return text_puts(f, "*** END OF LIST ***\n");
}

NewFile write_list_file(const char* dos_path, const std::string& source,
                        const std::vector<ListedGroup>& groups) {
  // The work root may be shared: whatever stands there under the list's
  // name is not this run's list, and must neither be written through nor
  // taken for one.
  TextFile* f = nullptr;
  NewFile created = text_create_exclusive(dos_path, FileMode::kOwnerOnly, &f);
  if (created != NewFile::kCreated) return created;
  int rc = write_list_header(f, source);
  for (size_t g = 0; g < groups.size() && rc == 0; ++g) {
    const ListedGroup& group = groups[g];
    rc = write_group_header(f, group.drive, group.group, group.user);
    for (size_t i = 0; i < group.drawings.size() && rc == 0; ++i)
      rc = write_drawing(f, group.drawings[i]);
    if (rc == 0) rc = write_group_end(f);
  }
  if (rc == 0) rc = write_list_end(f);
  if (text_close(f) != 0) rc = -1;
  // Half a list would be read as a whole one, and a run would copy part of
  // the location and call it done: no list at all makes the copy step fail.
  if (rc == 0) return NewFile::kCreated;
  if (remove_host_file(host_path_exact_name(dos_path)) != 0)
    note("cannot remove the incomplete list %s", dos_path);
  return NewFile::kFailed;
}
