// The list reader over arbitrary bytes, driven the way the copy step drives
// it: group headers and entries read alternately, each group's source and
// destination rewritten, each entry offered to the selection. The first
// input byte chooses the settings (BY mode, long or short TO key, a USER
// filter, the space substitute); the rest is the list file. The list is
// then read again with entries parsed in place and field by field, which
// must give the same.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "copy/copy_updated.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_file.h"
#include "fuzz/name_check.h"
#include "fuzz/params_check.h"
#include "list/list_reader.h"
#include "params/param_items.h"
#include "platform/temp_file.h"

namespace {

void apply(CopyParams* p, const char* text) {
  char item[64];
  std::strncpy(item, text, sizeof item - 1);
  item[sizeof item - 1] = '\0';
  FUZZ_CHECK(apply_param(p, item) == kParamOk);
}

bool settings(uint8_t choice, CopyParams* p) {
  static const char* const kBy[] = {"B=GUD", "B=GD", "B=UD", "BY=GUD"};
  fresh_params(p);
  apply(p, "FROM=A:G1,U1");
  apply(p, (choice & 4) ? "T=B:G9,U9" : "TO=B:G9,U9");
  apply(p, "FD=94-01-01");
  apply(p, "TD=99-12-31");
  apply(p, kBy[choice & 3]);
  if (choice & 8) apply(p, "UR=ABC");
  if (choice & 16) apply(p, "DM=_");
  return p->user[0] != '\0';
}

// The rewrite gives "F=drive:group,user" and, under GUD and GD, the TO key
// and drive with the new group and user; it refuses (-1) only a text that
// would not fit its field.
void check_rewrite(const CopyParams& p, const std::string& given_to,
                   const GroupHeader& h, int rc) {
  FUZZ_CHECK(rc == 0 || rc == -1);
  check_params(p, true);
  if (h.drive == '\0') return;
  std::string from = std::string("F=") + h.drive + ":" + h.group + "," +
                     h.user;
  std::string prefix = given_to.substr(0, given_to[1] == '=' ? 4 : 5);
  std::string to = given_to;
  if (std::strstr(p.by_spec, "GUD") != nullptr)
    to = prefix + h.group + "," + h.user;
  else if (std::strstr(p.by_spec, "GD") != nullptr)
    to = prefix + p.to_group + "," + h.user;
  bool fits = from.size() <= kFromSpecCap && to.size() <= kToSpecCap;
  FUZZ_CHECK(rc == (fits ? 0 : -1));
  if (rc != 0) return;
  FUZZ_CHECK(from == p.from_spec);
  FUZZ_CHECK(to == p.to_spec);
}

bool selected(const CopyParams& p, const ListEntry& e, bool user_filter) {
  if (e.date < p.from_date.serial || e.date > p.to_date.serial) return false;
  return !(user_filter && std::strncmp(p.user, e.updater, kUserCap) == 0);
}

// Every result and field the reads give, in order.
std::string transcript(const CopyParams& p, bool in_place, size_t bound) {
  ListReader list;
  if (open_list(p, &list) != 0) return "no list";
  list.in_place = in_place;
  std::string t;
  ListEntry entry;
  for (size_t reads = 0; reads <= bound;) {
    GroupHeader h;
    ListRead rc = read_group_header(&list, &h);
    t += "G" + std::to_string(static_cast<int>(rc)) + "\n";
    if (rc != ListRead::kItem) break;
    t += std::string(1, h.drive) + h.group + "," + h.user + "\n";
    while (++reads <= bound) {
      rc = read_entry(&list, &entry);
      t += "E" + std::to_string(static_cast<int>(rc)) + "\n";
      if (rc != ListRead::kItem) break;
      t += std::string(entry.name) + "|" + entry.updater + "|" +
           std::to_string(entry.date) + "\n";
    }
    if (rc == ListRead::kFailed) break;
  }
  close_list(&list);
  return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  CopyParams p;
  const bool user_filter = settings(data[0], &p);
  const std::string given_to = p.to_spec;
  write_input(kListFileName, data + 1, size - 1, true);

  ListReader list;
  // A file that ends inside its eleven header lines is refused at once.
  if (open_list(p, &list) != 0) return 0;
  BatchTable batch;
  int count = 0;
  ListEntry entry;  // one record for every entry, as in the copy step
  size_t reads = 0;
  for (;;) {
    GroupHeader header;
    ListRead read = read_group_header(&list, &header);
    if (read != ListRead::kItem) break;
    FUZZ_CHECK_FIELD(header.group);
    FUZZ_CHECK_FIELD(header.user);
    int rc = rewrite_specs(&p, header);
    check_rewrite(p, given_to, header, rc);
    if (rc != 0) break;
    count = 0;
    for (;;) {
      // Every read that returns something consumed input: a reader that
      // stops consuming would hang the copy step.
      FUZZ_CHECK(++reads <= size + 1);
      read = read_entry(&list, &entry);
      if (read != ListRead::kItem) break;
      FUZZ_CHECK_FIELD(entry.name);
      FUZZ_CHECK_FIELD(entry.updater);
      char before[kDrawingNameCap + 1];
      std::memcpy(before, entry.name, sizeof before);
      bool want = selected(p, entry, user_filter);
      int now = select_entry(p, &entry, &batch, count, user_filter);
      FUZZ_CHECK(now == count + (want ? 1 : 0));
      if (want) {
        FUZZ_CHECK_FIELD(batch.names[count]);
        check_normalized(before, batch.names[count], p.space_char);
      }
      count = now == kBatchSize ? 0 : now;
    }
    if (read == ListRead::kFailed) break;  // a list cut short ends the run
  }
  close_list(&list);
  FUZZ_CHECK(transcript(p, true, size + 1) == transcript(p, false, size + 1));
  return 0;
}
