#ifndef BRELLAX_COMPANIONS_DRAWING_STORE_H_
#define BRELLAX_COMPANIONS_DRAWING_STORE_H_

#include <string>
#include <vector>

// The directory drawing store that the stand-in companions list and copy.
// A drive is mapped as the utility maps it (host_path("X:\\")); a group is
// a directory on the drive, a user a directory in the group, a drawing a
// regular file in the user's directory. Beside the drawings each user
// directory may hold an index file, kIndexName, that records who last
// updated each drawing; the stand-ins' own files (the index, copies in
// progress) begin with '$' and are never listed as drawings.

extern const char kIndexName[];  // "$INDEX.TXT"

struct IndexEntry {
  std::string name;       // the drawing's file name
  std::string updater;    // last updater id, at most 6 bytes
  std::string second_id;  // second id, at most 6 bytes
};

// Host directory of drive:group,user (group or user empty: the drive or the
// group directory).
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
