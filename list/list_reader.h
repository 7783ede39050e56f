#ifndef BRELLAX_LIST_LIST_READER_H_
#define BRELLAX_LIST_LIST_READER_H_

#include <cstdint>
#include <string>

#include "params/copy_params.h"
#include "platform/text_file.h"

enum {
  kGroupNameCap = 4,
  kUserNameCap = 7,
  kDrawingNameCap = 21,
  kUpdaterCap = 6,
};

struct GroupHeader {
  char drive = 0;
  char group[kGroupNameCap + 1] = {};
  char user[kUserNameCap + 1] = {};
};

// The copy step reads every entry into one record: a field that a read
// cannot fill keeps the previous entry's value.
struct ListEntry {
  char name[kDrawingNameCap + 1] = {};
  char updater[kUpdaterCap + 1] = {};
  int32_t date = 0;
};

struct ListReader {
  TextFile* file = nullptr;
  // Entries are read from the bytes in the file's buffer where they are
  // whole there, else from the file; both give the same, and tests turn
  // this off to compare the two.
  bool in_place = true;
  // The buffered bytes entries are read from in place, and how many of
  // them are taken: handed back to the file before its next other read.
  const char* window = nullptr;
  size_t window_len = 0, window_taken = 0;
  std::string path;  // host path, for the lines that name it
};

// Opens the list file $vadozaz.tmp in the root of the work drive (or the
// current drive) and skips its eleven header lines: 0, or -1 (told on the
// standard error, the list closed) when it cannot be opened or read or ends
// before the end of its eleventh header line.
[[nodiscard]] int open_list(const CopyParams& params, ListReader* list);
// What a read of the list gives. kFailed ends the run: what the list
// does not hold whole is unknown.
enum class ListRead { kItem, kEnd, kFailed };

// kItem with the next group's header; kEnd when no group follows (the
// first word is not "DRIVE--"); kFailed (told on the standard error) when the file
// ends inside the header line (a list cut short), or when the header names a
// group longer than 4 bytes or a user longer than 7, or a name that is not one
// directory of the drive (holding a NUL, '\\', '/', ':' or ',', or "." or
// ".."). Such a name is never cut, since a cut name would point the copy at
// another location: the run ends instead.
[[nodiscard]] ListRead read_group_header(ListReader* list, GroupHeader* header);
// kItem with the next drawing; kEnd at the end of the group (a blank
// line); kFailed when the file ends inside the group, before
// its blank line: the lister died or its disk filled, and the drawings it did
// not list are unknown. An entry whose name holds a NUL byte is left out. A
// field of a delivered entry that the read cannot fill keeps its previous
// value.
[[nodiscard]] ListRead read_entry(ListReader* list, ListEntry* entry);
void close_list(ListReader* list);

#endif  // BRELLAX_LIST_LIST_READER_H_
