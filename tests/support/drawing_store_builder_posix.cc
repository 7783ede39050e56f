#include "tests/support/drawing_store_builder.h"

#include <utime.h>

#include "tests/support/iconv_text.h"
#include "tests/support/temp_dir.h"

void add_drawing(const std::string& user_dir, const std::string& name,
                 const std::string& content, time_t when,
                 const std::string& updater) {
  make_dir(user_dir);
  std::string path = user_dir + "/" + name;
  write_bytes(path, content);
  struct utimbuf times = {when, when};
  utime(path.c_str(), &times);
  std::string index = read_bytes(user_dir + "/$INDEX.TXT");
  // The index is a store file: code page 932, whatever the host's names.
  std::string line = name + "\t" + updater + "\tCHK01\r\n";
  bool ascii = true;
  for (unsigned char c : line) ascii = ascii && c < 0x80;
  // A name with no code page 932 form has no line there either.
  std::string cp932 = line;
  if (ascii || try_cp932_of(line, &cp932))
    write_bytes(user_dir + "/$INDEX.TXT", index + cp932);
}
