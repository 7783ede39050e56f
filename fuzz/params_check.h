#ifndef BRELLAX_FUZZ_PARAMS_CHECK_H_
#define BRELLAX_FUZZ_PARAMS_CHECK_H_

#include <cstring>
#include <initializer_list>
#include <string>

#include "fuzz/fuzz_check.h"
#include "params/copy_params.h"

inline bool starts_with(const char* s, const char* prefix) {
  return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

inline bool one_of(const char* s, const char* const* values) {
  for (; *values != nullptr; ++values)
    if (std::strcmp(s, *values) == 0) return true;
  return false;
}

// No lower-case ASCII letter of its own in s: the second byte of a
// double-byte character (lead 81-9F, E0-FC) may look like one and stays
// as it was typed. byte_wise: no such byte at all (a password).
inline void check_no_lower(const char* s, bool byte_wise = false) {
  for (; *s != '\0'; ++s) {
    unsigned char c = static_cast<unsigned char>(*s);
    if (!byte_wise && ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC))) {
      if (s[1] == '\0') return;
      ++s;
      continue;
    }
    FUZZ_CHECK(!(c >= 'a' && c <= 'z'));
  }
}

// The ID item: its user id as a name, its password byte by byte.
inline void check_id_case(const char* id) {
  const char* comma = std::strchr(id, ',');
  std::string user(id, comma != nullptr ? comma : id + std::strlen(id));
  check_no_lower(user.c_str());
  if (comma != nullptr) check_no_lower(comma + 1, true);
}

// What the rest of the run takes for granted about a record that came out
// of the parser, whatever the items were: every field terminated inside
// its array, the keyed fields holding their own key, the choice fields one
// of their values, everything the user typed upper case.
// rewritten: from_spec and to_spec were pointed at a list group, whose
// names keep the case the lister wrote them in.
inline void check_params(const CopyParams& p, bool rewritten = false) {
  FUZZ_CHECK_FIELD(p.from_spec);
  FUZZ_CHECK_FIELD(p.to_spec);
  FUZZ_CHECK_FIELD(p.id_spec);
  FUZZ_CHECK_FIELD(p.by_spec);
  FUZZ_CHECK_FIELD(p.opt_spec);
  FUZZ_CHECK_FIELD(p.report_path);
  FUZZ_CHECK_FIELD(p.to_group);
  FUZZ_CHECK_FIELD(p.user);

  static const char* const kBy[] = {"BY=GUD", "BY=UD", "BY=GD", "B=GUD",
                                    "B=UD",   "B=GD",  nullptr};
  static const char* const kOpt[] = {"OPT=1", "OPT=2", "OPT=3", "OP=1",
                                     "OP=2",  "OP=3",  nullptr};
  FUZZ_CHECK(one_of(p.by_spec, kBy));
  FUZZ_CHECK(one_of(p.opt_spec, kOpt));
  FUZZ_CHECK(p.from_spec[0] == '\0' || starts_with(p.from_spec, "FROM=") ||
             starts_with(p.from_spec, "F="));
  FUZZ_CHECK(p.to_spec[0] == '\0' || starts_with(p.to_spec, "TO=") ||
             starts_with(p.to_spec, "T="));
  FUZZ_CHECK(p.id_spec[0] == '\0' || starts_with(p.id_spec, "ID=") ||
             starts_with(p.id_spec, "I="));
  // The list's updater column is compared six bytes wide.
  FUZZ_CHECK(p.user[0] == '\0' || std::strlen(p.user) == kUserCap);
  FUZZ_CHECK(std::strchr(p.to_group, ',') == nullptr);
  // What the copy step does with each group is what the items say.
  const char* by = std::strchr(p.by_spec, '=') + 1;
  FUZZ_CHECK(p.by_mode == (std::strcmp(by, "GUD") == 0 ? ByMode::kGroupUserDrive
                           : std::strcmp(by, "GD") == 0 ? ByMode::kGroupDrive
                                                        : ByMode::kUserDrive));
  if (!rewritten) {
    size_t n = std::strlen(p.to_spec);
    size_t key = n == 0 ? 0 : p.to_spec[1] == '=' ? 4 : 5;
    FUZZ_CHECK(static_cast<size_t>(p.to_prefix_len) == (n < key ? n : key));
  }
  if (!rewritten) {
    check_no_lower(p.from_spec);
    check_no_lower(p.to_spec);
  }
  check_id_case(p.id_spec);
  for (const char* s : {p.report_path, p.user}) check_no_lower(s);
  // The group begins where a character begins only after a drive letter
  // and a colon (TO=B\x83g... puts the second byte of \x83g first).
  // A TO item that names no group ("T=B:") keeps the group of an earlier
  // one, which may not have had a drive letter: only a group this item
  // gave is checked.
  const char* to = std::strchr(p.to_spec, '=');
  if (to != nullptr && to[1] >= 'A' && to[1] <= 'Z' && to[2] == ':') {
    const char* group = to + 3;
    while (*group == ' ' || *group == '\t') ++group;
    if (std::strncmp(group, p.to_group, std::strlen(p.to_group)) == 0)
      check_no_lower(p.to_group);
  }
}

// A fresh record as the driver makes it, every byte defined first so that
// a field the parser forgets to terminate shows.
inline void fresh_params(CopyParams* p) {
  std::memset(p, 0, sizeof *p);
  set_defaults(p);
}

#endif  // BRELLAX_FUZZ_PARAMS_CHECK_H_
