#include "companions/copier.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <utility>

#include "companions/drawing_store.h"
#include "companions/entry_lookup.h"
#include "companions/index_carry.h"
#include "companions/sjis.h"
#include "platform/diagnostic.h"
#include "platform/encoding.h"
#include "platform/file_system.h"
#include "platform/os_error.h"

namespace {

// Drawings copied as one batch, at most: their sources and copies are held
// open together until they are flushed and put in place, and a request of
// 999 drawings stays within the descriptors a process has.
const size_t kOpenCopiesCap = 100;

// Where copies go: the user folder, made with its group when the first
// drawing is ready to go there (a request whose drawings are all refused
// leaves no trace), each folder entered as itself, never through a link.
struct Destination {
  bool tried = false;
  CopyOutcome failure = CopyOutcome::kCopied;  // kCopied: ready
  StoreFolder drive, group, dir;
  bool made_group = false, made_user = false;
  BatchDurability durability = BatchDurability::kEachFile;
  EntryLookup listed;  // what is there, to replace in any case
};

// A copy written aside, still open, to be flushed and put in place.
struct Pending {
  size_t result;                  // its place in the results
  std::string name, dest_name;    // code page 932: the index entry to carry
  std::string to;                 // host name it takes in the folder
  AsideFile aside;
};

struct Source {
  CopyOutcome failure = CopyOutcome::kCopied;  // kCopied: readable
  StoreFolder drive, group, dir;
  unsigned group_perm = 0700, user_perm = 0700;
  unsigned index_perm = 0;  // 0: no index, a new one gets the usual bits
  bool has_listing = false;  // listed: made only when a name needs it
  EntryLookup listed;
  std::deque<StoreEntry> looked;  // found by exact name, not listed
  IndexLookup index;
};

std::string location_text(const Location& l) {
  return std::string(1, l.drive) + ":" + l.group + "," + l.user;
}

// Enters drive, group and user of a location: kOpened, or what stopped it
// (a link where a folder belongs is told).
FolderOpen enter_location(const Location& l, StoreFolder* drive,
                          StoreFolder* group, StoreFolder* user) {
  FolderOpen rc = open_drive_folder(l.drive, drive);
  if (rc == FolderOpen::kOpened) rc = open_named_subfolder(*drive, l.group, group);
  if (rc == FolderOpen::kOpened) rc = open_named_subfolder(*group, l.user, user);
  if (rc == FolderOpen::kNotAFolder)
    note("a symbolic link or a file where a folder of %s belongs: not followed",
         location_text(l).c_str());
  return rc;
}

// The source folder's listing (of the request's names and the '$' files),
// made once, when a look-up by exact name cannot answer: false, with
// src->failure set, when the folder cannot be read.
bool list_source(const NameKeys& keys, Source* src) {
  if (src->has_listing) return true;
  src->has_listing = true;
  if (list_store_folder(src->dir, false, &src->listed.entries, nullptr,
                        &keys) != 0) {
    src->failure = CopyOutcome::kReadFailed;
    return false;
  }
  build_lookup(&src->listed);
  return true;
}

// What a name of the request stands for in the source folder, as the
// listing finds it (find_entry). A regular file under exactly that name,
// where the file system vouches for the spelling, is that entry without a
// listing: a copier runs for every 25 drawings of folders that may hold
// tens of thousands, and a request names its drawings as they are spelt
// there. nullptr: none, or the folder could not be read (src->failure).
const StoreEntry* find_source(const NameKeys& keys, const std::string& name,
                              Source* src) {
  if (!src->has_listing) {
    std::string host, back;
    EntryKind kind = EntryKind::kOther;
    // Only a name whose host form names it again: code page 932 has
    // characters of two codes, and the listing shows the host's.
    if (cp932_to_host(name, &host) == 0 && host_to_cp932(host, &back) == 0 &&
        back == name &&
        look_exactly(src->dir, host, &kind) == ExactLook::kThere &&
        kind == EntryKind::kFile) {
      StoreEntry e;
      e.name = name;
      e.host = host;
      e.kind = kind;
      src->looked.push_back(std::move(e));
      return &src->looked.back();
    }
    if (!list_source(keys, src)) return nullptr;
  }
  return find_entry(src->listed, name);
}

void open_source(const Location& from, const NameKeys& keys, Source* src) {
  switch (enter_location(from, &src->drive, &src->group, &src->dir)) {
    case FolderOpen::kOpened:
      break;
    case FolderOpen::kMissing:
      src->failure = CopyOutcome::kNoSource;
      return;
    case FolderOpen::kNotAFolder:
    case FolderOpen::kFailed:
      src->failure = CopyOutcome::kReadFailed;
      return;
  }
  // An index in another case of its name, or none, only the listing
  // tells.
  if (folder_permissions(src->group, &src->group_perm) != 0 ||
      folder_permissions(src->dir, &src->user_perm) != 0 ||
      (!entry_exists(src->dir, kIndexName) && !list_source(keys, src)) ||
      read_index(src->dir, &src->index.lines,
                 src->has_listing ? &src->listed.entries : nullptr,
                 &src->index_perm, &keys) != 0) {
    src->failure = CopyOutcome::kReadFailed;
    return;
  }
  build_index_lookup(&src->index);
}

void close_source(Source* src) {
  close_folder(&src->dir);
  close_folder(&src->group);
  close_folder(&src->drive);
}

// The folder of parent that name stands for, made (as the source's
// folder, perm) when there is none.
FolderOpen make_named_subfolder(const StoreFolder& parent,
                                const std::string& name, unsigned perm,
                                StoreFolder* out, bool* made) {
  *made = false;
  FolderOpen rc = open_named_subfolder(parent, name, out);
  if (rc != FolderOpen::kMissing) return rc;
  std::string host;
  if (cp932_to_host(name, &host) != 0) return FolderOpen::kFailed;
  return make_subfolder(parent, host, perm, out, made);
}

void prepare(const Location& to, const NameKeys& keys, const Source& src,
             Destination* dest) {
  dest->tried = true;
  dest->failure = CopyOutcome::kNoDestination;
  FolderOpen rc = open_drive_folder(to.drive, &dest->drive);
  const bool have_drive = rc == FolderOpen::kOpened;
  if (have_drive)
    rc = make_named_subfolder(dest->drive, to.group, src.group_perm,
                              &dest->group, &dest->made_group);
  if (rc == FolderOpen::kOpened)
    rc = make_named_subfolder(dest->group, to.user, src.user_perm, &dest->dir,
                              &dest->made_user);
  if (rc != FolderOpen::kOpened) {
    // Read before anything else can change it.
    const int err = last_os_error();
    // Said once, with the reason, for the drawing lines that follow.
    if (rc == FolderOpen::kNotAFolder)
      note("a symbolic link or a file where a folder of %s belongs: nothing "
           "copied there",
           location_text(to).c_str());
    else if (!have_drive && rc == FolderOpen::kMissing)
      note("no such drive: %c: (nothing copied to %s)", to.drive,
           location_text(to).c_str());
    else
      note("cannot make the folder of %s (%s): nothing copied there",
           location_text(to).c_str(), os_error_text(err).c_str());
    return;
  }
  // An index that cannot be read must not be replaced by one that lacks
  // its entries: copy nothing there. (It is read again, under its lock,
  // when the entries are carried.)
  std::vector<IndexEntry> index;
  if (list_store_folder(dest->dir, false, &dest->listed.entries, nullptr,
                        &keys) != 0 ||
      read_index(dest->dir, &index, &dest->listed.entries, nullptr, &keys) !=
          0) {
    note("cannot read the index of %s: nothing copied there",
         host_for_line(dest->dir.path).c_str());
    dest->failure = CopyOutcome::kIndexUnreadable;
    return;
  }
  build_lookup(&dest->listed);
  remove_stale_asides(dest->dir, dest->listed.entries);
  dest->durability = batch_durability(dest->dir);
  dest->failure = CopyOutcome::kCopied;
}

void close_destination(Destination* dest) {
  close_folder(&dest->dir);
  close_folder(&dest->group);
  close_folder(&dest->drive);
}

// Carries the index entries of copies into an index, each under the name
// its copy has there (a stale one dropped where the source has none):
// whether it changed.
bool carry_entries(const Source& src, const std::vector<Pending>& copies,
                   std::vector<IndexEntry>* index) {
  std::vector<CarriedEntry> carried(copies.size());
  for (size_t i = 0; i < copies.size(); ++i) {
    carried[i].name = copies[i].name;
    carried[i].dest_name = copies[i].dest_name;
    carried[i].from = find_index_line(src.index, copies[i].name);
  }
  return carry_index_entries(carried, index);
}

// The destination's index as it will be once a batch is in place, under
// its lock (another copier may have changed it since it was read, and
// neither may lose the other's lines), written aside to go to the disk
// and into place with the batch's copies. The lock is held until then.
struct IndexUpdate {
  DirectoryLock lock;
  bool ok = false;        // locked and read: the index can be updated
  bool changed = false;   // the aside holds the new index
  AsideFile aside;
};

void prepare_index(const Source& src, const Destination& dest,
                   const std::vector<Pending>& copies, IndexUpdate* ix) {
  std::string why;
  LockResult locked = lock_index(dest.dir.path, &ix->lock, &why);
  if (locked != LockResult::kHeld) {
    note("cannot lock the index of %s: %s", host_for_line(dest.dir.path).c_str(),
         locked == LockResult::kBusy ? "another copier holds it"
                                     : why.c_str());
    return;
  }
  std::vector<IndexEntry> index;
  if (read_index(dest.dir, &index) != 0) {
    note("cannot read the index of %s", host_for_line(dest.dir.path).c_str());
    return;
  }
  ix->changed = carry_entries(src, copies, &index);
  if (ix->changed &&
      write_index_aside(dest.dir, index, src.index_perm, &ix->aside) != 0) {
    note("cannot write the index of %s", host_for_line(dest.dir.path).c_str());
    return;
  }
  ix->ok = true;
}

// Where some copies of the batch did not reach their place: the index
// again, read under the lock still held, with the entries of those that
// did, put in place on its own. 0, or -1.
int redo_index(const Source& src, const Destination& dest,
               const std::vector<Pending>& placed) {
  std::vector<IndexEntry> index;
  if (read_index(dest.dir, &index) != 0) return -1;
  if (!carry_entries(src, placed, &index)) return 0;
  return write_index(dest.dir, index, src.index_perm);
}

enum class Pass { kCopied, kChanged, kReadFailed, kWriteFailed };

// Copies the source's bytes to out, at most the size it had when it was
// opened (a file that grows meanwhile, or a device swapped in, never fills
// the disk): kCopied (*copied tells how many), kReadFailed, kWriteFailed.
[[nodiscard]] Pass copy_bytes(const StoreFile& in, int64_t size,
                              const StoreFile& out, int64_t* copied) {
  static char buf[1 << 16];
  *copied = 0;
  while (*copied < size) {
    int64_t want = size - *copied;
    int64_t n = read_store_file(in, buf,
                                want < static_cast<int64_t>(sizeof buf)
                                    ? static_cast<size_t>(want)
                                    : sizeof buf);
    if (n < 0) return Pass::kReadFailed;
    if (n == 0) break;  // it shrank: the stamps tell
    if (write_store_file(out, buf, static_cast<size_t>(n)) != 0)
      return Pass::kWriteFailed;
    *copied += n;
  }
  return Pass::kCopied;
}

// Waits, before a byte of the open source is read, until its last change
// lies kSettleMs back. A file system keeps times to its clock's step (the
// kernel's tick, NTFS's timer): a change within the step of the one the
// stamp shows leaves the stamp as it was, so only a source last changed
// before its reading began can show every change made while it is read.
// The stamp is taken again after each wait: kChanged when it differs. A
// time that cannot be judged (ahead of the clock) is watched for
// kSettleMs instead.
[[nodiscard]] Pass settle(const StoreFile& in, const FileStamp& before) {
  for (bool watched = false;;) {
    int64_t age = stamp_age_ms(before);
    if (age >= kSettleMs || (age < 0 && watched)) return Pass::kCopied;
    pause_ms(age < 0 ? kSettleMs : static_cast<int>(kSettleMs - age));
    FileStamp now;
    if (restamp_store_file(in, &now) != 0 || !same_stamp(before, now))
      return Pass::kChanged;
    watched = true;
  }
}

// Whether the open source, settled before it was read, is still the file
// whose stamp was taken then (the same size and times), with every byte
// of that size read.
bool held_still(const StoreFile& in, const FileStamp& before, int64_t copied) {
  FileStamp now;
  return copied == before.size && restamp_store_file(in, &now) == 0 &&
         same_stamp(before, now);
}

// A source drawing opened to be copied, with its stamp and permission
// bits as it was opened. Its first bytes are asked for at once, so that
// the disk reads the drawings of a batch together rather than one after
// the other.
struct Opened {
  FileOpen rc = FileOpen::kFailed;
  int os_error = 0;  // why it did not open: the batch opens others after it
  StoreFile file;
  FileStamp before;
  unsigned perm = 0;
};

void open_drawing(const Source& src, const StoreEntry& drawing, Opened* in) {
  in->rc = open_store_file(src.dir, drawing.host, &in->file, &in->before,
                           &in->perm);
  in->os_error = in->rc == FileOpen::kOpened ? 0 : last_os_error();
  if (in->rc == FileOpen::kOpened) start_read_ahead(in->file);
}

// One copy of the opened source, written aside in the destination and kept
// open in *out, when the source had settled and did not change while it
// was read: the same file, the same size and times, every byte of it
// read. The source is closed.
Pass copy_pass(const Source& src, const StoreEntry& drawing,
               const Destination& dest, int pass, CopyPassHook pass_hook,
               Opened* in, AsideFile* out, int* os_error) {
  switch (in->rc) {
    case FileOpen::kOpened:
      break;
    case FileOpen::kNotAFile:
      note("%s is not a regular file (a symbolic link, a FIFO or a "
           "device): not followed, not copied",
           host_for_line(src.dir.path + "/" + drawing.host).c_str());
      return Pass::kReadFailed;
    default:
      *os_error = in->os_error;
      return Pass::kReadFailed;
  }
  Pass settled = settle(in->file, in->before);
  if (settled != Pass::kCopied) {
    (void)close_store_file(&in->file);
    return settled;
  }
  if (create_aside(dest.dir, out) != 0) {
    *os_error = last_os_error();
    (void)close_store_file(&in->file);
    return Pass::kWriteFailed;
  }
  int64_t copied = 0;
  Pass rc = copy_bytes(in->file, in->before.size, out->file, &copied);
  if (rc != Pass::kCopied) *os_error = last_os_error();
  done_reading(&in->file);
  if (pass_hook != nullptr) pass_hook(in->file.path, pass);
  if (rc == Pass::kCopied && !held_still(in->file, in->before, copied))
    rc = Pass::kChanged;
  (void)close_store_file(&in->file);
  // The time and the permission bits on the open copy: its name may have
  // been taken over by now in a folder others write, and what it names is
  // not to be touched. A copy is never more readable than its source.
  if (rc == Pass::kCopied &&
      finish_store_file(out->file, in->before, in->perm) != 0) {
    *os_error = last_os_error();
    rc = Pass::kWriteFailed;
  }
  if (rc != Pass::kCopied) {
    discard_aside(dest.dir, out);
    return rc;
  }
  // Written back as the next ones are copied, unless the file system's
  // one flush writes the whole batch back in a pass.
  if (dest.durability != BatchDurability::kWholeFileSystem)
    start_write_back(out->file);
  return Pass::kCopied;
}

// A drawing of the request to copy, once every check before the copy
// itself has passed.
struct Job {
  size_t result;
  const StoreEntry* drawing;
  Opened in;
};

CopyOutcome copy_one(const Source& src, Job* job, Destination* dest,
                     CopyPassHook pass_hook, std::vector<Pending>* pending,
                     int* os_error) {
  const StoreEntry& drawing = *job->drawing;
  const std::string& name = drawing.name;
  // A drawing already there under another case is the same drawing to
  // DOS: replace it rather than leave two.
  const StoreEntry* there = find_drawing(dest->listed, name);
  Pending p;
  p.result = job->result;
  p.name = name;
  p.dest_name = there != nullptr ? there->name : name;
  p.to = there != nullptr ? there->host : drawing.host;
  for (int pass = 0; pass < kCopyTries; ++pass) {
    if (pass > 0) open_drawing(src, drawing, &job->in);
    switch (copy_pass(src, drawing, *dest, pass, pass_hook, &job->in,
                      &p.aside, os_error)) {
      case Pass::kCopied:
        if (there == nullptr) {
          // Found by a later drawing of the request in another case.
          StoreEntry placed;
          placed.name = name;
          placed.host = drawing.host;
          placed.kind = EntryKind::kFile;
          add_entry(std::move(placed), &dest->listed);
        }
        pending->push_back(std::move(p));
        return CopyOutcome::kCopied;
      case Pass::kChanged:
        continue;
      case Pass::kReadFailed:
        return CopyOutcome::kReadFailed;
      case Pass::kWriteFailed:
        return CopyOutcome::kWriteFailed;
    }
  }
  note("%s changed while it was being copied, %d times: not copied",
       host_for_line(src.dir.path + "/" + drawing.host).c_str(), kCopyTries);
  return CopyOutcome::kKeptChanging;
}

// Waits until a file written aside is on the disk, or written out for the
// folder's flush to take there, and closes it: nothing to wait for when
// the file system was flushed as a whole and said so; else on the
// descriptor that wrote it, where a failed write-back is told. 0, or -1.
int flush_aside(AsideFile* aside, BatchDurability how) {
  bool ok = true;
  if (how == BatchDurability::kFolderFlush)
    ok = write_out_store_file(aside->file) == 0;
  else if (how == BatchDurability::kEachFile)
    ok = flush_store_file(aside->file) == 0;
  if (close_store_file(&aside->file) != 0) ok = false;
  return ok ? 0 : -1;
}

void not_copied(const Destination& dest, Pending* p, const char* why,
                std::vector<DrawingResult>* results) {
  note("%s %s", why, host_for_line(p->aside.file.path).c_str());
  discard_aside(dest.dir, &p->aside);
  (*results)[p->result].outcome = CopyOutcome::kWriteFailed;
}

// Makes the copies of a batch durable and puts them in place with the
// index, before any is reported: every copy and the new index on the disk
// first (written out each on its descriptor where a journal takes them
// to the disk with the folder's flush, else the file system flushed at
// once where that tells every failure, else each file on its own), then
// each renamed over its name, then each folder flushed once (the user
// folder; the group and drive folders when they were made for it). A copy
// whose write-out, flush, close or rename fails is not copied.
void commit_batch(const Source& src, Destination* dest,
                  std::vector<Pending>* pending,
                  std::vector<DrawingResult>* results) {
  if (pending->empty()) return;
  IndexUpdate ix;
  prepare_index(src, *dest, *pending, &ix);
  const size_t batch = pending->size();
  // Every copy on the disk, or written out, before the first rename: no
  // name may stand on a copy that a crash can cut short.
  BatchDurability how = dest->durability;
  if (how == BatchDurability::kWholeFileSystem &&
      sync_whole_file_system(dest->dir) != FileSystemSync::kSynced)
    how = BatchDurability::kEachFile;
  std::vector<Pending> flushed, placed;
  for (Pending& p : *pending) {
    if (flush_aside(&p.aside, how) == 0)
      flushed.push_back(std::move(p));
    else
      not_copied(*dest, &p, "cannot write the copy to the disk:", results);
  }
  pending->clear();
  if (ix.changed && flush_aside(&ix.aside, how) != 0) ix.ok = false;
  for (Pending& p : flushed) {
    if (rename_in_folder(dest->dir, p.aside.name, p.to) == 0)
      placed.push_back(std::move(p));
    else
      not_copied(*dest, &p, "cannot put the copy in place:", results);
  }
  // The new index goes in place with the copies, in the same flush of the
  // folder; one that names a copy that is not there would lie about it,
  // and is made again below from those that are.
  bool redo = false;
  if (ix.changed) {
    redo = !ix.ok || placed.size() != batch ||
           rename_in_folder(dest->dir, ix.aside.name,
                            index_name(dest->dir, &dest->listed.entries)) != 0;
    if (redo) discard_aside(dest->dir, &ix.aside);
  }
  bool durable = placed.empty() || sync_folder(dest->dir) == 0;
  if (durable && dest->made_user) durable = sync_folder(dest->group) == 0;
  if (durable && dest->made_group) durable = sync_folder(dest->drive) == 0;
  if (!durable) {
    note("cannot flush the directory %s to the disk",
         host_for_line(dest->dir.path).c_str());
    for (const Pending& p : placed)
      (*results)[p.result].outcome = CopyOutcome::kWriteFailed;
    placed.clear();
  } else {
    dest->made_user = dest->made_group = false;
  }
  if (redo) {
    ix.ok = redo_index(src, *dest, placed) == 0;
    if (!ix.ok)
      note("cannot update the index of %s",
           host_for_line(dest->dir.path).c_str());
  }
  if (!ix.ok)
    for (const Pending& p : placed)
      (*results)[p.result].outcome = CopyOutcome::kIndexFailed;
  unlock_directory(&ix.lock);
}

// The drawing names a request can look up in its folders, both readings of
// each (with its spaces back, and with the substitute characters as they
// are), as case keys: a drawing there in another case is found by them.
NameKeys request_keys(const CopyRequest& request) {
  NameKeys keys;
  for (const RequestedDrawing& drawing : request.drawings) {
    if (drawing.too_long) continue;
    char name[kRequestNameCap + 1];
    for (bool inner : {true, false}) {
      drawing_file_name(drawing.item, request.space_char, inner, name);
      keys.insert(sjis_case_key(name));
    }
  }
  return keys;
}

// What becomes of a requested drawing before its copy: kCopied with
// *found set when it is to be copied, else why not.
CopyOutcome check_requested(const CopyRequest& request, const NameKeys& keys,
                            const RequestedDrawing& drawing, Source* src,
                            Destination* dest, DrawingResult* result,
                            const StoreEntry** found) {
  *found = nullptr;
  std::strcpy(result->name, drawing.item);
  if (drawing.too_long) return CopyOutcome::kTooLong;
  char name[kRequestNameCap + 1], literal[kRequestNameCap + 1];
  drawing_file_name(drawing.item, request.space_char, true, name);
  drawing_file_name(drawing.item, request.space_char, false, literal);
  if (name[0] != '\0') std::strcpy(result->name, name);
  if (!is_safe_drawing_name(name) || !is_safe_drawing_name(literal))
    return CopyOutcome::kBadName;
  if (src->failure != CopyOutcome::kCopied) return src->failure;
  // The name with its spaces back, else with the substitute characters
  // inside it taken as they are. When both are there the request could
  // mean either: copying one would pass the other off as copied.
  const StoreEntry* e = find_source(keys, name, src);
  const StoreEntry* as_is =
      std::strcmp(name, literal) == 0 ? e : find_source(keys, literal, src);
  if (src->failure != CopyOutcome::kCopied) return src->failure;
  if (e != nullptr && as_is != nullptr && e->host != as_is->host) {
    note("%s names both %s and %s of %s: neither is copied (choose a DM= "
         "character no drawing name holds)",
         drawing.item, e->name.c_str(), as_is->name.c_str(),
         request.from_item);
    return CopyOutcome::kAmbiguous;
  }
  if (e == nullptr) e = as_is;
  if (e == nullptr) return CopyOutcome::kNotFound;
  std::strcpy(result->name, e->name.c_str());
  if (!dest->tried) prepare(request.to, keys, *src, dest);
  if (dest->failure != CopyOutcome::kCopied) return dest->failure;
  *found = e;
  return CopyOutcome::kCopied;
}

}  // namespace

int copy_drawings(const CopyRequest& request, CopyPassHook pass_hook,
                  std::vector<DrawingResult>* results) {
  results->clear();
  const NameKeys keys = request_keys(request);
  Source src;
  open_source(request.from, keys, &src);
  Destination dest;
  std::vector<Job> jobs;
  for (const RequestedDrawing& drawing : request.drawings) {
    DrawingResult result;
    const StoreEntry* found;
    result.outcome =
        check_requested(request, keys, drawing, &src, &dest, &result, &found);
    if (found != nullptr) jobs.push_back({results->size(), found, Opened()});
    results->push_back(result);
  }
  // A batch at a time: its sources opened (and their reading started)
  // together, copied, and made durable together.
  std::vector<Pending> pending;
  for (size_t first = 0; first < jobs.size(); first += kOpenCopiesCap) {
    size_t end = std::min(jobs.size(), first + kOpenCopiesCap);
    for (size_t i = first; i < end; ++i)
      open_drawing(src, *jobs[i].drawing, &jobs[i].in);
    for (size_t i = first; i < end; ++i) {
      DrawingResult& r = (*results)[jobs[i].result];
      r.outcome = copy_one(src, &jobs[i], &dest, pass_hook, &pending,
                           &r.os_error);
    }
    commit_batch(src, &dest, &pending, results);
  }
  close_destination(&dest);
  close_source(&src);
  int failed = 0;
  for (const DrawingResult& r : *results)
    if (r.outcome != CopyOutcome::kCopied) ++failed;
  return failed;
}

void refuse_all(const CopyRequest& request,
                std::vector<DrawingResult>* results) {
  results->clear();
  for (const RequestedDrawing& drawing : request.drawings) {
    DrawingResult result;
    std::strcpy(result.name, drawing.item);
    result.outcome = CopyOutcome::kBadRequest;
    results->push_back(result);
  }
}
