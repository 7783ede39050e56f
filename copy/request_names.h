#ifndef BRELLAX_COPY_REQUEST_NAMES_H_
#define BRELLAX_COPY_REQUEST_NAMES_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A set of short byte strings (at most 255 bytes) kept compact: a run may
// select a million drawings and remember each. Keys are packed into blocks
// that grow with what is held (never one large buffer copied as it grows),
// and found through an open-addressed table of 32-bit references. A key's
// reference never changes, and keys added later have larger ones.
class PackedKeySet {
 public:
  // The reference of key, adding it when it is new; *added tells which.
  uint32_t find_or_add(const std::string& key, bool* added);
  // The reference the next key added will have, or a smaller one.
  uint32_t next_ref() const;
  // Bytes held (blocks and table), for the benchmark's figure.
  size_t bytes() const;

 private:
  const unsigned char* entry(uint32_t ref) const;
  uint32_t store(const std::string& key);
  void grow_table();

  struct Block {
    std::unique_ptr<unsigned char[]> bytes;
    uint32_t size = 0, used = 0;
  };
  std::vector<Block> blocks_;
  std::vector<uint32_t> table_;  // ref + 1 of each entry; 0: free
  size_t count_ = 0;
};

// The request name of a drawing as the copier matches it: the padding
// (trailing substitutes) dropped, ASCII letters of their own in upper case
// (the copier finds a name, and replaces one at the destination, without
// regard to case). name is a request name as normalize_name made it.
std::string request_key(const char* name, char space_char);

// The request names handed to the copier over a whole run, per destination
// location: two drawings that reach one location under one request name
// (two groups sent to one place under BY=UD or GD, or "A" and "A@" of one
// group) would be copied one over the other, both reported copied. Memory
// grows with the drawings added only.
class RequestNames {
 public:
  enum class Added { kNew, kSameGroup, kEarlierGroup };
  // Starts a group whose drawings go to destination (its location, as
  // the TO item of its requests names it).
  void begin_group(const char* destination);
  // Records the request name for the current group's destination; what
  // was there before.
  Added add(const char* name, char space_char);
  size_t bytes() const { return destinations_.bytes() + names_.bytes(); }

 private:
  PackedKeySet destinations_;
  PackedKeySet names_;        // the destination's reference, then the name
  std::string destination_;   // of the current group, as a key
  uint32_t group_start_ = 0;  // names_ added since are the current group's
};

// The listed names of one group whose request holds the substitute inside
// (A@B, and A B, which is requested so), selected or not: the copier,
// seeing both in the folder, cannot tell them apart. Every entry of a list
// of a million drawings may pass through here, half of them with a space:
// no allocation per name, a table of hashes and one buffer of the names,
// kept from group to group.
class SubstitutedNames {
 public:
  void clear();
  // Records the listed name under its request key (key_len bytes); the
  // name listed earlier under the same key when it differs, else "".
  std::string add(const char* key, size_t key_len, const std::string& listed);

 private:
  struct Slot {
    uint64_t hash = 0;
    uint32_t at = 0;  // 1 + where its key starts in names_; 0: free
  };
  void grow();
  std::vector<Slot> table_;
  std::vector<uint32_t> used_;  // the slots taken, for clear()
  std::string names_;           // key length, key, name length, name
};

// The request key (request_key) of a name field as listed, when its
// request holds the substitute inside as a character of its own; else 0.
// out holds at least kDrawingNameCap bytes. Most names hold neither a
// space nor the substitute, and cost a look at their bytes only.
size_t substituted_key(const char* field, size_t field_cap, char space_char,
                       char* out);

#endif  // BRELLAX_COPY_REQUEST_NAMES_H_
