#ifndef BRELLAX_COMPANIONS_LIST_WRITER_H_
#define BRELLAX_COMPANIONS_LIST_WRITER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/text_file.h"

// Writes list files in the lister's fixed-width layout, the one the
// utility's list reader consumes: eleven header lines; per group a header
// line "DRIVE--X GROUP--name USER--name", two more lines, two lines per
// drawing and a blank line; a closing line that is not a group header.
// Fields are laid out so that every fixed-size read of the reader ends
// exactly where the next field begins.

struct ListedDrawing {
  std::string name;       // at most 21 bytes, padded with spaces to 21
  std::string updater;    // at most 6 bytes
  std::string second_id;  // at most 6 bytes
  int32_t date = 0;       // DateSerial, up to six digits
  int64_t size = 0;
};

struct ListedGroup {
  char drive = 'A';
  std::string group;  // at most 4 bytes
  std::string user;   // at most 7 bytes
  std::vector<ListedDrawing> drawings;
};

// Whether a name can be listed: a group (at most 4 bytes) or a user (7) as
// one word the utility can use as a directory, a drawing (21, spaces
// allowed); none empty or holding control bytes.
bool listable_group(const std::string& name);
bool listable_user(const std::string& name);
bool listable_drawing(const std::string& name);

// Streaming form, for lists too large to hold (the benchmark generator).
// Each returns 0, or -1 when a field does not fit its column.
int write_list_header(TextFile* f, const std::string& source);
int write_group_header(TextFile* f, char drive, const std::string& group,
                       const std::string& user);
int write_drawing(TextFile* f, const ListedDrawing& drawing);
int write_group_end(TextFile* f);
int write_list_end(TextFile* f);

// A list file being written group by group.
struct ListFile {
  TextFile* f = nullptr;
  std::string dos_path;
  int rc = 0;  // the first failure
};
// Makes the list new at a DOS path, never through a link (the utility
// removes an old list first), and writes its header: kNameTaken when
// something is already there under that name, which is left as it is;
// kFailed.
[[nodiscard]] NewFile open_list_file(const char* dos_path,
                                     const std::string& source, ListFile* out);
// 0, or -1 (and the list will not be kept).
int write_listed_group(ListFile* list, const ListedGroup& group);
// Ends the list when complete is true and every write went well:
// kCreated; else kFailed, and no part of a list is left.
[[nodiscard]] NewFile close_list_file(ListFile* list, bool complete);

// The whole list at a DOS path, made new and never through a link (the
// utility removes an old list first): kNameTaken when something is already
// there under that name, which is left as it is; kFailed when it cannot be
// written, and then no part of a list is left.
[[nodiscard]] NewFile write_list_file(const char* dos_path,
                                      const std::string& source,
                                      const std::vector<ListedGroup>& groups);

#endif  // BRELLAX_COMPANIONS_LIST_WRITER_H_
