#include "companions/drawing_store.h"

#include <algorithm>
#include <cstring>

#include "platform/ascii.h"
#include "platform/diagnostic.h"
#include "platform/dos_path.h"
#include "platform/encoding.h"
#include "platform/file_system.h"
#include "platform/text_file.h"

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

int list_store_directory(const std::string& host_dir,
                         std::vector<StoreEntry>* out,
                         std::vector<std::string>* unlisted) {
  out->clear();
  std::vector<DirEntry> entries;
  if (list_directory(host_dir, &entries) != 0) return -1;
  for (const DirEntry& e : entries) {
    StoreEntry s;
    if (e.unconvertible || host_to_cp932(e.name, &s.name) != 0) {
      if (unlisted != nullptr) unlisted->push_back(e.name);
      continue;
    }
    s.host = e.name;
    s.type = e.type;
    out->push_back(s);
  }
  std::sort(out->begin(), out->end(),
            [](const StoreEntry& a, const StoreEntry& b) {
              return a.name < b.name;
            });
  return 0;
}

// The index under the name it has in user_dir: kIndexName in any case of
// its letters (of several, the first in byte order), kIndexName itself
// when there is none. The exact name is tried first: on Windows, or in a
// store made by the program, no directory is read for it.
static std::string index_path(const std::string& user_dir,
                              const std::vector<StoreEntry>* listed) {
  std::string exact = user_dir + "/" + kIndexName;
  if (entry_type(exact) != EntryType::kOther) return exact;
  std::vector<StoreEntry> entries;
  if (listed == nullptr) {
    if (list_store_directory(user_dir, &entries, nullptr) != 0) return exact;
    listed = &entries;
  }
  for (const StoreEntry& e : *listed)
    if (ascii_equal_ignoring_case(e.name.c_str(), kIndexName))
      return user_dir + "/" + e.host;
  return exact;
}

static void split_fields(const char* line, IndexEntry* e) {
  const char* tab1 = std::strchr(line, '\t');
  if (tab1 == nullptr) {
    e->name = line;
    return;
  }
  e->name.assign(line, tab1 - line);
  const char* tab2 = std::strchr(tab1 + 1, '\t');
  if (tab2 == nullptr) {
    e->updater = tab1 + 1;
    return;
  }
  e->updater.assign(tab1 + 1, tab2 - tab1 - 1);
  e->second_id = tab2 + 1;
}

static void add_line(const std::string& line, std::vector<IndexEntry>* out) {
  IndexEntry e;
  split_fields(line.c_str(), &e);
  if (!e.name.empty()) out->push_back(e);
}

int read_index(const std::string& user_dir, std::vector<IndexEntry>* out,
               const std::vector<StoreEntry>* listed) {
  out->clear();
  std::string path = index_path(user_dir, listed);
  if (entry_type(path) == EntryType::kOther) return 0;
  TextFile* f = text_open_host(path.c_str());
  if (f == nullptr) return -1;
  std::string line;
  for (int c; (c = text_getc(f)) != EOF;) {
    if (c != '\n') {
      line += static_cast<char>(c);
      continue;
    }
    add_line(line, out);
    line.clear();
  }
  // A last line without a line end (an index edited by hand) is a line.
  add_line(line, out);
  bool bad = text_error(f);
  text_close(f);
  return bad ? -1 : 0;
}

int write_index(const std::string& user_dir,
                const std::vector<IndexEntry>& entries) {
  // Written aside and renamed, so a reader never sees half an index.
  std::string bytes;
  for (const IndexEntry& e : entries)
    bytes += e.name + "\t" + e.updater + "\t" + e.second_id + "\r\n";
  AsideFile aside;
  if (create_aside(user_dir, &aside) != 0) return -1;
  if (std::fwrite(bytes.data(), 1, bytes.size(), aside.fp) != bytes.size()) {
    discard_aside(&aside);
    return -1;
  }
  if (put_in_place(&aside, index_path(user_dir, nullptr)) != 0) return -1;
  return sync_directory(user_dir);
}

LockResult lock_index(const std::string& user_dir, DirectoryLock* lock,
                      std::string* why) {
  return lock_directory(user_dir, kIndexLockName, kIndexLockWaitMs,
                        LockHeirs::kNone, lock, why);
}

const IndexEntry* find_index_entry(const std::vector<IndexEntry>& entries,
                                   const std::string& name) {
  for (const IndexEntry& e : entries)
    if (e.name == name) return &e;
  return nullptr;
}

int create_aside(const std::string& dir, AsideFile* out) {
  // Counted across the process, so each file written aside has a name
  // never used before by this process.
  static unsigned long counter = 0;
  for (int i = 0; i < kAsideNameTries; ++i) {
    out->path = dir + "/$DZ" + std::to_string(process_id()) + "-" +
                std::to_string(++counter) + ".TMP";
    NewFile rc =
        open_new_host_file(out->path.c_str(), FileMode::kShared, &out->fp);
    if (rc == NewFile::kCreated) return 0;
    if (rc != NewFile::kNameTaken) break;  // a taken name is someone else's
  }
  out->fp = nullptr;
  return -1;
}

// A copy written aside that will not be put in place: it is only this
// copier's own, but one left behind takes room in someone's folder.
static void remove_aside(const AsideFile& f) {
  if (remove_host_file(f.path) != 0)
    note("cannot remove the unfinished copy %s", host_for_line(f.path).c_str());
}

int put_in_place(AsideFile* f, const std::string& to) {
  bool ok = sync_open_file(f->fp) == 0;
  if (std::fclose(f->fp) != 0) ok = false;
  f->fp = nullptr;
  if (ok && rename_file(f->path, to) == 0) return 0;
  remove_aside(*f);
  return -1;
}

void discard_aside(AsideFile* f) {
  if (f->fp != nullptr) std::fclose(f->fp);
  f->fp = nullptr;
  remove_aside(*f);
}
