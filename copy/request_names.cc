#include "copy/request_names.h"

#include <algorithm>
#include <cstring>

#include "platform/encoding.h"

namespace {

// Blocks start small (a run that selects a few drawings holds little) and
// double up to this size; a reference is the block's number and the place
// in it, 16 bits each.
const uint32_t kFirstBlock = 256;
const uint32_t kLargestBlock = 1u << 16;
const uint32_t kFirstTable = 64;

uint64_t hash_of(const unsigned char* p, size_t n) {
  uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  // Names that differ in their last digits differ little in FNV's low
  // bits, which pick the slot: mixed, or they cluster.
  h ^= h >> 32;
  h *= 0xd6e8feb86659fd93ull;
  return h ^ (h >> 32);
}

uint64_t hash_of(const std::string& key) {
  return hash_of(reinterpret_cast<const unsigned char*>(key.data()),
                 key.size());
}

}  // namespace

// An entry: the key's length, then the key.
const unsigned char* PackedKeySet::entry(uint32_t ref) const {
  return blocks_[ref >> 16].bytes.get() + (ref & 0xFFFF);
}

uint32_t PackedKeySet::next_ref() const {
  if (blocks_.empty()) return 0;
  const Block& b = blocks_.back();
  if (b.used == kLargestBlock)  // full: the next key opens a block
    return static_cast<uint32_t>(blocks_.size() << 16);
  return static_cast<uint32_t>((blocks_.size() - 1) << 16) | b.used;
}

uint32_t PackedKeySet::store(const std::string& key) {
  const uint32_t need = static_cast<uint32_t>(1 + key.size());
  if (blocks_.empty() || blocks_.back().size - blocks_.back().used < need) {
    Block b;
    b.size = blocks_.empty() ? kFirstBlock
                             : std::min(blocks_.back().size * 2, kLargestBlock);
    b.bytes.reset(new unsigned char[b.size]);
    blocks_.push_back(std::move(b));
  }
  Block& b = blocks_.back();
  const uint32_t ref = next_ref();
  unsigned char* e = b.bytes.get() + b.used;
  e[0] = static_cast<unsigned char>(key.size());
  std::memcpy(e + 1, key.data(), key.size());
  b.used += need;
  return ref;
}

// Grown at three quarters full, to twice the size: a full table is never
// copied whole as it grows, only its references are placed again.
void PackedKeySet::grow_table() {
  std::vector<uint32_t> old;
  old.swap(table_);
  table_.assign(old.empty() ? kFirstTable : old.size() * 2, 0);
  const size_t mask = table_.size() - 1;
  for (uint32_t slot : old) {
    if (slot == 0) continue;
    const unsigned char* e = entry(slot - 1);
    size_t i = hash_of(e + 1, e[0]) & mask;
    while (table_[i] != 0) i = (i + 1) & mask;
    table_[i] = slot;
  }
}

uint32_t PackedKeySet::find_or_add(const std::string& key, bool* added) {
  *added = false;
  if (key.size() > 255) return 0;  // never a request name
  if ((count_ + 1) * 4 > table_.size() * 3) grow_table();
  const size_t mask = table_.size() - 1;
  size_t i = hash_of(key) & mask;
  for (; table_[i] != 0; i = (i + 1) & mask) {
    const uint32_t ref = table_[i] - 1;
    const unsigned char* e = entry(ref);
    if (e[0] == key.size() && std::memcmp(e + 1, key.data(), key.size()) == 0)
      return ref;
  }
  const uint32_t ref = store(key);
  table_[i] = ref + 1;
  ++count_;
  *added = true;
  return ref;
}

size_t PackedKeySet::bytes() const {
  size_t n = table_.capacity() * sizeof(uint32_t) +
             blocks_.capacity() * sizeof(Block);
  for (const Block& b : blocks_) n += b.size;
  return n;
}

std::string request_key(const char* name, char space_char) {
  // The copier drops trailing substitutes (and spaces) as padding; the
  // first character never is, nor a second byte of a double-byte one.
  size_t kept = 0;
  for (size_t i = 0; name[i] != '\0';) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    const size_t width = is_cp932_lead(c) && name[i + 1] != '\0' ? 2 : 1;
    const bool padding =
        width == 1 && i > 0 && (name[i] == space_char || name[i] == ' ');
    i += width;
    if (!padding) kept = i;
  }
  std::string key(name, kept);
  upcase_cp932(&key[0], key.size());
  return key;
}

size_t substituted_key(const char* field, size_t field_cap, char space_char,
                       char* out) {
  size_t len = 0;
  while (len < field_cap && field[len] != '\0' && field[len] != '\r' &&
         field[len] != '\n')
    ++len;
  bool any = false;
  for (size_t i = 1; i < len && !any; ++i)
    any = field[i] == ' ' || field[i] == space_char;
  if (!any) return 0;
  // As normalize_name and the copier make it: spaces after the first byte
  // become the substitute, trailing ones are padding, case is no matter.
  size_t kept = 0;  // the key's length: up to the last character not padding
  bool inner = false;
  for (size_t i = 0; i < len;) {
    const unsigned char c = static_cast<unsigned char>(field[i]);
    const size_t width = is_cp932_lead(c) && i + 1 < len ? 2 : 1;
    const bool sub =
        width == 1 && i > 0 && (field[i] == ' ' || field[i] == space_char);
    if (width == 2) {
      out[i] = field[i];
      out[i + 1] = field[i + 1];
    } else {
      out[i] = sub ? space_char : ascii_upper(field[i]);
    }
    if (!sub) {
      inner = inner || kept < i;  // substitutes before this character
      kept = i + width;
    }
    i += width;
  }
  return inner ? kept : 0;
}

void SubstitutedNames::clear() {
  for (uint32_t i : used_) table_[i] = Slot();
  used_.clear();
  names_.clear();
}

void SubstitutedNames::grow() {
  std::vector<Slot> old;
  old.swap(table_);
  table_.assign(old.empty() ? kFirstTable : old.size() * 2, Slot());
  used_.clear();
  const size_t mask = table_.size() - 1;
  for (const Slot& s : old) {
    if (s.at == 0) continue;
    size_t i = s.hash & mask;
    while (table_[i].at != 0) i = (i + 1) & mask;
    table_[i] = s;
    used_.push_back(static_cast<uint32_t>(i));
  }
}

std::string SubstitutedNames::add(const char* key, size_t key_len,
                                  const std::string& listed) {
  if ((used_.size() + 1) * 4 > table_.size() * 3) grow();
  const uint64_t h =
      hash_of(reinterpret_cast<const unsigned char*>(key), key_len);
  const size_t mask = table_.size() - 1;
  size_t i = h & mask;
  for (; table_[i].at != 0; i = (i + 1) & mask) {
    if (table_[i].hash != h) continue;
    const char* e = names_.data() + table_[i].at - 1;
    const size_t n = static_cast<unsigned char>(e[0]);
    if (n != key_len || std::memcmp(e + 1, key, n) != 0) continue;
    std::string earlier(e + 2 + n, static_cast<unsigned char>(e[1 + n]));
    return earlier == listed ? std::string() : earlier;
  }
  table_[i].hash = h;
  table_[i].at = static_cast<uint32_t>(names_.size() + 1);
  used_.push_back(static_cast<uint32_t>(i));
  names_ += static_cast<char>(key_len);
  names_.append(key, key_len);
  names_ += static_cast<char>(listed.size());
  names_ += listed;
  return std::string();
}

void RequestNames::begin_group(const char* destination) {
  destination_ = destination;
  upcase_cp932(&destination_[0], destination_.size());
  group_start_ = names_.next_ref();
}

RequestNames::Added RequestNames::add(const char* name, char space_char) {
  bool added;
  // A destination is kept once the first drawing goes there: a group that
  // selects nothing adds nothing.
  uint32_t dest = destinations_.find_or_add(destination_, &added);
  std::string key;
  for (uint32_t n = dest;; n >>= 7) {  // its reference in 1 to 5 bytes
    key += static_cast<char>((n & 0x7F) | (n > 0x7F ? 0x80 : 0));
    if (n <= 0x7F) break;
  }
  key += request_key(name, space_char);
  uint32_t ref = names_.find_or_add(key, &added);
  if (added) return Added::kNew;
  return ref >= group_start_ ? Added::kSameGroup : Added::kEarlierGroup;
}
