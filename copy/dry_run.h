#ifndef BRELLAX_COPY_DRY_RUN_H_
#define BRELLAX_COPY_DRY_RUN_H_

#include "list/list_reader.h"
#include "params/copy_params.h"

// What a dry run shows on the standard output, in the host's encoding: one
// line per drawing it would hand to the copier, and one per group,
//   A:GRP1,USER01 TAB B:GRP1,USER01 TAB P1-0001 TAB 2026-03-10 TAB USER01
//   A:GRP1,USER01 TAB B:GRP1,USER01 TAB 30 drawings
// (source, destination, the name as listed, the update date, the updater,
// empty when the list names none). TABs, since names hold spaces.
void show_drawing(const CopyParams& params, const char* listed_name,
                  const ListEntry& entry);
void show_group_count(const CopyParams& params, long drawings);

#endif  // BRELLAX_COPY_DRY_RUN_H_
