#ifndef BRELLAX_COMPANIONS_NAME_ORDER_H_
#define BRELLAX_COMPANIONS_NAME_ORDER_H_

#include <cstddef>
#include <string>
#include <vector>

// Positions 0..n-1 of a copier's folder listing, index or lookup keys, put
// in the order of their names' bytes (std::string's <), equal names by
// position. A copier runs for every 25 drawings and sorts each folder and
// index it reads: the names are compared by their first sixteen bytes as
// two integers, and byte by byte only past them, where a sort of strings
// would call memcmp for every comparison.
std::vector<size_t> order_by_name(const std::vector<const std::string*>& names);

// The same over a vector of records, each named by member.
template <typename Record>
std::vector<size_t> order_by_name(const std::vector<Record>& records,
                                  std::string Record::*member) {
  std::vector<const std::string*> names;
  names.reserve(records.size());
  for (const Record& r : records) names.push_back(&(r.*member));
  return order_by_name(names);
}

#endif  // BRELLAX_COMPANIONS_NAME_ORDER_H_
