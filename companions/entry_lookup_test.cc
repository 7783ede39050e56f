#include "companions/entry_lookup.h"

#include <gtest/gtest.h>

#include <string>

namespace {

StoreEntry entry(const char* name, EntryKind kind) {
  StoreEntry e;
  e.name = name;
  e.host = name;
  e.kind = kind;
  return e;
}

std::string name_of(const StoreEntry* e) { return e == nullptr ? "-" : e->name; }

}  // namespace

// A folder as listed (in byte order), then a copy placed during the
// request: each name finds what a search of the entries in order finds.
TEST(EntryLookup, FindsAsASearchInTheEntriesOrder) {
  EntryLookup l;
  l.entries = {entry("$ab", EntryKind::kFile),   entry("LINK", EntryKind::kLink),
               entry("Plan", EntryKind::kFile),  entry("SUB", EntryKind::kFolder),
               entry("fifo", EntryKind::kOther), entry("pLAN", EntryKind::kFile),
               entry("plan", EntryKind::kFile)};
  build_lookup(&l);
  add_entry(entry("NEW", EntryKind::kFile), &l);
  add_entry(entry("PLAN", EntryKind::kFile), &l);
  struct Case {
    const char* name;
    const char* drawing;  // find_drawing, "-" for none
    const char* entry;    // find_entry
  } const cases[] = {
      {"plan", "plan", "plan"},  // the exact name before a twin before it
      {"PLAN", "PLAN", "PLAN"},  // the exact name, though added last
      {"plAn", "Plan", "Plan"},  // the first twin in order, not one added
      {"new", "NEW", "NEW"},     // an added copy, found in another case
      {"$ab", "$ab", "$ab"},     // a '$' file by its exact name only
      {"$AB", "-", "-"},
      {"LINK", "-", "LINK"},     // a link is found, never as a drawing
      {"link", "-", "LINK"},
      {"FIFO", "-", "fifo"},
      {"sub", "-", "-"},         // never a folder
      {"none", "-", "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.drawing, name_of(find_drawing(l, c.name)));
    EXPECT_EQ(c.entry, name_of(find_entry(l, c.name)));
  }
}
