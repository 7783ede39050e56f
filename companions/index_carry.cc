#include "companions/index_carry.h"

#include "companions/name_order.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <utility>

namespace {

// Positions of an index's lines still in it, of each name, ascending.
using LinesByName = std::unordered_map<std::string, std::vector<size_t>>;

// Takes the lines of one name out of lines (marked gone), but for keep.
void drop_lines(std::vector<size_t>* of_name, size_t keep,
                std::vector<bool>* gone) {
  for (size_t i : *of_name)
    if (i != keep) (*gone)[i] = true;
  of_name->clear();
}

}  // namespace

void build_index_lookup(IndexLookup* l) {
  l->by_name = order_by_name(l->lines, &IndexEntry::name);
}

const IndexEntry* find_index_line(const IndexLookup& l,
                                  const std::string& name) {
  auto it = std::lower_bound(
      l.by_name.begin(), l.by_name.end(), name,
      [&](size_t at, const std::string& n) { return l.lines[at].name < n; });
  if (it == l.by_name.end() || l.lines[*it].name != name) return nullptr;
  return &l.lines[*it];
}

bool carry_index_entries(const std::vector<CarriedEntry>& carried,
                         std::vector<IndexEntry>* index) {
  // Only the lines of the carried names matter: the index may hold
  // thousands, a batch names a few dozen.
  LinesByName lines;
  for (const CarriedEntry& c : carried) {
    lines[c.name];
    lines[c.dest_name];
  }
  for (size_t i = 0; i < index->size(); ++i) {
    auto it = lines.find((*index)[i].name);
    if (it != lines.end()) it->second.push_back(i);
  }
  std::vector<bool> gone(index->size(), false);
  bool changed = false;
  for (const CarriedEntry& c : carried) {
    // References into an unordered_map stay valid as it grows.
    std::vector<size_t>& at_dest = lines[c.dest_name];
    std::vector<size_t>* at_name =
        c.name != c.dest_name ? &lines[c.name] : nullptr;
    const size_t none = index->size() + carried.size();
    size_t first = at_dest.empty() ? none : at_dest.front();
    if (at_name != nullptr && !at_name->empty() && at_name->front() < first)
      first = at_name->front();
    if (first == none) {
      if (c.from == nullptr) continue;
      at_dest.push_back(index->size());
      index->push_back(*c.from);
      index->back().name = c.dest_name;
      gone.push_back(false);
      changed = true;
      continue;
    }
    changed = true;  // replaced in its place, or stale and dropped
    const size_t keep = c.from != nullptr ? first : none;
    drop_lines(&at_dest, keep, &gone);
    if (at_name != nullptr) drop_lines(at_name, keep, &gone);
    if (c.from == nullptr) continue;
    (*index)[first] = *c.from;
    (*index)[first].name = c.dest_name;
    at_dest.push_back(first);
  }
  if (!changed) return false;
  size_t kept = 0;
  for (size_t i = 0; i < index->size(); ++i)
    if (!gone[i]) {
      if (kept != i) (*index)[kept] = std::move((*index)[i]);
      ++kept;
    }
  index->resize(kept);
  return true;
}
