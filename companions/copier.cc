#include "companions/copier.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "companions/drawing_store.h"
#include "companions/sjis.h"
#include "platform/diagnostic.h"
#include "platform/file_system.h"
#include "platform/text_file.h"

namespace {

// A save in progress has quiet moments too (between emptying a drawing and
// writing it again): a copy is kept only of a source that has not changed
// for this long, watched from before it was read.
const int kSettleMs = 200;

// The user directory copies go to, made when the first drawing is ready
// to go there (a request whose drawings are all refused leaves no trace).
struct Destination {
  bool tried = false;
  CopyOutcome failure = CopyOutcome::kCopied;  // kCopied: ready
  std::string dir;
  std::vector<StoreEntry> entries;  // what is there, to replace in any case
};

// A copy put in place whose index entry is still to be carried.
struct Placed {
  size_t result;  // its place in the results
  std::string name, dest_name;
};

struct Source {
  CopyOutcome failure = CopyOutcome::kCopied;  // kCopied: readable
  std::string dir;
  std::vector<StoreEntry> entries;
  std::vector<IndexEntry> index;
};

void open_source(const Location& from, Source* src) {
  src->dir = location_dir(from.drive, from.group, from.user);
  if (entry_type(src->dir) != EntryType::kDirectory)
    src->failure = CopyOutcome::kNoSource;
  else if (list_store_directory(src->dir, &src->entries, nullptr) != 0 ||
           read_index(src->dir, &src->index, &src->entries) != 0)
    src->failure = CopyOutcome::kReadFailed;
}

void prepare(const Location& to, Destination* dest) {
  dest->tried = true;
  // The group first: the user directory's path is looked up through it.
  if (make_directory(location_dir(to.drive, to.group, "")) != 0) {
    dest->failure = CopyOutcome::kNoDestination;
    return;
  }
  dest->dir = location_dir(to.drive, to.group, to.user);
  if (make_directory(dest->dir) != 0) {
    dest->failure = CopyOutcome::kNoDestination;
    return;
  }
  // An index that cannot be read must not be replaced by one that lacks
  // its entries: copy nothing there. (It is read again, under its lock,
  // when the entries are carried.)
  std::vector<IndexEntry> index;
  if (list_store_directory(dest->dir, &dest->entries, nullptr) != 0 ||
      read_index(dest->dir, &index, &dest->entries) != 0)
    dest->failure = CopyOutcome::kIndexFailed;
}

// The source drawing a code page 932 name stands for: the exact name, else
// the first in byte order that differs only in case (names reach the copier
// upper-cased or not, and DOS never told case apart). A host name with no
// code page 932 form is no drawing a request can name.
const StoreEntry* find_drawing(const std::vector<StoreEntry>& entries,
                               const char* name) {
  for (const StoreEntry& e : entries)
    if (e.type == EntryType::kFile && e.name == name) return &e;
  for (const StoreEntry& e : entries)
    if (e.type == EntryType::kFile && e.name[0] != '$' &&
        sjis_equal_ignoring_case(e.name.c_str(), name))
      return &e;
  return nullptr;
}

// Carries the source's index entry for name into the destination's index,
// under the name the copy has there (or drops a stale one when the source
// has none). Whether the index changed.
bool carry_index_entry(const Source& src, const std::string& name,
                       const std::string& dest_name,
                       std::vector<IndexEntry>* dest_index) {
  const IndexEntry* source_entry = find_index_entry(src.index, name);
  IndexEntry carried;
  const IndexEntry* from = nullptr;
  if (source_entry != nullptr) {
    carried = *source_entry;
    carried.name = dest_name;
    from = &carried;
  }
  std::vector<IndexEntry> index;
  bool changed = false, placed = false;
  for (const IndexEntry& e : *dest_index) {
    if (e.name != dest_name && e.name != name) {
      index.push_back(e);
      continue;
    }
    changed = true;  // replaced in its place, or stale and dropped
    if (from != nullptr && !placed) index.push_back(*from);
    placed = true;
  }
  if (from != nullptr && !placed) {
    index.push_back(*from);
    changed = true;
  }
  if (changed) dest_index->swap(index);
  return changed;
}

// Carries the entries of the copies put in place, in one change of the
// index made under its lock: another copier may have changed it since it
// was read, and neither may lose the other's lines. 0, or -1.
int update_index(const Source& src, const Destination& dest,
                 const std::vector<Placed>& placed) {
  if (placed.empty()) return 0;
  DirectoryLock lock;
  std::string why;
  LockResult locked = lock_index(dest.dir, &lock, &why);
  if (locked != LockResult::kHeld)
    return fail(-1, "cannot lock the index of %s: %s",
                host_for_line(dest.dir).c_str(),
                locked == LockResult::kBusy ? "another copier holds it"
                                            : why.c_str());
  std::vector<IndexEntry> index;
  int rc = read_index(dest.dir, &index);
  bool changed = false;
  for (const Placed& p : placed)
    if (rc == 0 && carry_index_entry(src, p.name, p.dest_name, &index))
      changed = true;
  if (rc == 0 && changed) rc = write_index(dest.dir, index);
  unlock_directory(&lock);
  if (rc != 0)
    return fail(-1, "cannot update the index of %s",
                host_for_line(dest.dir).c_str());
  return 0;
}

enum class Pass { kCopied, kChanged, kReadFailed, kWriteFailed };

// Copies the bytes of in to out: kCopied, kReadFailed or kWriteFailed.
[[nodiscard]] Pass copy_stream(FILE* in, FILE* out, int64_t* copied) {
  std::vector<char> buf(1 << 16);
  *copied = 0;
  for (;;) {
    size_t n = std::fread(buf.data(), 1, buf.size(), in);
    if (n > 0 && std::fwrite(buf.data(), 1, n, out) != n)
      return Pass::kWriteFailed;
    *copied += static_cast<int64_t>(n);
    if (n < buf.size())
      return std::ferror(in) ? Pass::kReadFailed : Pass::kCopied;
  }
}

// Whether the source is still the file whose stamp was taken before its
// `copied` bytes were read (the same file, size and times), and has been
// for kSettleMs since its last change (or its time cannot be judged).
bool held_still(const std::string& from, const FileStamp& before,
                int64_t copied) {
  if (copied != before.size) return false;
  for (;;) {
    FileStamp now;
    if (file_stamp(from, &now) != 0 || !same_stamp(before, now)) return false;
    int64_t age = stamp_age_ms(now);
    if (age < 0 || age >= kSettleMs) return true;
    pause_ms(static_cast<int>(kSettleMs - age));
  }
}

// One copy of the source as it is now, written aside and put in place
// under `to` only when the source did not change while it was read: the
// same file (a save may replace it), the same size and times, and every
// byte of it read.
Pass copy_pass(const std::string& from, const std::string& dir,
               const std::string& to, int pass, CopyPassHook pass_hook) {
  FILE* in = open_regular_host_file(from.c_str());
  if (in == nullptr) return Pass::kReadFailed;
  FileStamp before;
  AsideFile aside;
  if (open_file_stamp(in, &before) != 0) {
    std::fclose(in);
    return Pass::kReadFailed;
  }
  if (create_aside(dir, &aside) != 0) {
    std::fclose(in);
    return Pass::kWriteFailed;
  }
  int64_t copied = 0;
  Pass rc = copy_stream(in, aside.fp, &copied);
  std::fclose(in);
  if (pass_hook != nullptr) pass_hook(from, pass);
  if (rc == Pass::kCopied && !held_still(from, before, copied)) {
    discard_aside(&aside);
    return Pass::kChanged;
  }
  if (rc != Pass::kCopied) {
    discard_aside(&aside);
    return rc;
  }
  // The time on the open copy: its name may have been taken over by now in
  // a folder others write, and what it names is not to be touched.
  if (set_open_file_mtime(aside.fp, before.mtime, before.mtime_finer) != 0) {
    discard_aside(&aside);
    return Pass::kWriteFailed;
  }
  return put_in_place(&aside, to) == 0 ? Pass::kCopied : Pass::kWriteFailed;
}

CopyOutcome copy_one(const Source& src, const StoreEntry& drawing,
                     Destination* dest, size_t result,
                     std::vector<Placed>* placed, CopyPassHook pass_hook) {
  const std::string& name = drawing.name;
  std::string from = src.dir + "/" + drawing.host;
  // A drawing already there under another case is the same drawing to
  // DOS: replace it rather than leave two.
  const StoreEntry* there = find_drawing(dest->entries, name.c_str());
  std::string dest_name = there != nullptr ? there->name : name;
  std::string to =
      dest->dir + "/" + (there != nullptr ? there->host : drawing.host);
  for (int pass = 0; pass < kCopyTries; ++pass) {
    switch (copy_pass(from, dest->dir, to, pass, pass_hook)) {
      case Pass::kCopied:
        if (there == nullptr)
          dest->entries.push_back({name, drawing.host, EntryType::kFile});
        placed->push_back({result, name, dest_name});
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
       host_for_line(from).c_str(), kCopyTries);
  return CopyOutcome::kKeptChanging;
}

CopyOutcome copy_requested(const CopyRequest& request,
                           const RequestedDrawing& drawing, const Source& src,
                           Destination* dest, DrawingResult* result,
                           size_t result_no, std::vector<Placed>* placed,
                           CopyPassHook pass_hook) {
  std::strcpy(result->name, drawing.item);
  if (drawing.too_long) return CopyOutcome::kTooLong;
  char name[kRequestNameCap + 1], literal[kRequestNameCap + 1];
  drawing_file_name(drawing.item, request.space_char, true, name);
  drawing_file_name(drawing.item, request.space_char, false, literal);
  if (name[0] != '\0') std::strcpy(result->name, name);
  if (!is_safe_drawing_name(name) || !is_safe_drawing_name(literal))
    return CopyOutcome::kBadName;
  if (src.failure != CopyOutcome::kCopied) return src.failure;
  // The name with its spaces back, else with the substitute characters
  // inside it taken as they are.
  const StoreEntry* found = find_drawing(src.entries, name);
  if (found == nullptr) found = find_drawing(src.entries, literal);
  if (found == nullptr) return CopyOutcome::kNotFound;
  std::strcpy(result->name, found->name.c_str());
  if (!dest->tried) prepare(request.to, dest);
  if (dest->failure != CopyOutcome::kCopied) return dest->failure;
  return copy_one(src, *found, dest, result_no, placed, pass_hook);
}

}  // namespace

int copy_drawings(const CopyRequest& request, CopyPassHook pass_hook,
                  std::vector<DrawingResult>* results) {
  results->clear();
  Source src;
  open_source(request.from, &src);
  Destination dest;
  std::vector<Placed> placed;
  for (const RequestedDrawing& drawing : request.drawings) {
    DrawingResult result;
    result.outcome = copy_requested(request, drawing, src, &dest, &result,
                                    results->size(), &placed, pass_hook);
    results->push_back(result);
  }
  // The copies' renames made durable at once, before any is reported as
  // copied: one flush of the directory, not one per drawing.
  if (!placed.empty() && sync_directory(dest.dir) != 0) {
    note("cannot flush the directory %s to the disk",
         host_for_line(dest.dir).c_str());
    for (const Placed& p : placed)
      (*results)[p.result].outcome = CopyOutcome::kWriteFailed;
    placed.clear();
  }
  if (update_index(src, dest, placed) != 0)
    for (const Placed& p : placed)
      (*results)[p.result].outcome = CopyOutcome::kIndexFailed;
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
