#include "companions/name_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// What a stable sort of the strings themselves gives.
std::vector<size_t> by_strings(const std::vector<std::string>& names) {
  std::vector<size_t> order(names.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return names[a] < names[b]; });
  return order;
}

std::vector<size_t> ordered(const std::vector<std::string>& names) {
  std::vector<const std::string*> p;
  for (const std::string& n : names) p.push_back(&n);
  return order_by_name(p);
}

}  // namespace

// Names that meet where the sixteen bytes compared as integers end: one a
// prefix of another, NULs at the end (an index line may hold them), high
// bytes (code page 932 lead bytes sort after ASCII), equal names by place.
TEST(NameOrder, AsTheStringsThemselvesThenByPlace) {
  using namespace std::string_literals;
  const std::vector<std::string> names = {
      "P0-000100", "P0-00010", "", "P0-000100", "ABCDEFGHIJKLMNOP",
      "ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNOP\x01"s,
      "ABCDEFGHIJKLMNOP\0"s, "ABCDEFGHIJKLMNOPA", "ABCDEFGHIJKLMNOPA",
      "AB\0"s, "AB", "AB\0\0"s, "AB\x01", "\x82\xa0", "\x82\xa0\x82\xa2",
      "Z", "a", "ABCDEFGHIJKLMNOPQR\x90\x7f", "ABCDEFGHIJKLMNOPQR\x90\x80",
      "ABCDEFGHIJKLMNOPQ"};
  EXPECT_EQ(by_strings(names), ordered(names));
}

// Random names over a few bytes, so that long shared prefixes, twins and
// lengths on both sides of sixteen meet often.
TEST(NameOrder, RandomNamesAsTheStringsThemselves) {
  std::mt19937 rng(20261220);
  const char alphabet[] = {'\0', 'A', 'a', '\x7f', '\x80', '\xff'};
  for (int round = 0; round < 200; ++round) {
    std::vector<std::string> names(1 + rng() % 60);
    for (std::string& n : names) {
      size_t len = rng() % 24;
      n = std::string(rng() % 2 ? 14 : 0, 'Q');
      for (size_t i = 0; i < len; ++i) n += alphabet[rng() % sizeof alphabet];
    }
    ASSERT_EQ(by_strings(names), ordered(names)) << "round " << round;
  }
}
