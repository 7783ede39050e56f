// apply_param over arbitrary items: the input is split at line feeds, one
// item per line, all applied in turn to one record as the command line
// would be.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "fuzz/fuzz_check.h"
#include "fuzz/params_check.h"
#include "params/param_items.h"

namespace {

enum { kMaxItems = 64 };

void check_date(const DateYmd& d) {
  FUZZ_CHECK(d.serial != -1);
  FUZZ_CHECK(d.serial == date_serial(d.year, d.month, d.day));
}

void apply_one(CopyParams* p, const uint8_t* data, size_t n) {
  // An array of exactly the item's size, so a read or write past its end
  // is a sanitizer report.
  std::unique_ptr<char[]> item(new char[n + 1]);
  std::memcpy(item.get(), data, n);
  item[n] = '\0';
  DateYmd from_before = p->from_date, to_before = p->to_date;
  int rc = apply_param(p, item.get());
  FUZZ_CHECK(rc == kParamOk || rc == kParamError);
  check_params(*p);
  if (rc != kParamOk) return;
  // The item was upper-cased in place; a date accepted is a valid date.
  if (std::strncmp(item.get(), "FD=", 3) == 0 ||
      std::strncmp(item.get(), "FDATE", 5) == 0) {
    check_date(p->from_date);
    FUZZ_CHECK(std::memcmp(&to_before, &p->to_date, sizeof to_before) == 0);
  } else if (std::strncmp(item.get(), "TD=", 3) == 0 ||
             std::strncmp(item.get(), "TDATE", 5) == 0) {
    check_date(p->to_date);
    FUZZ_CHECK(std::memcmp(&from_before, &p->from_date, sizeof from_before) ==
               0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CopyParams p;
  fresh_params(&p);
  check_params(p);
  int items = 0;
  size_t start = 0;
  for (size_t i = 0; i <= size && items < kMaxItems; ++i) {
    if (i == size || data[i] == '\n') {
      apply_one(&p, data + start, i - start);
      ++items;
      start = i + 1;
    }
  }
  return 0;
}
