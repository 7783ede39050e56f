#ifndef BRELLAX_COMPANIONS_INDEX_CARRY_H_
#define BRELLAX_COMPANIONS_INDEX_CARRY_H_

#include <cstddef>
#include <string>
#include <vector>

#include "companions/drawing_store.h"

// An index whose lines are found by name: of each name its first line,
// the one the index means. One sorted array, built once a request.
struct IndexLookup {
  std::vector<IndexEntry> lines;  // as read
  std::vector<size_t> by_name;    // positions in lines, by name then place
};
// Makes the lookup of l->lines.
void build_index_lookup(IndexLookup* l);
// The first line of that name, or nullptr.
const IndexEntry* find_index_line(const IndexLookup& l,
                                  const std::string& name);

// A copy's index entry, to carry into the destination's index.
struct CarriedEntry {
  std::string name;       // the drawing's at the source
  std::string dest_name;  // the copy's at the destination (a case twin's)
  const IndexEntry* from = nullptr;  // the source's entry; nullptr: none
};

// Carries each entry in turn: the first line of the index named name or
// dest_name takes the source's entry under dest_name and the other lines
// of those names go (all of them when the source has none: a stale entry
// is no one's); an entry with no line yet is added at the end. Whether
// the index changed. Linear in the index and the entries together, not
// their product: a batch of a hundred copies into a folder of thousands.
bool carry_index_entries(const std::vector<CarriedEntry>& carried,
                         std::vector<IndexEntry>* index);

#endif  // BRELLAX_COMPANIONS_INDEX_CARRY_H_
