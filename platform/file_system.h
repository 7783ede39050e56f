#ifndef BRELLAX_PLATFORM_FILE_SYSTEM_H_
#define BRELLAX_PLATFORM_FILE_SYSTEM_H_

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// What a removal found. Not there is no failure: a temporary file of an
// earlier run may or may not be left.
enum class RemoveResult { kRemoved, kNothingThere, kFailed };

// The rest works on host paths (from host_path()).

enum class FileMode {
  kShared,     // the host's usual permissions (a report the user asked for)
  kOwnerOnly,  // owner read/write only: request files carry the ID password
};

// Opens a file the user named, binary, for reading, wherever it leads (as
// text_open_named). nullptr on failure.
FILE* open_named_host_file(const char* host);
// Creates or truncates the file, binary, for writing, with the
// permissions of mode, never through a symbolic link, never a FIFO (a
// device such as /dev/null is written as on DOS). POSIX: an old file of
// another user's, or one with other names (hard links), is refused.
// nullptr on failure.
FILE* create_host_file(const char* host, FileMode mode);
// For reading a temporary file a companion of this run wrote (as
// text_open_own_host): nullptr with *reason, left empty when no file of
// that name is there.
FILE* open_own_host_file(const char* host, std::string* reason);
// What a creation of a file that must not be there yet gave.
enum class NewFile {
  kCreated,
  kNameTaken,  // by anything at all: a file, a directory, a FIFO, a
               // symbolic link, even a dangling one
  kFailed,
};
// Binary, for writing, as text_create_exclusive.
[[nodiscard]] NewFile open_new_host_file(const char* host, FileMode mode,
                                         FILE** out);
// Binary, for reading, as text_open_host: a regular file only, never
// reached through a link. nullptr on failure.
FILE* open_regular_host_file(const char* host);
// Binary, for appending, made with the permissions of mode when missing;
// only a regular file, never reached through a link. nullptr on failure.
FILE* append_host_file(const char* host, FileMode mode);

// What follows serves the stand-in companion programs, which walk and fill
// a directory drawing store.

enum class EntryType { kOther, kFile, kDirectory };
struct DirEntry {
  std::string name;
  EntryType type = EntryType::kOther;  // symbolic links followed
  // The name has no code page 932 form (Windows: a character that code
  // page 932 lacks), so no call can name the entry: name holds it with '?'
  // for such characters, good for a message only. Such an entry cannot be
  // listed. (POSIX names are always usable as host names: false.)
  bool unconvertible = false;
};

// The entries of a directory, "." and ".." left out, sorted by name bytes.
// 0, or -1 when it cannot be read.
int list_directory(const std::string& host_dir, std::vector<DirEntry>* out);
EntryType entry_type(const std::string& host_path);
// Creates the directory if it does not exist: 0, or -1.
int make_directory(const std::string& host_dir);
// Modification time in seconds since the epoch: 0, or -1.
int file_mtime(const std::string& host_path, int64_t* seconds);
// Size in bytes: 0, or -1. (Not std::filesystem: on Windows it reads a
// narrow path in the C runtime's locale, not the ANSI code page.)
int file_size(const std::string& host_path, int64_t* bytes);
// Replaces to with from in one step: 0, or -1.
int rename_file(const std::string& from, const std::string& to);
// 0, or -1 (not there counts as a failure).
[[nodiscard]] int remove_host_file(const std::string& host_path);
// Whether two host paths name one directory (links followed), however
// they are spelt: false when either cannot be examined.
bool same_directory(const std::string& a, const std::string& b);
// Why files in a folder are not safe from other users: "" when only this
// user and root can make, remove or rename a file there. POSIX: "others
// can write it (mode 0777) and it is not sticky", "it belongs to uid 2001
// (bob)". Windows: "" (its access lists are the administrator's).
std::string shared_folder_problem(const std::string& host_dir);
// Removes a host file; *reason with RemoveResult::kFailed.
[[nodiscard]] RemoveResult remove_host_entry(const std::string& host_path,
                                             std::string* reason);

// What tells that a file changed: a copy taken while its source was being
// rewritten must not pass for a copy of it. Equal stamps of one path taken
// before and after reading it mean the same file was not written meanwhile
// (times to the file system's finest step; on POSIX the change time and
// the inode too, which also catch a file replaced by another).
struct FileStamp {
  int64_t size = 0;
  int64_t mtime = 0;         // seconds since the epoch, as file_mtime
  int64_t mtime_finer = 0;   // the rest: nanoseconds, or 100 ns ticks
  int64_t ctime = 0;         // 0 where the host keeps none
  int64_t ctime_finer = 0;
  uint64_t file_id = 0;      // inode, or the NTFS file index
  uint64_t volume = 0;
  uint64_t group = 0;        // POSIX: the owning group; Windows: 0
};
inline bool same_stamp(const FileStamp& a, const FileStamp& b) {
  return a.size == b.size && a.mtime == b.mtime &&
         a.mtime_finer == b.mtime_finer && a.ctime == b.ctime &&
         a.ctime_finer == b.ctime_finer && a.file_id == b.file_id &&
         a.volume == b.volume;
}
// Of the file at a path (links followed) or of an open file: 0, or -1.
int file_stamp(const std::string& host_path, FileStamp* out);
int open_file_stamp(FILE* fp, FileStamp* out);

// How long ago the file of a stamp last changed, in milliseconds, by the
// clock the file system takes its times from: POSIX the change time (which
// no one can set), Windows the last write time. -1 when that lies ahead
// of the clock (a clock set back, a file server's clock): it cannot tell.
int64_t stamp_age_ms(const FileStamp& s);
// Waits this long (a poll between looks at a file or a lock).
void pause_ms(int ms);

// Flushes what was written to fp to the disk (and fp's buffer first), so
// that a file renamed into place after it is whole after a crash: 0, or -1.
int sync_open_file(FILE* fp);
// Sets the modification (and access) time of an open file (call it after
// the last write) to seconds and finer, the rest in the unit of
// FileStamp::mtime_finer (nanoseconds, or 100 ns ticks), kept to the file
// system's finest step: the file itself, never what its name points at by
// then. A copy given its source's stamp keeps the fraction of a second too.
int set_open_file_mtime(FILE* fp, int64_t seconds, int64_t finer = 0);
// Makes the entries of a directory (a rename into it) durable: 0, or -1.
// Windows commits them with the file; nothing to do there.
int sync_directory(const std::string& host_dir);

#endif  // BRELLAX_PLATFORM_FILE_SYSTEM_H_
