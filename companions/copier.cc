#include "companions/copier.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "companions/drawing_store.h"
#include "companions/sjis.h"
#include "platform/file_system.h"
#include "platform/text_file.h"

const char kCopyTempName[] = "$DOZAZED.TMP";

namespace {

// The user directory copies go to, made when the first drawing is ready
// to go there (a request whose drawings are all refused leaves no trace).
struct Destination {
  bool tried = false;
  CopyOutcome failure = CopyOutcome::kCopied;  // kCopied: ready
  std::string dir;
  std::vector<StoreEntry> entries;  // what is there, to replace in any case
  std::vector<IndexEntry> index;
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
           read_index(src->dir, &src->index) != 0)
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
  // its entries: copy nothing there.
  if (list_store_directory(dest->dir, &dest->entries, nullptr) != 0 ||
      read_index(dest->dir, &dest->index) != 0)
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

// Carries the source's index entry for name into the destination's, under
// the name the copy has there (or drops a stale one when the source has
// none): 0, or -1.
int carry_index_entry(const Source& src, const std::string& name,
                      const std::string& dest_name, Destination* dest) {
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
  for (const IndexEntry& e : dest->index) {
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
  if (!changed) return 0;
  dest->index = index;
  return write_index(dest->dir, dest->index);
}

CopyOutcome copy_one(const Source& src, const StoreEntry& drawing,
                     Destination* dest) {
  const std::string& name = drawing.name;
  std::string from = src.dir + "/" + drawing.host;
  std::string temp = dest->dir + "/" + kCopyTempName;
  // A drawing already there under another case is the same drawing to
  // DOS: replace it rather than leave two.
  const StoreEntry* there = find_drawing(dest->entries, name.c_str());
  std::string dest_name = there != nullptr ? there->name : name;
  std::string to =
      dest->dir + "/" + (there != nullptr ? there->host : drawing.host);
  int64_t mtime = 0;
  if (file_mtime(from, &mtime) != 0) return CopyOutcome::kReadFailed;
  CopyOutcome outcome = CopyOutcome::kCopied;
  int rc = copy_file_bytes(from, temp);
  if (rc == -1)
    outcome = CopyOutcome::kReadFailed;
  else if (rc != 0 || set_file_mtime(temp, mtime) != 0 ||
           rename_file(temp, to) != 0)
    outcome = CopyOutcome::kWriteFailed;
  if (outcome != CopyOutcome::kCopied) {
    remove_host_file(temp);
    return outcome;
  }
  if (there == nullptr)
    dest->entries.push_back({name, drawing.host, EntryType::kFile});
  if (carry_index_entry(src, name, dest_name, dest) != 0)
    return CopyOutcome::kIndexFailed;
  return CopyOutcome::kCopied;
}

CopyOutcome copy_requested(const CopyRequest& request,
                           const RequestedDrawing& drawing, const Source& src,
                           Destination* dest, DrawingResult* result) {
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
  return copy_one(src, *found, dest);
}

}  // namespace

int copy_drawings(const CopyRequest& request,
                  std::vector<DrawingResult>* results) {
  results->clear();
  Source src;
  open_source(request.from, &src);
  Destination dest;
  int failed = 0;
  for (const RequestedDrawing& drawing : request.drawings) {
    DrawingResult result;
    result.outcome = copy_requested(request, drawing, src, &dest, &result);
    if (result.outcome != CopyOutcome::kCopied) ++failed;
    results->push_back(result);
  }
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

int copy_file_bytes(const std::string& from, const std::string& to) {
  FILE* in = open_host_file(from.c_str(), false, FileMode::kShared);
  if (in == nullptr) return -1;
  FILE* out = open_host_file(to.c_str(), true, FileMode::kShared);
  if (out == nullptr) {
    std::fclose(in);
    return -2;
  }
  std::vector<char> buf(1 << 16);
  int rc = 0;
  for (;;) {
    size_t n = std::fread(buf.data(), 1, buf.size(), in);
    if (n > 0 && std::fwrite(buf.data(), 1, n, out) != n) {
      rc = -2;
      break;
    }
    if (n < buf.size()) {
      if (std::ferror(in)) rc = -1;
      break;
    }
  }
  std::fclose(in);
  if (std::fclose(out) != 0 && rc == 0) rc = -2;
  return rc;
}
