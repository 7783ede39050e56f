#ifndef BRELLAX_COMPANIONS_DRAWING_STORE_H_
#define BRELLAX_COMPANIONS_DRAWING_STORE_H_

#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

#include "companions/store_fs.h"
#include "platform/file_lock.h"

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

// An entry of a store folder.
struct StoreEntry {
  std::string name;  // code page 932
  std::string host;  // as the host's file system holds it
  EntryKind kind = EntryKind::kOther;  // a link is a link, never followed
  int look_error = 0;  // as FolderEntry, with looks
  int64_t size = 0;
  int64_t mtime = 0;
};

// The case keys (sjis_case_key) of the names a copier's request can look
// up. A folder or an index read for the request keeps only the entries of
// those keys, since no other is ever looked at: a request names 25
// drawings of a folder that may hold tens of thousands, and is read again
// for every request.
using NameKeys = std::unordered_set<std::string>;

// The entries of an open store folder whose names have a code page 932
// form, sorted by those names (so both hosts list in one order), each
// looked at once (read_folder); the host names of the others go to
// *unlisted when it is given. With only, just the entries of those keys
// and every '$' name (the index, copies in progress). 0, or -1 when the
// folder cannot be read.
int list_store_folder(const StoreFolder& dir, bool looks,
                      std::vector<StoreEntry>* out,
                      std::vector<std::string>* unlisted,
                      const NameKeys* only = nullptr);

// The folder of parent that a code page 932 name stands for: the exact
// name first, else the first in byte order that differs only in case
// (names reach the stand-ins upper-cased or not). As open_subfolder; a
// name with no host form is kMissing.
[[nodiscard]] FolderOpen open_named_subfolder(const StoreFolder& parent,
                                              const std::string& name,
                                              StoreFolder* out);

// A file written aside in a user folder that other copiers and other
// users may share, then renamed into place: its name is this process's
// own ("$DZ<process id>-<n>.TMP", never listed as a drawing), and it is
// made new, never through a link, so no one else's file is ever written.
struct AsideFile {
  std::string name;  // host name in its folder
  StoreFile file;
};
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
// The host name of a user folder's index: kIndexName in any case of its
// letters, as every store name is found ("$index.txt"; of several, the
// first in byte order), kIndexName itself when there is none. The exact
// name is tried first; a caller that has just listed the folder gives its
// entries, so that it is not read again to find another.
std::string index_name(const StoreFolder& user_dir,
                       const std::vector<StoreEntry>* listed);
// Reads the index of a user folder; a missing index is an empty one.
// 0, or -1 when it exists and cannot be read (or is not a regular file:
// an index that is a link is never read, nor rewritten).
// *perm, when given, gets the index's permission bits (left as it is
// when there is none). With only, just the lines of names of those keys,
// in their order (an index read to be rewritten is read whole).
[[nodiscard]] int read_index(const StoreFolder& user_dir,
                             std::vector<IndexEntry>* out,
                             const std::vector<StoreEntry>* listed = nullptr,
                             unsigned* perm = nullptr,
                             const NameKeys* only = nullptr);
// Replaces the index of a user folder in one step, durably, under the
// name it has there, as readable as the one it replaces (a first one:
// first_perm, 0 for a new file's usual bits): 0, or -1. Callers that read,
// change and write it hold lock_index meanwhile.
[[nodiscard]] int write_index(const StoreFolder& user_dir,
                              const std::vector<IndexEntry>& entries,
                              unsigned first_perm = 0);
// The new index written aside in the folder, not yet flushed nor in
// place (a copier puts it there with its copies): 0, or -1 with nothing
// left aside.
[[nodiscard]] int write_index_aside(const StoreFolder& user_dir,
                                    const std::vector<IndexEntry>& entries,
                                    unsigned first_perm, AsideFile* aside);
// The same for a folder named by its host path (links followed).
[[nodiscard]] int read_index(const std::string& user_dir,
                             std::vector<IndexEntry>* out,
                             const std::vector<StoreEntry>* listed = nullptr);
[[nodiscard]] int write_index(const std::string& user_dir,
                              const std::vector<IndexEntry>& entries);
// Takes the lock of a user directory's index, so that two copiers into one
// directory never lose each other's lines: as lock_directory, waiting up
// to kIndexLockWaitMs (an update holds it for one read and one write). The
// lock file "$INDEX.LCK" stays in the directory, owner-only.
extern const int kIndexLockWaitMs;
[[nodiscard]] LockResult lock_index(const std::string& user_dir,
                                    DirectoryLock* lock, std::string* why);

// 0, or -1 when no such file can be made in dir.
[[nodiscard]] int create_aside(const StoreFolder& dir, AsideFile* out);
// Closes and removes it: a copy that is not wanted after all.
void discard_aside(const StoreFolder& dir, AsideFile* f);
// The process id in an aside file's name, or 0 for any other name.
unsigned long aside_owner(const std::string& host_name);
// Removes the aside files among entries of dir that this process's user
// left behind in a process that no longer runs (a copier killed in the
// middle of a copy); others' are left alone.
void remove_stale_asides(const StoreFolder& dir,
                         const std::vector<StoreEntry>& entries);

#endif  // BRELLAX_COMPANIONS_DRAWING_STORE_H_
