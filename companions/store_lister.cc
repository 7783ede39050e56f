#include "companions/store_lister.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <utility>

#include "companions/arg_log.h"
#include "companions/drawing_store.h"
#include "companions/sjis.h"
#include "platform/ascii.h"
#include "platform/diagnostic.h"
#include "platform/dos_path.h"
#include "platform/dos_path.h"
#include "platform/encoding.h"
#include "platform/local_date.h"

namespace {

enum { kSourceCap = 40, kIdWidth = 6 };

// An item's location as the host names it (the same text the lines of a
// host path give, and under a non-UTF-8 locale the same escapes).
std::string host_text(const std::string& cp932) {
  std::string host;
  return cp932_to_host(cp932, &host) == 0 ? host : cp932;
}

std::string upper(std::string s) {
  upcase_ascii(&s[0]);
  return s;
}

// Two names that differ only in case are one name on a DOS-style store and
// to the copier, which would put both in one place, one over the other:
// only the first in byte order is listed.
bool first_of_its_case(std::unordered_set<std::string>* seen,
                       const std::string& name, const std::string& path,
                       int* left_out) {
  if (seen->insert(sjis_case_key(name)).second) return true;
  note("a name that differs from another only in case, left out: %s",
       host_for_line(path).c_str());
  ++*left_out;
  return false;
}

// One directory of the drive, or "*": never a way out of it. Code page
// 932 text: the 0x5C second byte of ソ or 表 is no separator.
bool location_part(const std::string& s) {
  if (s.empty() || s == "." || s == "..") return false;
  return s == "*" || sjis_plain_text(s.c_str(), "*,:\\/");
}

int parse_source(const std::string& value, ListerArgs* args) {
  size_t comma = value.find(',');
  char d = value.empty() ? '\0' : value[0];
  if (value.size() > kSourceCap || !is_ascii_letter(d) || value.size() < 2 ||
      value[1] != ':' || comma == std::string::npos)
    return fail(-1, "FROM must be drive:group,user, not %s", value.c_str());
  std::string group = value.substr(2, comma - 2);
  std::string user = value.substr(comma + 1);
  if (!location_part(group) || !location_part(user))
    return fail(-1, "FROM must be drive:group,user, not %s", value.c_str());
  args->source = value;
  args->drive = static_cast<char>(d & ~0x20);
  args->group = group;
  args->user = user;
  return 0;
}

bool one_of(const std::string& value, const char* const* choices) {
  for (; *choices != nullptr; ++choices)
    if (value == *choices) return true;
  return false;
}

// What the walk over a location keeps: where it is, what was left out,
// and where each listed group goes as soon as it is whole.
struct Walk {
  char drive;
  int left_out = 0;
  const GroupSink* sink;
  int sink_rc = 0;  // the first failure of the sink: the walk stops
};

void left_out(Walk* w, const char* what, const std::string& path) {
  note("%s, left out: %s", what, host_for_line(path).c_str());
  ++w->left_out;
}

std::string path_in(const StoreFolder& dir, const std::string& host) {
  return dir.path + (dir.path.empty() || dir.path.back() == '/' ? "" : "/") +
         host;
}

// The entries of a store folder with code page 932 names; each name that
// has none is told and counted as left out, when the whole folder is
// listed (not where one name is looked up in it).
std::vector<StoreEntry> store_entries(const StoreFolder& dir, bool looks,
                                      Walk* w, bool whole = true) {
  std::vector<StoreEntry> entries;
  std::vector<std::string> unlisted;
  if (list_store_folder(dir, looks, &entries, whole ? &unlisted : nullptr) !=
      0) {
    note("cannot read the directory %s: %s", host_for_line(dir.path).c_str(),
         last_error_text().c_str());
    ++w->left_out;
  }
  for (const std::string& host : unlisted)
    left_out(w, "name with no code page 932 form", path_in(dir, host));
  if (!whole) return entries;
  // A share or a case-sensitive disk may hold names that Windows cannot
  // open ("P-1.", "AUX"): told as that, not as a file that cannot be read.
  std::vector<StoreEntry> openable;
  openable.reserve(entries.size());
  for (StoreEntry& e : entries) {
    if (host_can_open_name(e.name)) {
      openable.push_back(std::move(e));
      continue;
    }
    left_out(w, "a name this host cannot open (rename it on the store)",
             path_in(dir, e.host));
  }
  return openable;
}

// The folders among entries; a link where one could be is never followed
// (it leads anywhere, another user's files included): told and left out.
std::vector<const StoreEntry*> folders_of(const StoreFolder& dir,
                                          const std::vector<StoreEntry>& entries,
                                          Walk* w) {
  std::vector<const StoreEntry*> out;
  for (const StoreEntry& e : entries) {
    if (e.kind == EntryKind::kFolder)
      out.push_back(&e);
    else if (e.kind == EntryKind::kLink && e.name[0] != '$')
      left_out(w, "a symbolic link, not followed", path_in(dir, e.host));
  }
  return out;
}

// The entry a name given in any case stands for: the exact name first,
// else the first in byte order that differs only in case. Names a user
// types are upper-cased; the list shows them as they are on disk.
const StoreEntry* named_entry(const std::vector<StoreEntry>& entries,
                              const std::string& given) {
  for (const StoreEntry& e : entries)
    if (e.name == given) return &e;
  for (const StoreEntry& e : entries)
    if (sjis_equal_ignoring_case(e.name.c_str(), given.c_str())) return &e;
  return nullptr;
}

// An id from the index that the list cannot carry is written blank (the
// drawing is still listed, so it is still backed up).
std::string listable_id(const std::string& id, const std::string& path) {
  if (id.size() <= kIdWidth && sjis_plain_text(id.c_str(), "")) return id;
  note("id in the index over 6 bytes or unusable, written blank, for %s",
       host_for_line(path).c_str());
  return "";
}

// The local date of a time as the list's day number; the last one asked
// is kept, since the drawings of a folder tend to share their days.
int date_serial(int64_t mtime, int32_t* serial) {
  static int64_t last_mtime = INT64_MIN;
  static int32_t last_serial = 0;
  if (mtime != last_mtime) {
    LocalDate date;
    if (local_date_of(mtime, &date) != 0) return -1;
    last_mtime = mtime;
    last_serial = date.year * 1000 + date.yday + 1;
  }
  *serial = last_serial;
  return 0;
}

std::vector<ListedDrawing> collect_drawings(const StoreFolder& dir, Walk* w) {
  std::vector<ListedDrawing> out;
  std::vector<StoreEntry> entries = store_entries(dir, true, w);
  std::vector<IndexEntry> index;
  // Without its index the list would name the drawings with blank
  // updaters, and USER= would keep every one of them: not the location.
  if (read_index(dir, &index, &entries) != 0) {
    note("cannot read the index, the list lacks its updaters: %s",
         host_for_line(path_in(dir, kIndexName)).c_str());
    ++w->left_out;
  }
  // The index in the entries' order, walked beside them (of two lines for
  // one drawing the first counts).
  std::vector<const IndexEntry*> by_name;
  by_name.reserve(index.size());
  for (const IndexEntry& e : index) by_name.push_back(&e);
  std::stable_sort(by_name.begin(), by_name.end(),
                   [](const IndexEntry* a, const IndexEntry* b) {
                     return a->name < b->name;
                   });
  auto next_line = by_name.begin();
  // Names can clash in case only where one of them has a lower-case
  // letter: most folders have none, and are not checked name by name.
  bool mixed_case = false;
  for (const StoreEntry& e : entries)
    if (sjis_case_key(e.name) != e.name) mixed_case = true;

  std::unordered_set<std::string> seen;
  out.reserve(entries.size());
  for (const StoreEntry& e : entries) {
    if (e.name[0] == '$' || e.kind == EntryKind::kFolder) continue;
    std::string path = path_in(dir, e.host);
    if (e.kind == EntryKind::kLink) {
      left_out(w, "a symbolic link, not followed", path);
      continue;
    }
    if (e.kind != EntryKind::kFile) {
      left_out(w, "not a regular file", path);
      continue;
    }
    if (!listable_drawing(e.name)) {
      left_out(w,
               "drawing name too long (over 21 bytes), ending in a space or "
               "unusable",
               path);
      continue;
    }
    if (mixed_case && !first_of_its_case(&seen, e.name, path, &w->left_out))
      continue;
    int32_t serial = 0;
    if (e.look_error != 0 || date_serial(e.mtime, &serial) != 0) {
      note("cannot read the date of the drawing (%s), left out: %s",
           e.look_error != 0 ? look_error_text(e.look_error).c_str()
                             : "no local date",
           host_for_line(path).c_str());
      ++w->left_out;
      continue;
    }
    ListedDrawing d;
    d.name = e.name;
    d.date = serial;
    d.size = e.size;
    while (next_line != by_name.end() && (*next_line)->name < e.name)
      ++next_line;
    if (next_line != by_name.end() && (*next_line)->name == e.name) {
      d.updater = listable_id((*next_line)->updater, path);
      d.second_id = listable_id((*next_line)->second_id, path);
    }
    out.push_back(std::move(d));
  }
  return out;
}

void emit(Walk* w, const std::string& group, const std::string& user,
          const StoreFolder& dir) {
  ListedGroup listed;
  listed.drive = w->drive;
  listed.group = group;
  listed.user = user;
  listed.drawings = collect_drawings(dir, w);
  if (w->sink_rc == 0) w->sink_rc = (*w->sink)(listed);
}

// Opens a folder found in parent; one that cannot be entered is told and
// left out.
bool enter(const StoreFolder& parent, const StoreEntry& e, StoreFolder* out,
           Walk* w) {
  std::string path = path_in(parent, e.host);
  switch (open_subfolder(parent, e.host, out)) {
    case FolderOpen::kOpened:
      return true;
    case FolderOpen::kMissing:
      left_out(w, "gone while it was listed", path);
      return false;
    case FolderOpen::kNotAFolder:
      left_out(w, "a symbolic link or no folder, not followed", path);
      return false;
    case FolderOpen::kFailed:
      break;
  }
  note("cannot read the directory %s: %s", host_for_line(path).c_str(),
       last_error_text().c_str());
  ++w->left_out;
  return false;
}

// The users of one group folder; whether the named user was found.
bool walk_group(const StoreFolder& group_dir, const std::string& group,
                const std::string& user, Walk* w) {
  std::vector<StoreEntry> entries =
      store_entries(group_dir, false, w, user == "*");
  std::vector<const StoreEntry*> users;
  if (user == "*") {
    users = folders_of(group_dir, entries, w);
  } else if (const StoreEntry* e = named_entry(entries, user)) {
    if (e->kind == EntryKind::kFolder)
      users.push_back(e);
    else if (e->kind == EntryKind::kLink)
      left_out(w, "a symbolic link, not followed", path_in(group_dir, e->host));
  }
  std::unordered_set<std::string> seen_users;
  for (const StoreEntry* u : users) {
    std::string path = path_in(group_dir, u->host);
    if (!listable_user(u->name)) {
      left_out(w, "user name too long (over 7 bytes) or unusable", path);
      continue;
    }
    if (!first_of_its_case(&seen_users, u->name, path, &w->left_out)) continue;
    StoreFolder dir;
    if (!enter(group_dir, *u, &dir, w)) continue;
    emit(w, group, u->name, dir);
    close_folder(&dir);
    if (w->sink_rc != 0) break;
  }
  return !users.empty();
}

void walk_location(const std::string& group, const std::string& user,
                   Walk* w) {
  StoreFolder drive_dir;
  std::string drive_text = std::string(1, w->drive) + ":";
  // A location that does not exist is left out whole: the list is
  // written, without groups, and is not a complete one (a typo in FROM=
  // must not pass for an empty location).
  if (open_drive_folder(w->drive, &drive_dir) != FolderOpen::kOpened) {
    note("no such drive: %s", drive_text.c_str());
    ++w->left_out;
    return;
  }
  std::vector<StoreEntry> entries =
      store_entries(drive_dir, false, w, group == "*");
  std::vector<const StoreEntry*> groups;
  if (group == "*") {
    groups = folders_of(drive_dir, entries, w);
  } else {
    const StoreEntry* e = named_entry(entries, group);
    if (e != nullptr && e->kind == EntryKind::kFolder) {
      groups.push_back(e);
    } else if (e != nullptr && e->kind == EntryKind::kLink) {
      left_out(w, "a symbolic link, not followed", path_in(drive_dir, e->host));
    } else {
      note("no such group: %s",
           host_for_line(host_text(drive_text + group)).c_str());
      ++w->left_out;
    }
  }
  bool group_listed = false, user_found = false;
  std::unordered_set<std::string> seen_groups;
  for (const StoreEntry* g : groups) {
    std::string path = path_in(drive_dir, g->host);
    if (!listable_group(g->name)) {
      left_out(w, "group name too long (over 4 bytes) or unusable", path);
      continue;
    }
    if (!first_of_its_case(&seen_groups, g->name, path, &w->left_out)) continue;
    group_listed = true;
    StoreFolder group_dir;
    if (!enter(drive_dir, *g, &group_dir, w)) continue;
    if (walk_group(group_dir, g->name, user, w)) user_found = true;
    close_folder(&group_dir);
    if (w->sink_rc != 0) break;
  }
  close_folder(&drive_dir);
  if (user != "*" && group_listed && !user_found) {
    note("no such user: %s",
         host_for_line(host_text(drive_text + group + "," + user)).c_str());
    ++w->left_out;
  }
}

}  // namespace

int parse_lister_args(int argc, char** argv, ListerArgs* args) {
  static const char* const kBy[] = {"GUD", "GD", "UD", nullptr};
  static const char* const kOpt[] = {"1", "2", "3", nullptr};
  bool have_from = false, have_list = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    size_t eq = arg.find('=');
    if (eq == std::string::npos)
      return fail(-1, "unknown argument %s", shown_argument(argv[i]).c_str());
    std::string key = upper(arg.substr(0, eq));
    std::string value = arg.substr(eq + 1);
    if (key == "FROM" || key == "F") {
      if (parse_source(value, args) != 0) return -1;
      have_from = true;
    } else if (key == "ID" || key == "I") {
      // Accepted: the store has no passwords to check.
    } else if (key == "BY" || key == "B") {
      if (!one_of(upper(value), kBy))
        return fail(-1, "BY must be GUD, GD or UD, not %s", value.c_str());
    } else if (key == "OPT" || key == "OP") {
      if (!one_of(value, kOpt))
        return fail(-1, "OPT must be 1, 2 or 3, not %s", value.c_str());
    } else if (key == "MSG" || key == "M") {
      size_t n = value.size();
      if (n >= 2 && value[n - 2] == '/' && (value[n - 1] | 0x20) == 'd')
        value.resize(n - 2);
      if (value.empty())
        return fail(-1, "MSG names no list file: %s", arg.c_str());
      args->list_path = value;
      have_list = true;
    } else {
      return fail(-1, "unknown argument %s", shown_argument(argv[i]).c_str());
    }
  }
  if (!have_from) return fail(-1, "no FROM=drive:group,user given");
  if (!have_list) return fail(-1, "no MSG=list file/D given");
  return 0;
}

int walk_groups(char drive, const std::string& group, const std::string& user,
                const GroupSink& sink, int* left_out) {
  Walk w;
  w.drive = drive;
  w.sink = &sink;
  walk_location(group, user, &w);
  if (left_out != nullptr) *left_out = w.left_out;
  return w.sink_rc;
}

std::vector<ListedGroup> collect_groups(char drive, const std::string& group,
                                        const std::string& user,
                                        int* left_out) {
  std::vector<ListedGroup> out;
  GroupSink keep = [&out](const ListedGroup& g) {
    out.push_back(g);
    return 0;
  };
  (void)walk_groups(drive, group, user, keep, left_out);
  return out;
}

int run_vadozaz(int argc, char** argv) {
  ListerArgs args;
  if (parse_lister_args(argc, argv, &args) != 0) {
    // Prefixed as every line of its own: a batch log mixes three programs.
    note("usage: VADOZAZ.EXE FROM=drive:group,user [ID=id,password] "
         "[BY=GUD|GD|UD] [OPT=1|2|3] MSG=listfile/D");
    return kListerBadArguments;
  }
  // Each group is written as soon as it is listed: a store of any size
  // costs the memory of one folder.
  ListFile list;
  NewFile written = open_list_file(args.list_path.c_str(), args.source, &list);
  int left_out = 0;
  if (written == NewFile::kCreated) {
    GroupSink write = [&list](const ListedGroup& g) {
      return write_listed_group(&list, g);
    };
    int walk_rc =
        walk_groups(args.drive, args.group, args.user, write, &left_out);
    written = close_list_file(&list, walk_rc == 0);
  }
  if (written == NewFile::kNameTaken) {
    note("something not made by this run is there, left alone: %s",
         args.list_path.c_str());
    return kListerNotWritten;
  }
  if (written != NewFile::kCreated) {
    note("cannot write the list file %s", args.list_path.c_str());
    return kListerNotWritten;
  }
  // The utility copies what the list names and still fails the run: a
  // backup that left drawings out is no success.
  if (left_out == 0) return kListerComplete;
  note("list written but incomplete: %s", args.list_path.c_str());
  return kListerIncomplete;
}
