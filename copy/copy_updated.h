#ifndef BRELLAX_COPY_COPY_UPDATED_H_
#define BRELLAX_COPY_COPY_UPDATED_H_

#include <string>

#include "copy/copy_request.h"
#include "copy/progress.h"
#include "list/list_reader.h"
#include "params/copy_params.h"

// The copy step: walks the list group by group and copies the drawings
// updated in the date range in batches of at most 25. 0 when every
// selected drawing was copied; -1 otherwise. A batch the copier did not
// copy whole, a drawing that cannot be requested apart from another, or a
// group whose items would not fit their fields, does not stop the step:
// the rest is copied, then it fails. list_incomplete (the lister said so) makes it fail
// after copying what the list names. The report, when one is written, is
// closed with the result.
//
// A dry run selects exactly as a run does, and says so on the standard
// error alike, but shows each drawing it would hand to the copier on the
// standard output (copy/dry_run.h) instead: no copier, no request file,
// no report. 0 when the list was read whole, -1 otherwise.
//
// counts, when given, receives what the step did, for the run's summary.
struct CopyMode {
  bool dry_run = false;
};
[[nodiscard]] int copy_updated(CopyParams* params, bool list_incomplete = false,
                               const CopyMode& mode = CopyMode(),
                               RunCounts* counts = nullptr);
// Points from_spec and to_spec at one group under the BY mode: 0, or -1
// when the rewritten text would not fit its field (*too_long, when given,
// then names the item and its limit; the record is left as it was).
[[nodiscard]] int rewrite_specs(CopyParams* params, const GroupHeader& header,
                                std::string* too_long = nullptr);
// Whether an entry of the list is selected, and when not, why.
enum class EntryChoice { kSelected, kOutsideDates, kUpdaterLeftOut };
EntryChoice choose_entry(const CopyParams& params, const ListEntry& entry,
                         bool user_filter);
// Adds the entry to the batch when it is selected; the new count.
int select_entry(const CopyParams& params, ListEntry* entry, BatchTable* batch,
                 int count, bool user_filter);
// Turns the list's 21-character name field into the copier's form.
void normalize_name(char* name, char space_char);

#endif  // BRELLAX_COPY_COPY_UPDATED_H_
