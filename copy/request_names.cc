#include "copy/request_names.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/dos_path.h"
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
  const size_t len = std::strlen(name);
  for (size_t i = 0; i < len;) {
    const size_t width = cp932_step(name, i, len);
    const bool padding =
        width == 1 && i > 0 && (name[i] == space_char || name[i] == ' ');
    i += width;
    if (!padding) kept = i;
  }
  // The host's own rule: on Windows ＡＢＣ and ａｂｃ from two groups are
  // one file at a shared destination, as A and a are everywhere.
  return name_case_key(std::string(name, kept));
}

size_t substituted_key(const char* name, size_t len, char space_char,
                       char* out) {
  // As normalize_name and the copier make it: spaces after the first byte
  // become the substitute, trailing ones are padding, case is no matter.
  size_t kept = 0;  // the key's length: up to the last character not padding
  bool inner = false;
  for (size_t i = 0; i < len;) {
    const size_t width = cp932_step(name, i, len);
    const bool sub =
        width == 1 && i > 0 && (name[i] == ' ' || name[i] == space_char);
    if (width == 2) {
      out[i] = name[i];
      out[i + 1] = name[i + 1];
    } else {
      out[i] = sub ? space_char : ascii_upper(name[i]);
    }
    if (!sub) {
      inner = inner || kept < i;  // substitutes before this character
      kept = i + width;
    }
    i += width;
  }
  return inner ? kept : 0;
}

namespace {

// Bit i of each mask: byte i of the field is a space, the substitute, or
// ends the name (NUL, CR, LF); the bit past the field ends it too. Every
// entry of the list passes through here: read in place, as two sixteen-
// byte words where the compiler offers SSE2 (bytes 0-15, and 16-21 padded
// with NULs).
constexpr size_t kField = SubstitutedNames::kField;
static_assert(kField >= 16 && kField < 32, "one mask bit a byte");
void byte_masks(const char (&field)[kField], char space_char,
                uint32_t* spaces, uint32_t* subs, uint32_t* ends) {
#if defined(__SSE2__)
  // Read as the list reader stores the field (bytes 0-15, 16-19, 20-21):
  // a read spanning two of its stores would wait for both to reach the
  // cache. The bytes past the field read as NULs, ends past its end.
  static_assert(kField == 22, "16 + 4 + 2 bytes");
  const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(field));
  uint32_t mid;
  uint16_t tail;
  std::memcpy(&mid, field + 16, sizeof mid);
  std::memcpy(&tail, field + 20, sizeof tail);
  const __m128i hi =
      _mm_insert_epi16(_mm_cvtsi32_si128(static_cast<int>(mid)), tail, 2);
  const auto bits = [](__m128i eq_lo, __m128i eq_hi) {
    return static_cast<uint32_t>(_mm_movemask_epi8(eq_lo)) |
           static_cast<uint32_t>(_mm_movemask_epi8(eq_hi)) << 16;
  };
  const __m128i space = _mm_set1_epi8(' '), sub = _mm_set1_epi8(space_char);
  const __m128i nul = _mm_setzero_si128(), cr = _mm_set1_epi8('\r'),
                lf = _mm_set1_epi8('\n');
  *spaces = bits(_mm_cmpeq_epi8(lo, space), _mm_cmpeq_epi8(hi, space));
  *subs = bits(_mm_cmpeq_epi8(lo, sub), _mm_cmpeq_epi8(hi, sub));
  const auto end = [&](__m128i v) {
    return _mm_or_si128(_mm_cmpeq_epi8(v, nul),
                        _mm_or_si128(_mm_cmpeq_epi8(v, cr),
                                     _mm_cmpeq_epi8(v, lf)));
  };
  *ends = bits(end(lo), end(hi));
#else
  *spaces = *subs = *ends = 0;
  for (size_t i = 0; i < kField; ++i) {
    const char b = field[i];
    *spaces |= static_cast<uint32_t>(b == ' ') << i;
    *subs |= static_cast<uint32_t>(b == space_char) << i;
    *ends |= static_cast<uint32_t>(b == '\0' || b == '\r' || b == '\n') << i;
  }
#endif
  *ends |= 1u << kField;
}

}  // namespace

void SubstitutedNames::clear() {
  for (uint32_t i : used_) table_[i] = Slot();
  used_.clear();
  names_used_ = 0;
  indexed_ = false;
}

#if defined(__GNUC__)
__attribute__((noinline))
#endif
void SubstitutedNames::grow_names() {
  names_.resize(names_.empty() ? 64 * kStride : names_.size() * 2);
}

void SubstitutedNames::keep(const char (&field)[kField], size_t len) {
  if (names_used_ + kStride > names_.size()) grow_names();
  char* e = names_.data() + names_used_;
  e[0] = static_cast<char>(len);
  std::memcpy(e + 1, field, kField);
  names_used_ += kStride;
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

// Finds key among the indexed names: true with *twin when a name that
// differs has it; false with *slot the free slot it goes to, or
// table_.size() when the same name is there already.
bool SubstitutedNames::look_up(const char* key, size_t key_len, uint64_t hash,
                               const char* name, size_t len, char space_char,
                               std::string* twin, size_t* slot) {
  const size_t mask = table_.size() - 1;
  size_t i = hash & mask;
  for (; table_[i].at != 0; i = (i + 1) & mask) {
    if (table_[i].hash != hash) continue;
    const char* e = names_.data() + table_[i].at - 1;
    const size_t n = static_cast<unsigned char>(e[0]);
    char other[kField];
    if (substituted_key(e + 1, n, space_char, other) != key_len ||
        std::memcmp(other, key, key_len) != 0)
      continue;
    if (n == len && std::memcmp(e + 1, name, n) == 0) {
      *slot = table_.size();  // the same name again
      return false;
    }
    twin->assign(e + 1, n);
    return true;
  }
  *slot = i;
  return false;
}

void SubstitutedNames::index(uint32_t at, char space_char) {
  const char* e = names_.data() + at;
  const size_t n = static_cast<unsigned char>(e[0]);
  char key[kField];
  const size_t key_len = substituted_key(e + 1, n, space_char, key);
  if (key_len == 0) return;
  if ((used_.size() + 1) * 4 > table_.size() * 3) grow();
  std::string unused;
  size_t slot;
  const uint64_t h =
      hash_of(reinterpret_cast<const unsigned char*>(key), key_len);
  if (look_up(key, key_len, h, e + 1, n, space_char, &unused, &slot) ||
      slot == table_.size())
    return;  // a twin among the kept ones is found when one is selected
  table_[slot].hash = h;
  table_[slot].at = at + 1;
  used_.push_back(static_cast<uint32_t>(slot));
}

bool SubstitutedNames::add(const char (&field)[kField], char space_char,
                           std::string* twin) {
  uint32_t spaces, subs, ends;
  byte_masks(field, space_char, &spaces, &subs, &ends);
  const uint32_t in_name = (ends & (0u - ends)) - 1;  // below the first end
  const uint32_t filled = in_name & ~spaces;
  if (filled == 0) return false;
  const int last = 31 - __builtin_clz(filled);  // the last byte not a space
  const uint32_t inner = ((1u << last) - 1) & ~1u;  // from the second on
  if (((spaces | subs) & inner) == 0) return false;
  const size_t len = static_cast<size_t>(last) + 1;
  if (!indexed_ && (subs & inner) == 0) {  // kept, until one holds it
    keep(field, len);
    return false;
  }
  return add_indexed(field, len, space_char, twin);
}

// Out of the way of the names that are only kept, the common case: what
// this needs saved and restored would weigh on every entry of the list.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
bool SubstitutedNames::add_indexed(const char (&field)[kField], size_t len,
                                   char space_char, std::string* twin) {
  if (!indexed_) {
    indexed_ = true;
    for (size_t at = 0; at < names_used_; at += kStride)
      index(static_cast<uint32_t>(at), space_char);
  }
  char key[kField];
  const size_t key_len = substituted_key(field, len, space_char, key);
  if (key_len == 0) return false;
  if ((used_.size() + 1) * 4 > table_.size() * 3) grow();
  const uint64_t h =
      hash_of(reinterpret_cast<const unsigned char*>(key), key_len);
  size_t slot;
  if (look_up(key, key_len, h, field, len, space_char, twin, &slot))
    return true;
  if (slot == table_.size()) return false;
  table_[slot].hash = h;
  table_[slot].at = static_cast<uint32_t>(names_used_ + 1);
  used_.push_back(static_cast<uint32_t>(slot));
  keep(field, len);
  return false;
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
