#include "companions/name_order.h"

#include <algorithm>
#include <cstdint>

namespace {

const size_t kPrefixBytes = 16;

struct Ranked {
  uint64_t hi, lo;  // the first sixteen bytes, big-endian, zero after the end
  size_t at;
};

uint64_t word_at(const std::string& s, size_t from) {
  uint64_t w = 0;
  for (size_t i = 0; i < 8; ++i) {
    w <<= 8;
    if (from + i < s.size()) w |= static_cast<unsigned char>(s[from + i]);
  }
  return w;
}

}  // namespace

std::vector<size_t> order_by_name(
    const std::vector<const std::string*>& names) {
  std::vector<Ranked> ranked(names.size());
  for (size_t i = 0; i < names.size(); ++i)
    ranked[i] = {word_at(*names[i], 0), word_at(*names[i], 8), i};
  // Equal words: names of at most sixteen bytes differ only in zero bytes
  // at their end (an index line may hold a NUL), the shorter first;
  // longer ones in what follows the sixteenth byte.
  std::sort(ranked.begin(), ranked.end(),
            [&](const Ranked& a, const Ranked& b) {
              if (a.hi != b.hi) return a.hi < b.hi;
              if (a.lo != b.lo) return a.lo < b.lo;
              const std::string& x = *names[a.at];
              const std::string& y = *names[b.at];
              if (x.size() <= kPrefixBytes && y.size() <= kPrefixBytes) {
                if (x.size() != y.size()) return x.size() < y.size();
              } else {
                int c = x.compare(std::min(x.size(), kPrefixBytes),
                                  std::string::npos, y,
                                  std::min(y.size(), kPrefixBytes),
                                  std::string::npos);
                if (c != 0) return c < 0;
              }
              return a.at < b.at;
            });
  std::vector<size_t> order(ranked.size());
  for (size_t i = 0; i < ranked.size(); ++i) order[i] = ranked[i].at;
  return order;
}
