#include "companions/entry_lookup.h"

#include <utility>

#include "companions/sjis.h"

namespace {

void look_up(const EntryLookup& l, size_t at, EntryLookup* out) {
  const StoreEntry& e = l.entries[at];
  // emplace keeps the one already there: the first in the entries' order.
  if (e.kind == EntryKind::kFile) out->file_by_name.emplace(e.name, at);
  if (e.kind == EntryKind::kFolder || e.name[0] == '$') return;
  std::string key = sjis_case_key(e.name);
  if (e.kind == EntryKind::kFile) out->drawing_by_key.emplace(key, at);
  out->entry_by_key.emplace(std::move(key), at);
}

const StoreEntry* at(const EntryLookup& l,
                     const std::unordered_map<std::string, size_t>& map,
                     const std::string& key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &l.entries[it->second];
}

}  // namespace

void build_lookup(EntryLookup* l) {
  l->file_by_name.clear();
  l->drawing_by_key.clear();
  l->entry_by_key.clear();
  for (size_t i = 0; i < l->entries.size(); ++i) look_up(*l, i, l);
}

void add_entry(StoreEntry e, EntryLookup* l) {
  l->entries.push_back(std::move(e));
  look_up(*l, l->entries.size() - 1, l);
}

const StoreEntry* find_drawing(const EntryLookup& l, const std::string& name) {
  if (const StoreEntry* e = at(l, l.file_by_name, name)) return e;
  return at(l, l.drawing_by_key, sjis_case_key(name));
}

const StoreEntry* find_entry(const EntryLookup& l, const std::string& name) {
  if (const StoreEntry* e = find_drawing(l, name)) return e;
  return at(l, l.entry_by_key, sjis_case_key(name));
}
