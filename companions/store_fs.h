#ifndef BRELLAX_COMPANIONS_STORE_FS_H_
#define BRELLAX_COMPANIONS_STORE_FS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_system.h"

// What the stand-ins ask of the host's file system, below the drive of a
// drawing store that other users write: a folder is entered only when it
// is a folder itself (never through a link planted in its place), a file
// is read or made only as itself, and each entry is looked at once.
// POSIX works on open folders (openat and friends), so that a folder
// swapped for a link after it was checked is never followed; Windows
// refuses reparse points by path. store_fs_posix.cc, store_fs_win32.cc.

// A folder of the store, open.
struct StoreFolder {
  std::string path;      // host path: messages, and the Windows calls
  intptr_t handle = -1;  // POSIX: its descriptor
};

enum class FolderOpen {
  kOpened,
  kMissing,     // nothing of that name
  kNotAFolder,  // a link (to anything), or a file
  kFailed,      // there, but it cannot be opened; errno-like reason told
};

// The drive's own folder, host_path("X:\\"): the one entry that may be a
// link (a drive mapped onto a folder elsewhere).
[[nodiscard]] FolderOpen open_drive_folder(char drive, StoreFolder* out);
// A folder at a host path, links followed (the caller named it).
[[nodiscard]] FolderOpen open_folder_at(const std::string& host,
                                        StoreFolder* out);
// An entry of parent that is a folder itself.
[[nodiscard]] FolderOpen open_subfolder(const StoreFolder& parent,
                                        const std::string& host_name,
                                        StoreFolder* out);
// As open_subfolder, making it first when it is missing, with the
// permission bits perm (at most 0777, narrowed by the umask); *made says
// whether it was made.
[[nodiscard]] FolderOpen make_subfolder(const StoreFolder& parent,
                                        const std::string& host_name,
                                        unsigned perm, StoreFolder* out,
                                        bool* made);
void close_folder(StoreFolder* f);
// The permission bits (0777 at most) of an open folder: 0, or -1.
// Windows has none to give: 0755.
[[nodiscard]] int folder_permissions(const StoreFolder& f, unsigned* perm);
// Makes the folder's entries (renames into it, folders made in it)
// durable: 0, or -1. Windows commits them with the files.
[[nodiscard]] int sync_folder(const StoreFolder& f);

enum class EntryKind { kFile, kFolder, kLink, kOther };

struct FolderEntry {
  std::string host;  // the name as the host's file system holds it
  // No code page 932 form on Windows (see DirEntry): no call can name it.
  bool unconvertible = false;
  EntryKind kind = EntryKind::kOther;
  // With looks, for each kFile whose name does not begin with '$': what
  // one look (lstat) at it found. A file that cannot be looked at keeps
  // kFile with look_error set.
  int look_error = 0;  // 0, or the errno of the failed look
  int64_t size = 0;
  int64_t mtime = 0;   // seconds since the epoch
};

// The entries of an open folder, "." and ".." left out, in the order the
// folder gives them; the kind from the folder itself where the file system
// keeps it (one look more where it does not). 0, or -1 (errno kept) when
// the folder cannot be read whole.
[[nodiscard]] int read_folder(const StoreFolder& f, bool looks,
                              std::vector<FolderEntry>* out);
// What the last call that failed found, for a message: errno's text
// (Windows: the error code).
std::string last_error_text();
// What a failed look of read_folder found.
std::string look_error_text(int look_error);

// A regular file of a store folder, open.
struct StoreFile {
  std::string path;      // host path, for messages
  intptr_t handle = -1;  // descriptor, or HANDLE
};

enum class FileOpen { kOpened, kMissing, kNotAFile, kFailed };

// Opens a drawing to read it: only a regular file, itself (a link is
// refused, a FIFO never waited on), with its stamp and its permission
// bits (0777 at most; Windows 0644) taken on the open file.
[[nodiscard]] FileOpen open_store_file(const StoreFolder& dir,
                                       const std::string& host_name,
                                       StoreFile* out, FileStamp* stamp,
                                       unsigned* perm);
// Asks the disk for the file's first bytes without waiting for them, so
// that several files are read at once (Linux posix_fadvise WILLNEED).
void start_read_ahead(const StoreFile& f);
// Up to n bytes: how many (0 at the end), or -1. An interrupted read is
// read again.
[[nodiscard]] int64_t read_store_file(const StoreFile& f, char* buf,
                                      size_t n);
// Called when every byte wanted has been read. POSIX keeps the file open,
// to look at it again; Windows closes it, since a save cannot rename a new
// file over the name of a file held open there (Wine refuses it).
void done_reading(StoreFile* f);
// The stamp of the file read, looked at again after its bytes: on POSIX
// the open file (a save that replaced it changed its change time when it
// took its name away); Windows keeps no such time and asks the name.
[[nodiscard]] int restamp_store_file(const StoreFile& f, FileStamp* stamp);
// Closes it: 0, or -1 (for a file written, a failed close is a failed
// write).
int close_store_file(StoreFile* f);

// Makes a new file in dir under a name nothing holds (kNameTaken when
// anything does), never through a link, readable and writable by its
// owner only.
[[nodiscard]] NewFile create_store_file(const StoreFolder& dir,
                                        const std::string& host_name,
                                        StoreFile* out);
// All n bytes: 0, or -1.
[[nodiscard]] int write_store_file(const StoreFile& f, const char* buf,
                                   size_t n);
// Gives a written file its source's modification time and permission
// bits (at most 0777: never a set-user-id bit), and on POSIX the source's
// group (times.group; where it cannot be given, no group bits): 0, or -1.
[[nodiscard]] int finish_store_file(const StoreFile& f, const FileStamp& times,
                                    unsigned perm);
// Gives a written file these permission bits (at most 0777): 0, or -1.
// Windows: the folder's ACL decides, 0.
[[nodiscard]] int set_store_file_permissions(const StoreFile& f,
                                             unsigned perm);
// The bits a new file of the host's usual permissions gets (0666 narrowed
// by the umask; Windows 0644).
unsigned usual_file_permissions();
// Starts writing the file's data to the disk without waiting (Linux
// sync_file_range), so that the write-out or flush that follows waits
// less.
void start_write_back(const StoreFile& f);
// How the files of a batch written in a folder reach the disk together,
// before they are renamed into place there.
enum class BatchDurability {
  // Each file written out to the disk on the descriptor that wrote it,
  // where a failed write-back is told (write_out_store_file), then the
  // folder's flush after the renames takes them to the disk with their
  // names in one commit: a file system whose journal commits every change
  // in the order made, each commit flushing the disk's cache before it
  // counts (Linux 5.8 and later: ext3 and ext4 with a journal, XFS).
  kFolderFlush,
  // One flush of the whole file system (sync_whole_file_system), which
  // tells every failure (Linux syncfs, 5.8 and later).
  kWholeFileSystem,
  // Each file flushed on its own (flush_store_file): everywhere else.
  kEachFile,
};
[[nodiscard]] BatchDurability batch_durability(const StoreFolder& dir);
// What a flush of a whole file system gave.
enum class FileSystemSync {
  kSynced,   // and it would have told any write-back that failed on that
             // file system since dir was opened (Linux 5.8 and later)
  kFailed,
  kNotTold,  // no such call tells failures reliably here
};
// Writes everything written to the file system that holds dir to the
// disk at once (Linux syncfs), for a batch of files; unless kSynced, each
// file is flushed on its own.
[[nodiscard]] FileSystemSync sync_whole_file_system(const StoreFolder& dir);
// Waits until the file's data is on the disk: 0, or -1. A failed
// write-back is told reliably only here, on the descriptor that wrote.
[[nodiscard]] int flush_store_file(const StoreFile& f);
// Waits until the file's data has been written out to the disk, not
// until the disk holds it through a power cut (kFolderFlush: the folder's
// flush does that): 0, or -1, a failed write-back told as by
// flush_store_file. Where there is no such call, flush_store_file.
[[nodiscard]] int write_out_store_file(const StoreFile& f);

// Renames an entry of dir over another of dir (a link under `to` is
// replaced, never written through): 0, or -1.
[[nodiscard]] int rename_in_folder(const StoreFolder& dir,
                                   const std::string& from,
                                   const std::string& to);
// Removes a file of dir: 0, or -1.
[[nodiscard]] int remove_in_folder(const StoreFolder& dir,
                                   const std::string& host_name);
// Whether dir has an entry of that name, of any kind (a link not
// followed).
bool entry_exists(const StoreFolder& dir, const std::string& host_name);
// What one look finds of an entry of dir under exactly that host name,
// without reading the folder: kThere (*kind set: a link is a link) only
// when the file system vouches for the spelling. Where it folds case
// (NTFS, APFS, casefold folders) a name finds an entry of another
// spelling, whose true name only the folder's listing gives: POSIX looks
// again under the name's other ASCII case, and a name that anything
// answers to there, or one with no ASCII letter to tell by, is kUnsure;
// Windows compares the name the entry has. A failed look is kUnsure too.
enum class ExactLook { kThere, kMissing, kUnsure };
[[nodiscard]] ExactLook look_exactly(const StoreFolder& dir,
                                     const std::string& host_name,
                                     EntryKind* kind);
// Whether an entry of dir is a regular file of this process's user (not a
// link), as left by a copier of that user.
bool own_regular_file(const StoreFolder& dir, const std::string& host_name);
// Whether a process of that id runs (or cannot be told: true).
bool process_running(unsigned long pid);

#endif  // BRELLAX_COMPANIONS_STORE_FS_H_
