#include "copy/copy_updated.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>

#include "copy/dry_run.h"
#include "copy/progress.h"
#include "platform/ascii.h"
#include "platform/diagnostic.h"
#include "platform/os_error.h"
#include "report/run_report.h"

// A rewritten item that does not fit is never cut: a destination cut short
// would send the group's drawings to another user's area.
static bool fits(const char* text, size_t cap) { return std::strlen(text) <= cap; }
static void copy_field(char* field, const char* text) {
  std::memcpy(field, text, std::strlen(text) + 1);
}

int rewrite_specs(CopyParams* params, const GroupHeader& header) {
  char from[64], to[64];
  std::snprintf(from, sizeof from, "F=%c:%s,%s", header.drive, header.group,
                header.user);
  const char* to_group = nullptr;
  if (params->by_mode == ByMode::kGroupUserDrive)
    to_group = header.group;
  else if (params->by_mode == ByMode::kGroupDrive)
    to_group = params->to_group;

  if (to_group != nullptr) {
    if (params->to_prefix_len == 0) return -1;  // no TO item
    std::snprintf(to, sizeof to, "%.*s%s,%s", params->to_prefix_len,
                  params->to_spec, to_group, header.user);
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

EntryChoice choose_entry(const CopyParams& params, const ListEntry& entry,
                         bool user_filter) {
  if (entry.date < params.from_date.serial ||
      entry.date > params.to_date.serial)
    return EntryChoice::kOutsideDates;
  if (user_filter && std::strncmp(params.user, entry.updater, kUserCap) == 0)
    return EntryChoice::kUpdaterLeftOut;
  return EntryChoice::kSelected;
}

// The selected entry into the next slot of the batch: the new count.
static int add_entry(const CopyParams& params, ListEntry* entry,
                     BatchTable* batch, int count) {
  normalize_name(entry->name, params.space_char);
  size_t len = kDrawingNameCap;
  if (const void* end = std::memchr(entry->name, '\0', kDrawingNameCap))
    len = static_cast<size_t>(static_cast<const char*>(end) - entry->name);
  std::memcpy(batch->names[count], entry->name, len);
  batch->names[count][len] = '\0';
  return count + 1;
}

int select_entry(const CopyParams& params, ListEntry* entry, BatchTable* batch,
                 int count, bool user_filter) {
  if (count < 0 || count >= kBatchSize) return count;  // never past the table
  if (choose_entry(params, *entry, user_filter) != EntryChoice::kSelected)
    return count;
  return add_entry(params, entry, batch, count);
}

namespace {

struct CopyLoop {
  CopyParams* params;
  CopyMode mode;
  ListReader list;
  RunReport report;
  bool have_report = false;
  bool user_filter = false;
  bool header_done = false;
  // A batch the copier did not copy whole, or a drawing left out: the run
  // goes on copying what it can, and fails at its end.
  bool failed = false;
  int request_no = 0;
  long group_selected = 0;  // drawings of the group handed on (a dry run)
  BatchTable batch;
  // The request names given to the copier for the current group: two
  // drawings whose names normalize alike ("A" and "A@" under DM=@) would
  // reach it as one, copied twice while the other is never copied.
  std::unordered_set<std::string> group_names;
  Progress progress;
};

}  // namespace

// The group a diagnostic names, as the request's source item gives it.
static const char* group_shown(const CopyParams& params) {
  return item_value(params.from_spec);
}

static int run_batch(CopyLoop* loop, int count) {
  progress_batch(&loop->progress, count);
  if (loop->mode.dry_run) return 0;  // its drawings were shown as selected
  CopierEnd end =
      run_copier(*loop->params, loop->batch, count, &loop->request_no);
  if (end == CopierEnd::kCopied)
    loop->progress.counts.copied += count;
  else
    loop->progress.counts.not_copied += count;
  // A batch whose copier never ran left no messages of its own: whatever
  // message file lies there belongs to an earlier batch. One that ended
  // with a status of its own wrote this batch's, saying what failed.
  // A missing message file only leaves the extract out; one that is not
  // the copier's, or is larger than any it writes, ends the run.
  if (end == CopierEnd::kFailed) return -1;
  if (loop->have_report) {
    if (!loop->header_done &&
        append_batch_header(*loop->params, &loop->report, count) ==
            Extract::kFailed)
      return -1;
    if (append_batch_messages(*loop->params, &loop->report, count) ==
        Extract::kFailed)
      return -1;
    loop->header_done = true;
  }
  if (end == CopierEnd::kNotAllCopied) loop->failed = true;
  return 0;
}

// The name field as the list shows it, without its padding.
static std::string listed_name(const char* field) {
  std::string s(field, std::strcspn(field, "\r\n"));
  while (s.size() > 1 && s.back() == ' ') s.pop_back();
  return s;
}

// Selects the entry into the batch, unless its request name was already
// given for this group: the count of the batch.
static int take_entry(CopyLoop* loop, ListEntry* entry, int count) {
  // The name as listed, before select_entry normalizes it in place (kept
  // in a plain array: a list of a million drawings passes through here).
  char listed[sizeof entry->name];
  std::memcpy(listed, entry->name, sizeof listed);
  RunCounts& counts = loop->progress.counts;
  switch (choose_entry(*loop->params, *entry, loop->user_filter)) {
    case EntryChoice::kSelected:
      break;
    case EntryChoice::kOutsideDates:
      ++counts.outside_dates;
      return count;
    case EntryChoice::kUpdaterLeftOut:
      ++counts.left_out_by_user;
      return count;
  }
  int now = add_entry(*loop->params, entry, &loop->batch, count);
  const char* name = loop->batch.names[count];
  if (loop->group_names.insert(name).second) {
    if (loop->mode.dry_run) {
      show_drawing(*loop->params, listed_name(listed).c_str(), *entry);
      ++loop->group_selected;
    }
    return now;
  }
  note("group %s: drawing \"%s\" becomes the request name %s of an earlier "
       "drawing, and is not copied",
       group_shown(*loop->params), listed_name(listed).c_str(), name);
  ++counts.not_copied;
  loop->failed = true;
  return count;
}

// One group: kItem when it was copied, kEnd when no group follows, kFailed
// when the run ends.
static ListRead copy_group(CopyLoop* loop) {
  GroupHeader header;
  ListRead rc = read_group_header(&loop->list, &header);
  if (rc != ListRead::kItem) return rc;
  if (rewrite_specs(loop->params, header) != 0) {
    note("group %c:%s,%s: the source or destination item would not fit its "
         "field",
         header.drive, header.group, header.user);
    return ListRead::kFailed;
  }
  progress_group(&loop->progress);
  // Every group's first extract carries the batch header lines.
  loop->header_done = false;
  loop->group_names.clear();
  loop->group_selected = 0;
  ListEntry entry;
  int count = 0;
  ListRead entry_rc;
  while ((entry_rc = read_entry(&loop->list, &entry)) == ListRead::kItem) {
    ++loop->progress.counts.listed;
    count = take_entry(loop, &entry, count);
    if (count == kBatchSize) {
      int batch_rc = run_batch(loop, count);
      count = 0;
      if (batch_rc != 0) return ListRead::kFailed;
    }
  }
  if (count > 0 && run_batch(loop, count) != 0) return ListRead::kFailed;
  if (loop->mode.dry_run) show_group_count(*loop->params, loop->group_selected);
  // A list cut inside a group: what it names is copied, but the drawings
  // it lost are unknown, so the run must not end as a success.
  if (entry_rc == ListRead::kFailed) {
    note("the list is cut short in group %s", group_shown(*loop->params));
    return ListRead::kFailed;
  }
  return ListRead::kItem;
}

int copy_updated(CopyParams* params, bool list_incomplete,
                 const CopyMode& mode, RunCounts* counts) {
  CopyLoop loop;
  loop.params = params;
  loop.mode = mode;
  const std::string source = params->from_spec;  // before the rewrites
  if (open_list(*params, &loop.list) != 0) return -1;
  // A dry run writes nothing but its list of drawings.
  loop.have_report = params->report_path[0] != '\0' && !mode.dry_run;
  if (loop.have_report && open_report(*params, &loop.report) != 0) {
    int err = last_os_error();
    close_list(&loop.list);
    return fail(-1, "cannot create the run report %s: %s",
                params->report_path, os_error_text(err).c_str());
  }
  loop.user_filter = params->user[0] != '\0';

  progress_start(&loop.progress);
  ListRead read;
  while ((read = copy_group(&loop)) == ListRead::kItem) {
  }
  progress_clear(&loop.progress);
  if (counts != nullptr) *counts = loop.progress.counts;
  int rc = -1;
  if (read == ListRead::kEnd) {  // the groups ran out
    // A dry run copies nothing, so only the list can fail it; what it
    // would refuse it has said.
    bool failed = loop.failed && !mode.dry_run;
    rc = failed || list_incomplete ? -1 : 0;
    // An empty location is no failure, but a backup that copied nothing
    // because of a wrong FROM= should not pass unnoticed.
    if (loop.progress.counts.listed == 0)
      note("the list names no drawing (%s)", source.c_str());
  }

  close_list(&loop.list);
  // A report asked for and not written whole (a full disk) is a failure.
  if (loop.have_report && finish_report(&loop.report, rc) != 0) {
    int err = last_os_error();
    note("cannot write the run report %s: %s", params->report_path,
         os_error_text(err).c_str());
    rc = -1;
  }
  return rc;
}
