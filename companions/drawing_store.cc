#include "companions/drawing_store.h"

#include <algorithm>
#include <cstring>

#include "platform/dos_path.h"
#include "platform/encoding.h"
#include "platform/file_system.h"
#include "platform/text_file.h"

const char kIndexName[] = "$INDEX.TXT";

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

static std::string index_path(const std::string& user_dir) {
  return user_dir + "/" + kIndexName;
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

int read_index(const std::string& user_dir, std::vector<IndexEntry>* out) {
  out->clear();
  std::string path = index_path(user_dir);
  if (entry_type(path) == EntryType::kOther) return 0;
  TextFile* f = text_open_host(path.c_str());
  if (f == nullptr) return -1;
  std::string line;
  for (int c; (c = text_getc(f)) != EOF;) {
    if (c != '\n') {
      line += static_cast<char>(c);
      continue;
    }
    IndexEntry e;
    split_fields(line.c_str(), &e);
    if (!e.name.empty()) out->push_back(e);
    line.clear();
  }
  bool bad = f->error;
  text_close(f);
  return bad ? -1 : 0;
}

int write_index(const std::string& user_dir,
                const std::vector<IndexEntry>& entries) {
  // Written aside and renamed, so a reader never sees half an index.
  std::string path = index_path(user_dir);
  std::string temp = user_dir + "/$INDEX.NEW";
  TextFile* f = text_create_host(temp.c_str(), FileMode::kShared);
  if (f == nullptr) return -1;
  for (const IndexEntry& e : entries)
    text_printf(f, "%s\t%s\t%s\n", e.name.c_str(), e.updater.c_str(),
                e.second_id.c_str());
  if (text_close(f) != 0) {
    remove_host_file(temp);
    return -1;
  }
  return rename_file(temp, path);
}

const IndexEntry* find_index_entry(const std::vector<IndexEntry>& entries,
                                   const std::string& name) {
  for (const IndexEntry& e : entries)
    if (e.name == name) return &e;
  return nullptr;
}
