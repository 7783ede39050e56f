#include "copy/copy_updated.h"

#include <cstdio>
#include <cctype>
#include <cstring>

#include "report/run_report.h"

// A rewritten item that does not fit is never cut: a destination cut short
// would send the group's drawings to another user's area.
static bool fits(const char* text, size_t cap) { return std::strlen(text) <= cap; }
static void copy_field(char* field, const char* text) {
  std::memcpy(field, text, std::strlen(text) + 1);
}

// BY values compare without regard to case, ASCII only.
static bool same_text_nocase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b)
    if (std::toupper(static_cast<unsigned char>(*a)) !=
        std::toupper(static_cast<unsigned char>(*b)))
      return false;
  return *a == *b;
}

static bool by_mode_is(const CopyParams& params, const char* mode) {
  char long_form[16], short_form[16];
  std::snprintf(long_form, sizeof long_form, "BY=%s", mode);
  std::snprintf(short_form, sizeof short_form, "B=%s", mode);
  return same_text_nocase(params.by_spec, long_form) ||
         same_text_nocase(params.by_spec, short_form);
}

// The key, drive letter and colon of the TO item: "TO=B:" or "T=B:".
static int to_prefix_length(const char* to_spec) {
  size_t len = std::strlen(to_spec);
  size_t want;
  if (std::strncmp(to_spec, "TO=", 3) == 0)
    want = 5;
  else if (std::strncmp(to_spec, "T=", 2) == 0)
    want = 4;
  else
    return -1;
  return static_cast<int>(len < want ? len : want);
}

int rewrite_specs(CopyParams* params, const GroupHeader& header) {
  char from[64], to[64];
  std::snprintf(from, sizeof from, "F=%c:%s,%s", header.drive, header.group,
                header.user);
  const char* to_group = nullptr;
  if (by_mode_is(*params, "GUD"))
    to_group = header.group;
  else if (by_mode_is(*params, "GD"))
    to_group = params->to_group;

  if (to_group != nullptr) {
    int prefix = to_prefix_length(params->to_spec);
    if (prefix < 0) return -1;
    std::snprintf(to, sizeof to, "%.*s%s,%s", prefix, params->to_spec,
                  to_group, header.user);
  } else {
    std::snprintf(to, sizeof to, "%s", params->to_spec);
  }
  // Both or neither: the record never holds a half-rewritten pair.
  if (!fits(from, kFromSpecCap) || !fits(to, kToSpecCap)) return -1;
  copy_field(params->from_spec, from);
  copy_field(params->to_spec, to);
  return 0;
}

void normalize_name(char* name, char space_char) {
  // A name read from a line shorter than its field holds the line end; it
  // is not part of the name, and in a request file it would split a line.
  name[std::strcspn(name, "\r\n")] = '\0';
  int len = static_cast<int>(std::strlen(name));
  // Only the last four of the 21 positions lose their trailing spaces;
  // the copier takes the remaining ones as the substitute.
  for (int i = kDrawingNameCap - 1; i >= kDrawingNameCap - 4; --i) {
    if (i >= len || name[i] != ' ') break;
    name[i] = '\0';
    len = i;
  }
  for (int i = 1; i < len; ++i)
    if (name[i] == ' ') name[i] = space_char;
}

int select_entry(const CopyParams& params, ListEntry* entry, BatchTable* batch,
                 int count, bool user_filter) {
  if (count < 0 || count >= kBatchSize) return count;  // never past the table
  if (entry->date < params.from_date.serial ||
      entry->date > params.to_date.serial)
    return count;
  if (user_filter && std::strncmp(params.user, entry->updater, kUserCap) == 0)
    return count;
  normalize_name(entry->name, params.space_char);
  size_t len = kDrawingNameCap;
  if (const void* end = std::memchr(entry->name, '\0', kDrawingNameCap))
    len = static_cast<size_t>(static_cast<const char*>(end) - entry->name);
  std::memcpy(batch->names[count], entry->name, len);
  batch->names[count][len] = '\0';
  return count + 1;
}

namespace {

struct CopyLoop {
  CopyParams* params;
  ListReader list;
  RunReport report;
  bool have_report = false;
  bool user_filter = false;
  bool header_done = false;
  int request_no = 0;
  BatchTable batch;
};

}  // namespace

static int run_batch(CopyLoop* loop, int count) {
  int rc = run_copier(*loop->params, loop->batch, count, &loop->request_no);
  // A batch that was not copied left no messages of its own: whatever
  // message file lies there belongs to an earlier batch.
  // A missing message file only leaves the extract out; one that is not
  // the copier's, or is larger than any it writes, ends the run.
  if (loop->have_report && rc == 0) {
    if (!loop->header_done &&
        append_batch_header(*loop->params, &loop->report, count) < 0)
      return -1;
    if (append_batch_messages(*loop->params, &loop->report, count) < 0)
      return -1;
    loop->header_done = true;
  }
  return rc;
}

// One group: 0, 1 when no group follows, -1 when the run must end.
static int copy_group(CopyLoop* loop) {
  GroupHeader header;
  int rc = read_group_header(&loop->list, &header);
  if (rc != 0) return rc;
  if (rewrite_specs(loop->params, header) != 0) return -1;
  // Every group's first extract carries the batch header lines.
  loop->header_done = false;
  ListEntry entry;
  int count = 0;
  int entry_rc;
  while ((entry_rc = read_entry(&loop->list, &entry)) == 0) {
    count = select_entry(*loop->params, &entry, &loop->batch, count,
                         loop->user_filter);
    if (count == kBatchSize) {
      rc = run_batch(loop, count);
      count = 0;
      if (rc != 0) return -1;
    }
  }
  if (count > 0 && run_batch(loop, count) != 0) return -1;
  // A list cut inside a group: what it names is copied, but the drawings
  // it lost are unknown, so the run must not end as a success.
  return entry_rc < 0 ? -1 : 0;
}

int copy_updated(CopyParams* params) {
  CopyLoop loop;
  loop.params = params;
  if (open_list(*params, &loop.list) != 0) return -1;
  loop.have_report = params->report_path[0] != '\0';
  if (loop.have_report && open_report(*params, &loop.report) != 0) {
    close_list(&loop.list);
    return -1;
  }
  loop.user_filter = params->user[0] != '\0';

  int rc;
  while ((rc = copy_group(&loop)) == 0) {
  }
  if (rc == 1) rc = 0;  // the groups ran out

  close_list(&loop.list);
  // A report asked for and not written whole (a full disk) is a failure.
  if (loop.have_report && finish_report(&loop.report, rc) != 0 && rc == 0)
    rc = -1;
  return rc;
}
