#include "companions/drawing_store.h"

#include <algorithm>
#include <cstring>

#include "companions/name_order.h"
#include "companions/sjis.h"
#include "platform/ascii.h"
#include "platform/diagnostic.h"
#include "platform/dos_path.h"
#include "platform/encoding.h"
#include "platform/file_system.h"

const char kIndexName[] = "$INDEX.TXT";
const int kIndexLockWaitMs = 30000;

namespace {

// On Windows the index lock is this file, deleted when its holder closes
// it; POSIX locks the directory itself.
const char kIndexLockName[] = "$INDEX.LCK";

// Names of aside files tried before giving up: one is taken only by a file
// left by a copier that died under the same process id, or planted.
const int kAsideNameTries = 100;

}  // namespace

// One line per drawing: name TAB updater TAB second id. Names may hold
// spaces, never a TAB (the copier refuses names it cannot store).

std::string location_dir(char drive, const std::string& group,
                         const std::string& user) {
  std::string dos(1, drive);
  dos += ":\\";
  if (!group.empty()) dos += group;
  if (!user.empty()) dos += "\\" + user;
  return host_path(dos.c_str());
}

// Whether a listing or an index read with only keeps a name.
static bool wanted(const std::string& name, const NameKeys* only) {
  return only == nullptr || only->count(sjis_case_key(name)) != 0;
}

int list_store_folder(const StoreFolder& dir, bool looks,
                      std::vector<StoreEntry>* out,
                      std::vector<std::string>* unlisted,
                      const NameKeys* only) {
  out->clear();
  std::vector<FolderEntry> entries;
  if (read_folder(dir, looks, &entries) != 0) return -1;
  std::vector<StoreEntry> found;
  found.reserve(entries.size());
  for (FolderEntry& e : entries) {
    StoreEntry s;
    if (e.unconvertible || host_to_cp932(e.host, &s.name) != 0) {
      if (unlisted != nullptr) unlisted->push_back(e.host);
      continue;
    }
    if (s.name[0] != '$' && !wanted(s.name, only)) continue;
    s.host = std::move(e.host);
    s.kind = e.kind;
    s.look_error = e.look_error;
    s.size = e.size;
    s.mtime = e.mtime;
    found.push_back(std::move(s));
  }
  out->reserve(found.size());
  for (size_t at : order_by_name(found, &StoreEntry::name))
    out->push_back(std::move(found[at]));
  return 0;
}

FolderOpen open_named_subfolder(const StoreFolder& parent,
                                const std::string& name, StoreFolder* out) {
  std::string host;
  if (cp932_to_host(name, &host) != 0) return FolderOpen::kMissing;
  FolderOpen rc = open_subfolder(parent, host, out);
  if (rc != FolderOpen::kMissing) return rc;
  std::vector<StoreEntry> entries;
  if (list_store_folder(parent, false, &entries, nullptr) != 0)
    return FolderOpen::kFailed;
  for (const StoreEntry& e : entries)
    if ((e.kind == EntryKind::kFolder || e.kind == EntryKind::kLink) &&
        sjis_equal_ignoring_case(e.name.c_str(), name.c_str()))
      return open_subfolder(parent, e.host, out);
  return FolderOpen::kMissing;
}

// The fields of a line [p, end), each ending at a tab or where the line
// holds a NUL, as a C string of the line would: the name, the updater,
// the rest.
static void split_fields(const char* p, const char* end, IndexEntry* e) {
  const char* stop = static_cast<const char*>(std::memchr(p, '\0', end - p));
  if (stop != nullptr) end = stop;
  std::string* field[3] = {&e->name, &e->updater, &e->second_id};
  for (int i = 0; i < 3; ++i) {
    const char* tab =
        i < 2 ? static_cast<const char*>(std::memchr(p, '\t', end - p))
              : nullptr;
    const char* to = tab != nullptr ? tab : end;
    field[i]->assign(p, static_cast<size_t>(to - p));
    if (tab == nullptr) return;
    p = tab + 1;
  }
}

static void add_line(const char* p, const char* end, const NameKeys* only,
                     std::vector<IndexEntry>* out) {
  IndexEntry e;
  split_fields(p, end, &e);
  if (!e.name.empty() && wanted(e.name, only)) out->push_back(std::move(e));
}

std::string index_name(const StoreFolder& user_dir,
                       const std::vector<StoreEntry>* listed) {
  if (entry_exists(user_dir, kIndexName)) return kIndexName;
  std::vector<StoreEntry> entries;
  if (listed == nullptr) {
    if (list_store_folder(user_dir, false, &entries, nullptr) != 0)
      return kIndexName;
    listed = &entries;
  }
  for (const StoreEntry& e : *listed)
    if (ascii_equal_ignoring_case(e.name.c_str(), kIndexName)) return e.host;
  return kIndexName;
}

int read_index(const StoreFolder& user_dir, std::vector<IndexEntry>* out,
               const std::vector<StoreEntry>* listed, unsigned* perm,
               const NameKeys* only) {
  out->clear();
  StoreFile f;
  FileStamp stamp;
  unsigned bits = 0;
  switch (open_store_file(user_dir, index_name(user_dir, listed), &f, &stamp,
                          &bits)) {
    case FileOpen::kOpened:
      if (perm != nullptr) *perm = bits;
      break;
    case FileOpen::kMissing: return 0;
    default: return -1;
  }
  std::string bytes;
  char buf[1 << 14];
  int64_t n;
  while ((n = read_store_file(f, buf, sizeof buf)) > 0)
    bytes.append(buf, static_cast<size_t>(n));
  close_store_file(&f);
  if (n < 0) return -1;
  // DOS text: a Ctrl-Z ends it, a CR before a line end is no part of it.
  size_t eof = bytes.find('\x1a');
  if (eof != std::string::npos) bytes.resize(eof);
  if (only == nullptr)
    out->reserve(static_cast<size_t>(
        std::count(bytes.begin(), bytes.end(), '\n') + 1));
  size_t begin = 0;
  while (begin <= bytes.size()) {
    size_t end = bytes.find('\n', begin);
    if (end == std::string::npos) end = bytes.size();
    size_t stop = end;
    if (stop > begin && bytes[stop - 1] == '\r') --stop;
    // A last line without a line end (an index edited by hand) is a line.
    add_line(bytes.data() + begin, bytes.data() + stop, only, out);
    begin = end + 1;
  }
  return 0;
}

int write_index_aside(const StoreFolder& user_dir,
                      const std::vector<IndexEntry>& entries,
                      unsigned first_perm, AsideFile* aside) {
  std::string bytes;
  for (const IndexEntry& e : entries)
    bytes += e.name + "\t" + e.updater + "\t" + e.second_id + "\r\n";
  // The new index is as readable as the one it replaces, a first one as
  // any new file of this user's: the aside file itself is owner-only.
  unsigned perm = first_perm != 0 ? first_perm : usual_file_permissions();
  StoreFile old;
  FileStamp stamp;
  if (open_store_file(user_dir, index_name(user_dir, nullptr), &old, &stamp,
                      &perm) == FileOpen::kOpened)
    (void)close_store_file(&old);
  if (create_aside(user_dir, aside) != 0) return -1;
  if (write_store_file(aside->file, bytes.data(), bytes.size()) != 0 ||
      set_store_file_permissions(aside->file, perm) != 0) {
    discard_aside(user_dir, aside);
    return -1;
  }
  start_write_back(aside->file);
  return 0;
}

int write_index(const StoreFolder& user_dir,
                const std::vector<IndexEntry>& entries, unsigned first_perm) {
  // Written aside and renamed, so a reader never sees half an index.
  AsideFile aside;
  if (write_index_aside(user_dir, entries, first_perm, &aside) != 0) return -1;
  if (flush_store_file(aside.file) != 0 || close_store_file(&aside.file) != 0 ||
      rename_in_folder(user_dir, aside.name, index_name(user_dir, nullptr)) !=
          0) {
    discard_aside(user_dir, &aside);
    return -1;
  }
  return sync_folder(user_dir);
}

int read_index(const std::string& user_dir, std::vector<IndexEntry>* out,
               const std::vector<StoreEntry>* listed) {
  StoreFolder dir;
  if (open_folder_at(user_dir, &dir) != FolderOpen::kOpened) return -1;
  int rc = read_index(dir, out, listed);
  close_folder(&dir);
  return rc;
}

int write_index(const std::string& user_dir,
                const std::vector<IndexEntry>& entries) {
  StoreFolder dir;
  if (open_folder_at(user_dir, &dir) != FolderOpen::kOpened) return -1;
  int rc = write_index(dir, entries);
  close_folder(&dir);
  return rc;
}

LockResult lock_index(const std::string& user_dir, DirectoryLock* lock,
                      std::string* why) {
  return lock_directory(user_dir, kIndexLockName, kIndexLockWaitMs,
                        LockHeirs::kNone, lock, why);
}

int create_aside(const StoreFolder& dir, AsideFile* out) {
  // Counted across the process, so each file written aside has a name
  // never used before by this process.
  static unsigned long counter = 0;
  for (int i = 0; i < kAsideNameTries; ++i) {
    out->name = "$DZ" + std::to_string(process_id()) + "-" +
                std::to_string(++counter) + ".TMP";
    NewFile rc = create_store_file(dir, out->name, &out->file);
    if (rc == NewFile::kCreated) return 0;
    if (rc != NewFile::kNameTaken) break;  // a taken name is someone else's
  }
  return -1;
}

void discard_aside(const StoreFolder& dir, AsideFile* f) {
  (void)close_store_file(&f->file);
  // Only this copier's own, but one left behind takes room in someone's
  // folder.
  if (remove_in_folder(dir, f->name) != 0)
    note("cannot remove the unfinished copy %s",
         host_for_line(f->file.path).c_str());
}

unsigned long aside_owner(const std::string& host_name) {
  // "$DZ" digits "-" digits ".TMP", exactly.
  const char* p = host_name.c_str();
  if (std::strncmp(p, "$DZ", 3) != 0) return 0;
  p += 3;
  unsigned long pid = 0;
  const char* digits = p;
  for (; *p >= '0' && *p <= '9' && p - digits < 10; ++p)
    pid = pid * 10 + static_cast<unsigned long>(*p - '0');
  if (p == digits || *p++ != '-') return 0;
  const char* count = p;
  while (*p >= '0' && *p <= '9') ++p;
  if (p == count || std::strcmp(p, ".TMP") != 0) return 0;
  return pid;
}

void remove_stale_asides(const StoreFolder& dir,
                         const std::vector<StoreEntry>& entries) {
  for (const StoreEntry& e : entries) {
    if (e.kind != EntryKind::kFile) continue;
    unsigned long pid = aside_owner(e.host);
    if (pid == 0 || pid == process_id() || process_running(pid) ||
        !own_regular_file(dir, e.host))
      continue;
    if (remove_in_folder(dir, e.host) != 0)
      note("cannot remove the unfinished copy %s left by process %lu",
           host_for_line(dir.path + "/" + e.host).c_str(), pid);
  }
}
