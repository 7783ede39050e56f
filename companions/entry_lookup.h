#ifndef BRELLAX_COMPANIONS_ENTRY_LOOKUP_H_
#define BRELLAX_COMPANIONS_ENTRY_LOOKUP_H_

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "companions/drawing_store.h"

// The entries of a listed store folder, found by name as a search of them
// in their order finds them, in logarithmic time: a request names up to
// 999 drawings of a folder that may hold many thousands, and a copier
// that searched the folder for each would be quadratic in it. Sorted
// arrays for the listing (a copier runs for every 25 drawings and builds
// this each time: one allocation, not one per entry), small maps for the
// few entries added after it.
struct EntryKey {
  std::string key;  // sjis_case_key of the entry's name
  size_t at;        // its position in entries
};
struct EntryLookup {
  std::vector<StoreEntry> entries;  // as listed, then those added
  size_t listed = 0;      // entries[0, listed): the listing
  bool by_name = false;   // the listing is sorted by name, as listed
  // Of each listed entry that is no folder, of no '$' name: by key, then
  // position.
  std::vector<EntryKey> keys;
  // Of the entries added since, the first of each name (regular files)
  // and of each key (as keys; and of those, regular files).
  std::unordered_map<std::string, size_t> added_files, added_entries,
      added_drawings;
};

// Makes the lookups of l->entries, all of them the listing.
void build_lookup(EntryLookup* l);
// Adds an entry at the end (a copy just placed in the folder); it is found
// only where no entry before it is. A pointer that find_* returned before
// may no longer be valid.
void add_entry(StoreEntry e, EntryLookup* l);

// The drawing a code page 932 name stands for: the regular file of that
// exact name, else the first that differs from it only in case (names
// reach the copier upper-cased or not, and DOS never told case apart),
// never one of the stand-ins' own '$' files. nullptr when there is none
// (a host name with no code page 932 form is no drawing a request can
// name: it was never listed).
const StoreEntry* find_drawing(const EntryLookup& l, const std::string& name);
// The same, then an entry of any kind but a folder: a link named by a
// request is found, and refused when it is opened.
const StoreEntry* find_entry(const EntryLookup& l, const std::string& name);

#endif  // BRELLAX_COMPANIONS_ENTRY_LOOKUP_H_
