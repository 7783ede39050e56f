/*
 * Builds the lines of a dry run, one per drawing and one per group. Both begin with the source and
 * destination taken from the current parameters, so the specs must already point at the group when
 * either is called.
 */
#include "copy/dry_run.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/ascii.h"
#include "platform/encoding.h"

namespace {

std::string shown(const char* cp932) {
  return cp932_shown(cp932, std::strlen(cp932));
}

// Source and destination as the request file would name them.
std::string locations(const CopyParams& params) {
  return shown(item_value(params.from_spec)) + "\t" +
         shown(item_value(params.to_spec)) + "\t";
}

// The updater field without its padding.
std::string updater(const ListEntry& entry) {
  // The scan stops at the field's capacity, so an id that fills it without a terminator is not
  // read beyond its end.
  size_t len = 0;
  while (len < kUpdaterCap && entry.updater[len] != '\0') ++len;
  std::string id(entry.updater, len);
  while (!id.empty() && id.back() == ' ') id.pop_back();
  return shown(id.c_str());
}

}  // namespace

void show_drawing(const CopyParams& params, const char* listed_name,
                  const ListEntry& entry) {
  DateYmd d = date_of_serial(entry.date);
  char date[32];
  // The year counts from 1900, so 126 is shown as 2026.
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", 1900 + d.year, d.month,
                d.day);
  write_shown_output(locations(params) + shown(listed_name) + "\t" + date +
                     "\t" + updater(entry) + "\n");
}

void show_group_count(const CopyParams& params, long drawings) {
  char count[32];
  std::snprintf(count, sizeof count, "%ld drawing%s\n", drawings,
                drawings == 1 ? "" : "s");
  write_shown_output(locations(params) + count);
}
