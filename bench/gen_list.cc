// Writes a list file in the lister's layout for a synthetic drawing store,
// streamed entry by entry so that a million drawings need no more memory
// than ten. Update dates are spread evenly at random over a chosen range,
// so a benchmark can pick a date range that selects none or all of them.
//
// Usage: bench_gen_list --drawings=N --groups=G --from=YYYY-MM-DD
//                       --to=YYYY-MM-DD [--seed=S] [--layout=L] OUT
// Prints "drawings=N groups=G batches=B", B being the number of copier
// runs a run that selects every drawing makes (25 drawings a batch, the
// rest of each group in a batch of its own).
//
// --layout: the columns of the drawing lines, all read alike by the
// utility: stand-in (the stand-in lister's own, the default), spaced (the
// revision space-padded as "%4d" writes it, "   7"), dated (a date where
// the time of day was, " Y94/04/01"), sjis (drawing names in code page
// 932). Lines end in CR LF; a list with bare line ends is this one with its
// CRs taken out.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "companions/list_writer.h"
#include "params/copy_params.h"
#include "platform/text_file.h"

namespace {

enum { kBatch = 25, kMaxGroups = 1000000 };

enum class Layout { kStandIn, kSpaced, kDated, kSjis };

struct Options {
  long long drawings = 10000;
  long groups = 40;
  int from[3] = {2024, 1, 1};
  int to[3] = {2025, 12, 31};
  uint64_t seed = 1;
  Layout layout = Layout::kStandIn;
  const char* out = nullptr;
};

bool parse_layout(const char* text, Layout* layout) {
  static const struct {
    const char* name;
    Layout layout;
  } kLayouts[] = {{"stand-in", Layout::kStandIn},
                  {"spaced", Layout::kSpaced},
                  {"dated", Layout::kDated},
                  {"sjis", Layout::kSjis}};
  for (const auto& l : kLayouts) {
    if (std::strcmp(text, l.name) == 0) {
      *layout = l.layout;
      return true;
    }
  }
  return false;
}

int fail(const char* message) {
  std::fprintf(stderr, "bench_gen_list: %s\n", message);
  return 2;
}

bool parse_date(const char* text, int ymd[3]) {
  char tail = 0;
  return std::sscanf(text, "%d-%d-%d%c", &ymd[0], &ymd[1], &ymd[2], &tail) ==
             3 &&
         ymd[0] >= 1970 && ymd[0] <= 2099;
}

int parse_options(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strncmp(a, "--drawings=", 11) == 0) {
      o->drawings = std::atoll(a + 11);
    } else if (std::strncmp(a, "--groups=", 9) == 0) {
      o->groups = std::atol(a + 9);
    } else if (std::strncmp(a, "--from=", 7) == 0) {
      if (!parse_date(a + 7, o->from)) return fail("bad --from date");
    } else if (std::strncmp(a, "--to=", 5) == 0) {
      if (!parse_date(a + 5, o->to)) return fail("bad --to date");
    } else if (std::strncmp(a, "--seed=", 7) == 0) {
      o->seed = std::strtoull(a + 7, nullptr, 10);
    } else if (std::strncmp(a, "--layout=", 9) == 0) {
      if (!parse_layout(a + 9, &o->layout)) return fail("unknown --layout");
    } else if (a[0] != '-' && o->out == nullptr) {
      o->out = a;
    } else {
      return fail("unknown argument");
    }
  }
  if (o->out == nullptr) return fail("no output file given");
  if (o->drawings < 0 || o->groups < 1 || o->groups > kMaxGroups)
    return fail("need 0 or more drawings in 1 to 1000000 groups");
  return 0;
}

bool is_leap(int full_year) {
  return (full_year % 4 == 0 && full_year % 100 != 0) || full_year % 400 == 0;
}

// The DateSerial of every day from..to, both included.
std::vector<int32_t> day_serials(const int from[3], const int to[3]) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  std::vector<int32_t> days;
  int y = from[0], m = from[1], d = from[2];
  while (y < to[0] || (y == to[0] && (m < to[1] || (m == to[1] && d <= to[2])))) {
    days.push_back(date_serial(y - 1900, m, d));
    int month_len = kDays[m - 1] + (m == 2 && is_leap(y) ? 1 : 0);
    if (++d > month_len) {
      d = 1;
      if (++m > 12) {
        m = 1;
        ++y;
      }
    }
  }
  return days;
}

uint64_t next_random(uint64_t* state) {  // xorshift64*
  uint64_t x = *state;
  x ^= x >> 12;
  x ^= x << 25;
  x ^= x >> 27;
  *state = x;
  return x * 0x2545F4914F6CDD1Dull;
}

// A mix of names as drawing stores hold them, some with inner spaces
// (which the utility replaces by the space substitute).
std::string drawing_name(long long index) {
  char name[32];
  switch (index % 4) {
    case 0: std::snprintf(name, sizeof name, "A1-%07lld", index); break;
    case 1: std::snprintf(name, sizeof name, "PLAN %07lld R2", index); break;
    case 2: std::snprintf(name, sizeof name, "SEC-%07lld-B", index); break;
    default: std::snprintf(name, sizeof name, "D %07lld", index); break;
  }
  return name;
}

// The same names in code page 932: 図面 (drawing), 表示板 (display board,
// whose 表 ends in the byte 0x5C), 断面 (section), ソ (0x83 0x5C).
std::string sjis_drawing_name(long long index) {
  static const char* const kStems[] = {"\x90\x7d\x96\xca-",
                                       "\x95\x5c\x8e\xa6\x94\xc2 ",
                                       "\x92\x66\x96\xca-",
                                       "\x83\x5c "};
  char digits[24];
  std::snprintf(digits, sizeof digits, "%07lld", index);
  return std::string(kStems[index % 4]) + digits;
}

// A drawing's two lines in a layout of another lister: the name and size
// as the stand-in writes them, then the ids, a revision, the date and a
// time column of that lister's own.
int write_other_drawing(TextFile* f, const ListedDrawing& d, Layout layout,
                        int revision) {
  text_printf(f, "%-21s %12" PRId64 "\n", d.name.c_str(), d.size);
  if (layout == Layout::kDated) {
    // yy/mm/dd of some day: only its columns matter to the reader.
    return text_printf(f, "%33s%-6s %04d %6" PRId32 " Y%02d/%02d/%02d %-6s\n",
                       "", d.updater.c_str(), revision, d.date, 94,
                       1 + revision % 12, 1 + revision % 28,
                       d.second_id.c_str());
  }
  return text_printf(f, "%33s%-6s %4d %6" PRId32 " T%02d:%02d    %-6s\n", "",
                     d.updater.c_str(), revision, d.date, revision % 24,
                     revision % 60, d.second_id.c_str());
}

const char* const kUpdaters[] = {"ABE",    "KATO",  "SATO01", "SUZUKI",
                                 "TANAKA", "YAMADA", "ITO",   "WATA02"};

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (parse_options(argc, argv, &o) != 0) return 2;
  std::vector<int32_t> days = day_serials(o.from, o.to);
  if (days.empty()) return fail("--from is after --to");

  TextFile* f = text_create_host(o.out, FileMode::kShared);
  if (f == nullptr) return fail("cannot create the output file");
  int rc = write_list_header(f, "F=A:*,*");
  uint64_t state = o.seed * 2654435761u + 1;
  long long index = 0, batches = 0;
  ListedDrawing d;
  for (long g = 0; g < o.groups && rc == 0; ++g) {
    long long in_group = o.drawings / o.groups + (g < o.drawings % o.groups);
    batches += (in_group + kBatch - 1) / kBatch;
    // Groups G000-G999 over and over, each with a user of its own.
    char group[8], user[8];
    std::snprintf(group, sizeof group, "G%03u", static_cast<unsigned>(g % 1000));
    std::snprintf(user, sizeof user, "U%06u", static_cast<unsigned>(g % kMaxGroups));
    rc = write_group_header(f, 'A', group, user);
    for (long long i = 0; i < in_group && rc == 0; ++i, ++index) {
      uint64_t r = next_random(&state);
      d.name = o.layout == Layout::kSjis ? sjis_drawing_name(index)
                                         : drawing_name(index);
      d.updater = kUpdaters[r % 8];
      d.second_id = kUpdaters[(r >> 8) % 8];
      d.date = days[(r >> 16) % days.size()];
      d.size = static_cast<int64_t>((r >> 40) % 4000000) + 1024;
      if (o.layout == Layout::kStandIn || o.layout == Layout::kSjis)
        rc = write_drawing(f, d);
      else
        rc = write_other_drawing(f, d, o.layout, static_cast<int>(r % 100));
    }
    if (rc == 0) rc = write_group_end(f);
  }
  if (rc == 0) rc = write_list_end(f);
  if (text_close(f) != 0 || rc != 0) return fail("cannot write the list");
  std::printf("drawings=%lld groups=%ld batches=%lld\n", o.drawings, o.groups,
              batches);
  return 0;
}
