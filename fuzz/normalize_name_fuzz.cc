// normalize_name over arbitrary name fields and substitutes. The field is
// given the record's exact size and stale bytes after its terminator, as
// the copy step's one reused ListEntry has.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "copy/copy_updated.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/name_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const char space_char = static_cast<char>(data[0]);
  ++data;
  --size;
  const size_t field = kDrawingNameCap + 1;
  std::unique_ptr<char[]> name(new char[field]);
  std::memset(name.get(), 0, field);
  std::memcpy(name.get(), data, size < field ? size : field);
  name[field - 1] = '\0';
  char before[kDrawingNameCap + 1];
  std::memcpy(before, name.get(), field);
  normalize_name(name.get(), space_char);
  check_normalized(before, name.get(), space_char);
  return 0;
}
