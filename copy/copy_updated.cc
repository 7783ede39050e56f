#include "copy/copy_updated.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "copy/dry_run.h"
#include "copy/progress.h"
#include "copy/request_names.h"
#include "platform/ascii.h"
#include "platform/diagnostic.h"
#include "platform/encoding.h"
#include "platform/interrupt.h"
#include "platform/os_error.h"
#include "platform/temp_file.h"
#include "report/run_report.h"

// A rewritten item that does not fit is never cut: a destination cut short
// would send the group's drawings to another user's area.
static bool fits(const char* text, size_t cap) { return std::strlen(text) <= cap; }
static void copy_field(char* field, const char* text) {
  std::memcpy(field, text, std::strlen(text) + 1);
}

int rewrite_specs(CopyParams* params, const GroupHeader& header,
                  std::string* too_long) {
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
  const bool from_fits = fits(from, kFromSpecCap);
  if (!from_fits || !fits(to, kToSpecCap)) {
    if (too_long != nullptr) {
      const char* item = from_fits ? to : from;
      char why[128];
      std::snprintf(why, sizeof why,
                    "the %s item %s would be %d characters, longer than its %d",
                    from_fits ? "destination" : "source", item,
                    static_cast<int>(std::strlen(item)),
                    from_fits ? kToSpecCap : kFromSpecCap);
      *too_long = why;
    }
    return -1;
  }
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
  // The request names given to the copier, per destination over the run:
  // two drawings whose names normalize alike ("A" and "A@" under DM=@),
  // or two groups' drawings of one name sent to one place, would reach it
  // as one, one copied over the other.
  RequestNames request_names;
  // The group's listed names whose request holds the substitute inside.
  SubstitutedNames substituted;
  Progress progress;
};

}  // namespace

// The group a diagnostic names, as the request's source item gives it.
static const char* group_shown(const CopyParams& params) {
  return item_value(params.from_spec);
}

// Counts the batch's drawings copied or not: as the copier's messages say
// when they say it (a failed batch may still have copied most of them),
// else by its status. Messages that name a drawing not copied fail the
// run, whatever status the copier ended with.
static void count_batch(CopyLoop* loop, int count, CopierEnd end,
                        const BatchTally& tally) {
  RunCounts& counts = loop->progress.counts;
  long not_copied = end == CopierEnd::kCopied ? 0 : count;
  if (end != CopierEnd::kFailed) {
    if (tally.not_copied >= 0)
      not_copied = tally.not_copied;
    else if (tally.copied >= 0)
      not_copied = count - tally.copied;
    if (not_copied < 0) not_copied = 0;
    if (not_copied > count) not_copied = count;
  }
  counts.copied += count - not_copied;
  counts.not_copied += not_copied;
  if (end == CopierEnd::kCopied && not_copied > 0) {
    note("DOZAZED.EXE ended with status 0, but its messages say %ld of the "
         "batch's drawings %s not copied: %s",
         not_copied, not_copied == 1 ? "was" : "were",
         batch_shown(*loop->params, loop->batch, count).c_str());
    loop->failed = true;
  }
}

static int run_batch(CopyLoop* loop, int count) {
  progress_batch(&loop->progress, count);
  if (loop->mode.dry_run) return 0;  // its drawings were shown as selected
  CopierEnd end =
      run_copier(*loop->params, loop->batch, count, &loop->request_no);
  // A batch whose copier never ran left no messages of its own: whatever
  // message file lies there belongs to an earlier batch. One that ended
  // with a status of its own wrote this batch's, saying what failed.
  // A missing message file only leaves the extract out; one that is not
  // the copier's, or is larger than any it writes, ends the run.
  BatchTally tally;
  Extract got = Extract::kAppended;
  if (end != CopierEnd::kFailed && loop->have_report) {
    if (!loop->header_done)
      got = append_batch_header(*loop->params, &loop->report, count);
    if (got != Extract::kFailed)
      got = append_batch_messages(*loop->params, &loop->report, count, &tally);
  }
  count_batch(loop, count, end, tally);
  if (end == CopierEnd::kFailed || got == Extract::kFailed) return -1;
  if (loop->have_report) {
    loop->header_done = true;
    flush_report(&loop->report);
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

// Whether the name ends in the substitute as a character of its own:
// the copier takes trailing substitutes for padding, so no request can
// name it.
static bool ends_in_substitute(const std::string& name, char space_char) {
  size_t last = 0, width = 0;
  for (size_t i = 0; i < name.size(); i += width) {
    last = i;
    width = cp932_step(name.data(), i, name.size());
  }
  return width == 1 && last > 0 && name[last] == space_char;
}

// Why a selected drawing cannot be sent to the copier unambiguously, told
// on the standard error; false when it can.
static bool refused(CopyLoop* loop, const char* listed, const char* name,
                    const std::string* twin) {
  const CopyParams& params = *loop->params;
  const char dm = params.space_char;
  const std::string shown = listed_name(listed);
  if (ends_in_substitute(shown, dm)) {
    note("group %s: drawing \"%s\" ends in the DM= character %c, which the "
         "copier takes as padding, and is not copied; choose a DM= character "
         "no drawing name holds",
         group_shown(params), shown.c_str(), dm);
    return true;
  }
  if (twin != nullptr) {
    note("group %s: drawing \"%s\" is requested as %s, which the copier also "
         "reads as \"%s\" of the same folder, and is not copied",
         group_shown(params), shown.c_str(), name, twin->c_str());
    return true;
  }
  switch (loop->request_names.add(name, dm)) {
    case RequestNames::Added::kNew:
      return false;
    case RequestNames::Added::kSameGroup:
      note("group %s: drawing \"%s\" becomes the request name %s of an "
           "earlier drawing, and is not copied",
           group_shown(params), shown.c_str(), name);
      return true;
    case RequestNames::Added::kEarlierGroup:
      note("group %s: drawing \"%s\" would reach %s under the request name "
           "%s of a drawing of an earlier group, and is not copied",
           group_shown(params), shown.c_str(), item_value(params.to_spec),
           name);
      return true;
  }
  return true;
}

// Selects the entry into the batch, unless it cannot be requested apart
// from another drawing: the count of the batch.
static int take_entry(CopyLoop* loop, ListEntry* entry, int count) {
  // Every listed name counts here, selected or not: an old A B is what
  // the copier would copy for a selected A@B.
  std::string twin;
  const bool has_twin =
      loop->substituted.add(entry->name, loop->params->space_char, &twin);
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
  // The name as listed, before add_entry normalizes it in place.
  char listed[sizeof entry->name];
  std::memcpy(listed, entry->name, sizeof listed);
  int now = add_entry(*loop->params, entry, &loop->batch, count);
  if (!refused(loop, listed, loop->batch.names[count],
               has_twin ? &twin : nullptr)) {
    if (loop->mode.dry_run) {
      show_drawing(*loop->params, listed_name(listed).c_str(), *entry);
      ++loop->group_selected;
    }
    return now;
  }
  ++counts.not_copied;
  loop->failed = true;
  return count;
}

// A group whose items do not fit their fields cannot be copied: its
// entries are read past, and when any was selected the run fails after
// the other groups. kItem, or kFailed when the list is cut short.
static ListRead skip_group(CopyLoop* loop, const GroupHeader& header,
                           const std::string& too_long) {
  ListEntry entry;
  long lost = 0;
  ListRead rc;
  while ((rc = read_entry(&loop->list, &entry)) == ListRead::kItem) {
    ++loop->progress.counts.listed;
    if (choose_entry(*loop->params, entry, loop->user_filter) ==
        EntryChoice::kSelected)
      ++lost;
  }
  loop->progress.counts.not_copied += lost;
  if (lost > 0) {
    note("group %c:%s,%s: %s: its %ld selected drawing%s not copied",
         header.drive, header.group, header.user, too_long.c_str(), lost,
         lost == 1 ? " is" : "s are");
    loop->failed = true;
  }
  if (rc == ListRead::kFailed) {
    note("the list is cut short in group %c:%s,%s", header.drive,
         header.group, header.user);
    return ListRead::kFailed;
  }
  return ListRead::kItem;
}

// One group: kItem when it was copied, kEnd when no group follows, kFailed
// when the run ends.
static ListRead copy_group(CopyLoop* loop) {
  GroupHeader header;
  ListRead rc = read_group_header(&loop->list, &header);
  if (rc != ListRead::kItem) return rc;
  std::string too_long;
  if (rewrite_specs(loop->params, header, &too_long) != 0)
    return skip_group(loop, header, too_long);
  progress_group(&loop->progress);
  // Every group's first extract carries the batch header lines.
  loop->header_done = false;
  loop->request_names.begin_group(item_value(loop->params->to_spec));
  loop->substituted.clear();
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

// The report of a run being interrupted: closed with the failure line, so
// that it shows what was copied before the interrupt.
static RunReport* report_to_close = nullptr;
static void close_interrupted_report() {
  if (report_to_close != nullptr) (void)finish_report(report_to_close, -1);
  report_to_close = nullptr;
}

int copy_updated(CopyParams* params, bool list_incomplete,
                 const CopyMode& mode, RunCounts* counts) {
  // The driver holds the work root's lock: what request files lie there
  // are an earlier run's (a dry run leaves the root as it is).
  if (!mode.dry_run) remove_old_requests(params->work_drive);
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
  if (loop.have_report) {
    flush_report(&loop.report);  // the header, whatever follows
    report_to_close = &loop.report;
    set_interrupt_cleanup(close_interrupted_report);
  }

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
  set_interrupt_cleanup(nullptr);
  report_to_close = nullptr;
  // A report asked for and not written whole (a full disk) is a failure.
  if (loop.have_report && finish_report(&loop.report, rc) != 0) {
    int err = last_os_error();
    note("cannot write the run report %s: %s", params->report_path,
         os_error_text(err).c_str());
    rc = -1;
  }
  return rc;
}
