#ifndef BRELLAX_COMPANIONS_DRAWING_STORE_H_
#define BRELLAX_COMPANIONS_DRAWING_STORE_H_

#include <cstdio>
#include <string>
#include <vector>

#include "platform/file_lock.h"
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
// 0, or -1 when it exists and cannot be read (or is not a regular file:
// an index reached through a link is never read, nor rewritten). The
// index is found as every store name is, without regard to the case of
// its letters ("$index.txt"); a caller that has just listed the directory
// gives its entries, so that it is not read again to find one.
int read_index(const std::string& user_dir, std::vector<IndexEntry>* out,
               const std::vector<StoreEntry>* listed = nullptr);
// Replaces the index of a user directory in one step, under the name it
// has there (kIndexName when there is none): 0, or -1. Callers that read,
// change and write it hold lock_index meanwhile.
int write_index(const std::string& user_dir,
                const std::vector<IndexEntry>& entries);
// Takes the lock of a user directory's index, so that two copiers into one
// directory never lose each other's lines: as lock_directory, waiting up
// to kIndexLockWaitMs (an update holds it for one read and one write). The
// lock file "$INDEX.LCK" stays in the directory, owner-only.
extern const int kIndexLockWaitMs;
[[nodiscard]] LockResult lock_index(const std::string& user_dir,
                                    DirectoryLock* lock, std::string* why);
// The index entry for a drawing, or nullptr.
const IndexEntry* find_index_entry(const std::vector<IndexEntry>& entries,
                                   const std::string& name);

// A file written aside in a user directory that other copiers and other
// users may share, then renamed into place: its name is this process's
// own ("$DZ<process id>-<n>.TMP", never listed as a drawing), and it is
// made new, never through a link, so no one else's file is ever written.
struct AsideFile {
  std::string path;
  FILE* fp = nullptr;
};
// 0, or -1 when no such file can be made in dir.
int create_aside(const std::string& dir, AsideFile* out);
// Flushes the file to the disk, closes it and renames it over `to` (a link
// of that name is replaced, never written through): 0; -1 with the aside
// file removed. The rename is durable once sync_directory(dir) has been
// done after it; a caller putting several files in place does that once.
int put_in_place(AsideFile* f, const std::string& to);
// Closes and removes it: a copy that is not wanted after all.
void discard_aside(AsideFile* f);

#endif  // BRELLAX_COMPANIONS_DRAWING_STORE_H_
