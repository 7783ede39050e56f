// Makes a synthetic drawing store as the stand-in companions keep it, for
// the whole-backup and lister benchmarks: GROUPS groups of USERS users
// each (GRP1.., U01..), DRAWINGS drawings spread over them, each SIZE bytes
// of random data with a modification time at noon of a day between 2024
// and 2025, and an index $INDEX.TXT in each user folder naming every
// drawing's updater.
//
// Usage: bench_gen_store --drawings=N --groups=G --users=U --size=BYTES DIR
// (DIR is the drive's folder, "a:" of the run's working directory).
#include <sys/stat.h>
#include <sys/time.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace {

struct Options {
  long drawings = 8000;
  long groups = 2;
  long users = 4;
  long size = 32768;
  const char* dir = nullptr;
};

bool number_arg(const char* arg, const char* key, long* out) {
  size_t n = std::strlen(key);
  if (std::strncmp(arg, key, n) != 0) return false;
  *out = std::strtol(arg + n, nullptr, 10);
  return true;
}

int usage() {
  std::fprintf(stderr,
               "usage: bench_gen_store --drawings=N --groups=G --users=U "
               "--size=BYTES DIR\n");
  return 2;
}

bool make_dir(const std::string& path) {
  return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    if (number_arg(argv[i], "--drawings=", &o.drawings) ||
        number_arg(argv[i], "--groups=", &o.groups) ||
        number_arg(argv[i], "--users=", &o.users) ||
        number_arg(argv[i], "--size=", &o.size))
      continue;
    if (argv[i][0] == '-' || o.dir != nullptr) return usage();
    o.dir = argv[i];
  }
  if (o.dir == nullptr || o.groups < 1 || o.users < 1 || o.size < 0)
    return usage();
  std::mt19937_64 random(1);
  std::vector<char> bytes(static_cast<size_t>(o.size));
  std::tm base = {};
  base.tm_year = 124;
  base.tm_mday = 1;
  base.tm_hour = 12;
  base.tm_isdst = -1;
  const time_t first = std::mktime(&base);
  long folders = o.groups * o.users;
  if (!make_dir(o.dir)) return 1;
  for (long f = 0; f < folders; ++f) {
    char group[16], user[16];
    std::snprintf(group, sizeof group, "GRP%ld", f / o.users + 1);
    std::snprintf(user, sizeof user, "U%02ld", f % o.users + 1);
    std::string dir = std::string(o.dir) + "/" + group;
    if (!make_dir(dir)) return 1;
    dir += std::string("/") + user;
    if (!make_dir(dir)) return 1;
    std::string index;
    long count = o.drawings / folders + (f < o.drawings % folders ? 1 : 0);
    for (long d = 0; d < count; ++d) {
      char name[32];
      std::snprintf(name, sizeof name, "P%ld-%06ld", f, d);
      for (size_t i = 0; i + 8 <= bytes.size(); i += 8) {
        uint64_t v = random();
        std::memcpy(&bytes[i], &v, 8);
      }
      std::string path = dir + "/" + name;
      FILE* out = std::fopen(path.c_str(), "wb");
      if (out == nullptr ||
          std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() ||
          std::fclose(out) != 0) {
        std::perror(path.c_str());
        return 1;
      }
      struct timeval times[2];
      times[0].tv_sec = times[1].tv_sec =
          first + static_cast<time_t>(random() % 730) * 86400;
      times[0].tv_usec = times[1].tv_usec = 0;
      utimes(path.c_str(), times);
      index += std::string(name) + "\tUSER" + std::to_string(f % 10) +
               "\tCHK01\r\n";
    }
    FILE* out = std::fopen((dir + "/$INDEX.TXT").c_str(), "wb");
    if (out == nullptr ||
        std::fwrite(index.data(), 1, index.size(), out) != index.size() ||
        std::fclose(out) != 0)
      return 1;
  }
  return 0;
}
