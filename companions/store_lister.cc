#include "companions/store_lister.h"

#include <cstdio>
#include <cstring>
#include <utility>
#include <unordered_map>
#include <unordered_set>

#include "companions/arg_log.h"
#include "companions/drawing_store.h"
#include "companions/sjis.h"
#include "platform/ascii.h"
#include "platform/diagnostic.h"
#include "platform/dos_path.h"
#include "platform/encoding.h"
#include "platform/file_system.h"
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

bool is_dir(const std::string& path) {
  return entry_type(path) == EntryType::kDirectory;
}

// The entries of a store directory with code page 932 names; each name that
// has none is told and counted as left out.
std::vector<StoreEntry> store_entries(const std::string& dir, int* left_out) {
  std::vector<StoreEntry> entries;
  std::vector<std::string> unlisted;
  if (list_store_directory(dir, &entries, &unlisted) != 0) {
    note("cannot read the directory %s", host_for_line(dir).c_str());
    ++*left_out;
  }
  for (const std::string& host : unlisted) {
    note("name with no code page 932 form, left out: %s",
         host_for_line(dir + "/" + host).c_str());
    ++*left_out;
  }
  // A share or a case-sensitive disk may hold names that Windows cannot
  // open ("P-1.", "AUX"): told as that, not as a file that cannot be read.
  std::vector<StoreEntry> openable;
  for (StoreEntry& e : entries) {
    if (host_can_open_name(e.name)) {
      openable.push_back(std::move(e));
      continue;
    }
    note("a name this host cannot open (rename it on the store), left out: "
         "%s",
         host_for_line(dir + "/" + e.host).c_str());
    ++*left_out;
  }
  return openable;
}

// Subdirectories of dir, their code page 932 names in byte order.
std::vector<std::string> subdirectories(const std::string& dir,
                                        int* left_out) {
  std::vector<std::string> names;
  for (const StoreEntry& e : store_entries(dir, left_out))
    if (e.type == EntryType::kDirectory) names.push_back(e.name);
  return names;
}

// The name of an existing directory in parent as it is on disk, for a name
// given in any case. On POSIX host_path has matched it already, on Windows
// a path keeps the case it was given: the directory is asked either way
// (the exact name first, as host_path).
std::string name_on_disk(const std::string& parent, const std::string& given) {
  std::vector<StoreEntry> entries;
  list_store_directory(parent, &entries, nullptr);
  for (const StoreEntry& e : entries)
    if (e.type == EntryType::kDirectory && e.name == given) return e.name;
  for (const StoreEntry& e : entries)
    if (e.type == EntryType::kDirectory &&
        sjis_equal_ignoring_case(e.name.c_str(), given.c_str()))
      return e.name;
  return given;
}

// An id from the index that the list cannot carry is written blank (the
// drawing is still listed, so it is still backed up).
std::string listable_id(const std::string& id, const std::string& path) {
  if (id.size() <= kIdWidth && sjis_plain_text(id.c_str(), "")) return id;
  note("id in the index over 6 bytes or unusable, written blank, for %s",
       host_for_line(path).c_str());
  return "";
}

std::vector<ListedDrawing> collect_drawings(const std::string& user_dir,
                                            int* left_out) {
  std::vector<ListedDrawing> out;
  std::vector<StoreEntry> entries = store_entries(user_dir, left_out);
  std::vector<IndexEntry> index;
  if (read_index(user_dir, &index, &entries) != 0)
    note("cannot read the index, updaters left blank, in %s",
         host_for_line(user_dir).c_str());
  std::unordered_map<std::string, const IndexEntry*> by_name;
  for (const IndexEntry& e : index) by_name.emplace(e.name, &e);

  std::unordered_set<std::string> seen;
  for (const StoreEntry& e : entries) {
    if (e.type != EntryType::kFile || e.name[0] == '$') continue;
    std::string path = user_dir + "/" + e.host;
    if (!listable_drawing(e.name)) {
      note(
          "drawing name too long (over 21 bytes), ending in a space or "
          "unusable, left out: %s",
          host_for_line(path).c_str());
      ++*left_out;
      continue;
    }
    if (!first_of_its_case(&seen, e.name, path, left_out)) continue;
    int64_t mtime, size;
    LocalDate date;
    if (file_mtime(path, &mtime) != 0 || local_date_of(mtime, &date) != 0 ||
        file_size(path, &size) != 0) {
      note("cannot read the date of the drawing, left out: %s",
           host_for_line(path).c_str());
      ++*left_out;
      continue;
    }
    ListedDrawing d;
    d.name = e.name;
    d.date = date.year * 1000 + date.yday + 1;
    d.size = static_cast<int64_t>(size);
    auto it = by_name.find(e.name);
    if (it != by_name.end()) {
      d.updater = listable_id(it->second->updater, path);
      d.second_id = listable_id(it->second->second_id, path);
    }
    out.push_back(d);
  }
  return out;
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

std::vector<ListedGroup> collect_groups(char drive, const std::string& group,
                                        const std::string& user,
                                        int* left_out) {
  int ignored = 0;
  if (left_out == nullptr) left_out = &ignored;
  std::vector<ListedGroup> out;
  std::string drive_dir = location_dir(drive, "", "");
  // A location that does not exist is left out whole: the list is
  // written, without groups, and is not a complete one (a typo in FROM=
  // must not pass for an empty location).
  if (!is_dir(drive_dir)) {
    note("no such drive: %s", (std::string(1, drive) + ":").c_str());
    ++*left_out;
    return out;
  }
  std::vector<std::string> groups;
  if (group == "*") {
    groups = subdirectories(drive_dir, left_out);
  } else {
    if (!is_dir(location_dir(drive, group, ""))) {
      note("no such group: %s",
           host_for_line(host_text(std::string(1, drive) + ":" + group))
               .c_str());
      ++*left_out;
      return out;
    }
    groups.push_back(name_on_disk(drive_dir, group));
  }

  bool group_listed = false, user_found = false;
  std::unordered_set<std::string> seen_groups;
  for (const std::string& g : groups) {
    if (!listable_group(g)) {
      note("group name too long (over 4 bytes) or unusable, left out: %s",
           host_for_line(location_dir(drive, g, "")).c_str());
      ++*left_out;
      continue;
    }
    if (!first_of_its_case(&seen_groups, g, location_dir(drive, g, ""),
                           left_out))
      continue;
    group_listed = true;
    std::string group_dir = location_dir(drive, g, "");
    std::vector<std::string> users;
    if (user == "*") {
      users = subdirectories(group_dir, left_out);
    } else if (is_dir(location_dir(drive, g, user))) {
      users.push_back(name_on_disk(group_dir, user));
    }
    if (!users.empty()) user_found = true;
    std::unordered_set<std::string> seen_users;
    for (const std::string& u : users) {
      std::string dir = location_dir(drive, g, u);
      if (!listable_user(u)) {
        note("user name too long (over 7 bytes) or unusable, left out: %s",
             host_for_line(dir).c_str());
        ++*left_out;
        continue;
      }
      if (!first_of_its_case(&seen_users, u, dir, left_out)) continue;
      ListedGroup listed;
      listed.drive = drive;
      listed.group = g;
      listed.user = u;
      listed.drawings = collect_drawings(dir, left_out);
      out.push_back(listed);
    }
  }
  if (user != "*" && group_listed && !user_found) {
    note("no such user: %s", host_for_line(host_text(std::string(1, drive) +
                                                     ":" + group + "," + user))
                                 .c_str());
    ++*left_out;
  }
  return out;
}

int run_vadozaz(int argc, char** argv) {
  ListerArgs args;
  if (parse_lister_args(argc, argv, &args) != 0) {
    std::fprintf(stderr,
                 "usage: VADOZAZ.EXE FROM=drive:group,user [ID=id,password] "
                 "[BY=GUD|GD|UD] [OPT=1|2|3] MSG=listfile/D\n");
    return kListerBadArguments;
  }
  int left_out = 0;
  std::vector<ListedGroup> groups =
      collect_groups(args.drive, args.group, args.user, &left_out);
  NewFile written = write_list_file(args.list_path.c_str(), args.source, groups);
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
