#ifndef BRELLAX_COMPANIONS_STORE_LISTER_H_
#define BRELLAX_COMPANIONS_STORE_LISTER_H_

#include <functional>
#include <string>
#include <vector>

#include "companions/list_writer.h"

// The stand-in lister VADOZAZ.EXE: lists a location of the directory
// drawing store (see drawing_store.h) into a list file in the layout of
// list_writer.h, the file the utility reads before it copies.

struct ListerArgs {
  std::string source;     // the FROM value, "drive:group,user"
  char drive = 0;         // upper case
  std::string group;      // "*" for every group of the drive
  std::string user;       // "*" for every user of each group
  std::string list_path;  // DOS path of the list file, "/D" taken off
};

// Reads FROM=/F= (required), ID=/I=, BY=/B=, OPT=/OP= and MSG=/M=
// (required, "path/D") in any order. 0, or -1 with a message on stderr.
int parse_lister_args(int argc, char** argv, ListerArgs* args);

// The list groups of a location, one per drive, group and user, in byte
// order of the names' code page 932 forms (group and user given in code
// page 932, as the list carries them). A missing location gives none. It,
// every directory that cannot be read, every directory or drawing whose
// name cannot be listed (too long, or with no code page 932 form: host
// names are UTF-8 on POSIX), the later of two names that differ only in
// case, every link below the drive (never followed) and every entry of a
// user folder that is no regular file or folder, a drawing that cannot be
// looked at and an index that exists and cannot be read are reported on
// stderr and left out, and counted in *left_out when given. An existing
// location that holds nothing leaves nothing out.
// What takes each listed group as the walk goes: 0, or nonzero to stop.
using GroupSink = std::function<int(const ListedGroup&)>;
// Hands each group to sink as soon as it is listed (memory for one user
// folder at a time), in the order above: the sink's first failure, or 0.
int walk_groups(char drive, const std::string& group, const std::string& user,
                const GroupSink& sink, int* left_out);
std::vector<ListedGroup> collect_groups(char drive, const std::string& group,
                                        const std::string& user,
                                        int* left_out = nullptr);

// Exit statuses of the stand-in lister.
enum {
  kListerComplete = 0,      // the list names everything at the location
  kListerNotWritten = 1,    // no list file is left behind
  kListerBadArguments = 2,  // nothing was written
  kListerIncomplete = 3,    // list written, but something was left out
};

// The whole program after its arguments were logged: one of the above.
int run_vadozaz(int argc, char** argv);

#endif  // BRELLAX_COMPANIONS_STORE_LISTER_H_
