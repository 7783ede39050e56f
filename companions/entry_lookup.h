#ifndef BRELLAX_COMPANIONS_ENTRY_LOOKUP_H_
#define BRELLAX_COMPANIONS_ENTRY_LOOKUP_H_

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "companions/drawing_store.h"

// The entries of a listed store folder, found by name as a search of them
// in their order finds them, at the cost of one hash lookup: a request
// names up to 999 drawings of a folder that may hold many thousands, and
// a copier that searched the folder for each would be quadratic in it.
struct EntryLookup {
  std::vector<StoreEntry> entries;  // as listed (by name), then those added
  // Positions in entries: of each name, the first regular file; of each
  // case key (sjis_case_key), the first regular file and the first entry
  // that is no folder, neither of a '$' name.
  std::unordered_map<std::string, size_t> file_by_name;
  std::unordered_map<std::string, size_t> drawing_by_key;
  std::unordered_map<std::string, size_t> entry_by_key;
};

// Makes the lookups of l->entries (whatever they held before is dropped).
void build_lookup(EntryLookup* l);
// Adds an entry at the end (a copy just placed in the folder); it is found
// only where no entry before it is. A pointer that find_* returned before
// may no longer be valid.
void add_entry(StoreEntry e, EntryLookup* l);

// The drawing a code page 932 name stands for: the regular file of that
// exact name, else the first that differs from it only in case (names
// reach the copier upper-cased or not, and DOS never told case apart),
// never one of the stand-ins' own '$' files. nullptr when there is none.
const StoreEntry* find_drawing(const EntryLookup& l, const std::string& name);
// The same, then an entry of any kind but a folder: a link named by a
// request is found, and refused when it is opened.
const StoreEntry* find_entry(const EntryLookup& l, const std::string& name);

#endif  // BRELLAX_COMPANIONS_ENTRY_LOOKUP_H_
