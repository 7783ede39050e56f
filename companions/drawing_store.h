#ifndef BRELLAX_COMPANIONS_DRAWING_STORE_H_
#define BRELLAX_COMPANIONS_DRAWING_STORE_H_

#include <string>
#include <vector>

#include "platform/file_system.h"

// The directory drawing store that the stand-in companions list and copy.
// A drive is mapped as the utility maps it (host_path("X:\\")); a group is
// a directory on the drive, a user a directory in the group, a drawing a
// regular file in the user's directory. Beside the drawings each user
// directory may hold an index file, kIndexName, that records who last
// updated each drawing; the stand-ins' own files (the index, copies in
// progress) begin with '$' and are never listed as drawings.
//
// Names inside the stand-ins are code page 932, as the list, the request
// and the index carry them; the host's names (UTF-8 on POSIX) appear only
// where a directory is read or a path is built.

extern const char kIndexName[];  // "$INDEX.TXT"

// An entry of a store directory.
struct StoreEntry {
  std::string name;  // code page 932
  std::string host;  // as the host's file system holds it
  EntryType type = EntryType::kOther;
};

// The entries of a host directory whose names have a code page 932 form,
// sorted by those names (so both hosts list in one order); the host names
// of the others go to *unlisted when it is given. 0, or -1 when the
// directory cannot be read.
int list_store_directory(const std::string& host_dir,
                         std::vector<StoreEntry>* out,
                         std::vector<std::string>* unlisted);

// The index is a store file like the list: code page 932, CR LF.
struct IndexEntry {
  std::string name;       // the drawing's name, code page 932
  std::string updater;    // last updater id, at most 6 bytes
  std::string second_id;  // second id, at most 6 bytes
};

// Host directory of drive:group,user, the names in code page 932 (group or
// user empty: the drive or the group directory).
std::string location_dir(char drive, const std::string& group,
                         const std::string& user);
// Reads the index of a user directory; a missing index is an empty one.
// 0, or -1 when it exists and cannot be read.
int read_index(const std::string& user_dir, std::vector<IndexEntry>* out);
// Replaces the index of a user directory in one step: 0, or -1.
int write_index(const std::string& user_dir,
                const std::vector<IndexEntry>& entries);
// The index entry for a drawing, or nullptr.
const IndexEntry* find_index_entry(const std::vector<IndexEntry>& entries,
                                   const std::string& name);

#endif  // BRELLAX_COMPANIONS_DRAWING_STORE_H_
