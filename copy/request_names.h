#ifndef BRELLAX_COPY_REQUEST_NAMES_H_
#define BRELLAX_COPY_REQUEST_NAMES_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "list/list_reader.h"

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
// (trailing substitutes) dropped, then the host's case key (name_case_key:
// the copier finds a name, and replaces one at the destination, without
// regard to case as the host's file system folds it). name is a request
// name as normalize_name made it.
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
// seeing both in the folder, cannot tell them apart. Only a name holding
// the substitute itself makes such a pair, and few do: until one is
// listed, the names with spaces are only kept, unhashed; then they are
// indexed, and the group's later names looked up as they come. Every
// entry of a list of a million drawings passes through here: no
// allocation per name, and a name without a space or the substitute costs
// one pass over its bytes.
class SubstitutedNames {
 public:
  // The list's name field: NUL, CR or LF ends the name before its end.
  static constexpr size_t kField = kDrawingNameCap + 1;

  void clear();
  // When an earlier name of the group that differs is requested as this
  // one is: true, with that name in *twin.
  bool add(const char (&field)[kField], char space_char, std::string* twin);

 private:
  struct Slot {
    uint64_t hash = 0;
    uint32_t at = 0;  // 1 + the name's place in names_; 0: free
  };
  // A name kept: its length, then the field as listed.
  static constexpr size_t kStride = 1 + kField + 1;
  void grow();
  void keep(const char (&field)[kField], size_t len);
  void grow_names();
  bool add_indexed(const char (&field)[kField], size_t len, char space_char,
                   std::string* twin);
  void index(uint32_t at, char space_char);
  bool look_up(const char* key, size_t key_len, uint64_t hash,
               const char* name, size_t len, char space_char,
               std::string* twin, size_t* slot);
  bool indexed_ = false;        // a name holding the substitute was listed
  std::vector<Slot> table_;
  std::vector<uint32_t> used_;  // the slots taken, for clear()
  std::vector<char> names_;
  size_t names_used_ = 0;
};

// The request key (request_key) of a listed name without its padding
// (len bytes), when its request holds the substitute inside as a
// character of its own; else 0. out holds len bytes.
size_t substituted_key(const char* name, size_t len, char space_char,
                       char* out);

#endif  // BRELLAX_COPY_REQUEST_NAMES_H_
