/*
 * Looks up the entries of one store folder, by exact name first and by case key after that.
 * build_lookup takes whatever entries holds as the listing and sorts its keys, so it has to run
 * before add_entry, which appends behind the listing and files the newcomer in the hash maps. At
 * each of these two steps the listing is asked before the maps, yet an exact name added late still
 * beats a listed case twin. Results point into entries.
 */
#include "companions/entry_lookup.h"

#include <algorithm>
#include <utility>

#include "companions/name_order.h"
#include "companions/sjis.h"

namespace {

// '$' names get no key, so a search by another case misses them. An empty name is no special case:
// name[0] is then the terminating NUL.
bool has_key(const StoreEntry& e) {
  return e.kind != EntryKind::kFolder && e.name[0] != '$';
}

const StoreEntry* added(const EntryLookup& l,
                        const std::unordered_map<std::string, size_t>& map,
                        const std::string& key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &l.entries[it->second];
}

// The first listed regular file of that exact name.
const StoreEntry* listed_file(const EntryLookup& l, const std::string& name) {
  const auto begin = l.entries.begin();
  // by_name vouches for the listed range alone; added entries follow in order of arrival, where a
  // binary search would go wrong.
  const auto end = begin + static_cast<std::ptrdiff_t>(l.listed);
  auto it = begin;
  if (l.by_name)  // the names equal to it stand together
    it = std::lower_bound(begin, end, name,
                          [](const StoreEntry& e, const std::string& n) {
                            return e.name < n;
                          });
  for (; it != end; ++it) {
    // A link or folder of the same name is passed over, not taken as the answer.
    if (it->name == name && it->kind == EntryKind::kFile) return &*it;
    if (l.by_name && it->name != name) break;
  }
  return nullptr;
}

// The first listed entry of that key (a regular file when files_only).
const StoreEntry* listed_key(const EntryLookup& l, const std::string& key,
                             bool files_only) {
  auto it = std::lower_bound(l.keys.begin(), l.keys.end(), key,
                             [](const EntryKey& k, const std::string& want) {
                               return k.key < want;
                             });
  // Equal keys stand by position, so the first hit is the earliest entry: with Plan at 2, pLAN at
  // 5 and plan at 6, plAn gives 2.
  for (; it != l.keys.end() && it->key == key; ++it) {
    const StoreEntry& e = l.entries[it->at];
    if (!files_only || e.kind == EntryKind::kFile) return &e;
  }
  return nullptr;
}

}  // namespace

void build_lookup(EntryLookup* l) {
  l->listed = l->entries.size();
  l->by_name = std::is_sorted(l->entries.begin(), l->entries.end(),
                              [](const StoreEntry& a, const StoreEntry& b) {
                                return a.name < b.name;
                              });
  std::vector<EntryKey> keys;
  keys.reserve(l->listed);
  for (size_t i = 0; i < l->listed; ++i)
    if (has_key(l->entries[i]))
      keys.push_back({sjis_case_key(l->entries[i].name), i});
  // By key, then position: keys were made in the entries' order.
  l->keys.clear();
  l->keys.reserve(keys.size());
  for (size_t at : order_by_name(keys, &EntryKey::key))
    l->keys.push_back(std::move(keys[at]));
  // After a rebuild, entries added earlier count as part of the listing.
  l->added_files.clear();
  l->added_entries.clear();
  l->added_drawings.clear();
}

void add_entry(StoreEntry e, EntryLookup* l) {
  const size_t at = l->entries.size();
  l->entries.push_back(std::move(e));
  const StoreEntry& placed = l->entries.back();
  // emplace keeps the one already there: the first in the entries' order.
  if (placed.kind == EntryKind::kFile) l->added_files.emplace(placed.name, at);
  if (!has_key(placed)) return;
  std::string key = sjis_case_key(placed.name);
  // The key is copied here because the next line moves it away.
  if (placed.kind == EntryKind::kFile) l->added_drawings.emplace(key, at);
  l->added_entries.emplace(std::move(key), at);
}

const StoreEntry* find_drawing(const EntryLookup& l, const std::string& name) {
  if (const StoreEntry* e = listed_file(l, name)) return e;
  if (const StoreEntry* e = added(l, l.added_files, name)) return e;
  const std::string key = sjis_case_key(name);
  if (const StoreEntry* e = listed_key(l, key, true)) return e;
  return added(l, l.added_drawings, key);
}

const StoreEntry* find_entry(const EntryLookup& l, const std::string& name) {
  // A regular file that differs only in case therefore wins even over a link of the exact name.
  if (const StoreEntry* e = find_drawing(l, name)) return e;
  const std::string key = sjis_case_key(name);
  if (const StoreEntry* e = listed_key(l, key, false)) return e;
  return added(l, l.added_entries, key);
}
