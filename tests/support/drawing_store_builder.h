#ifndef BRELLAX_TESTS_SUPPORT_DRAWING_STORE_BUILDER_H_
#define BRELLAX_TESTS_SUPPORT_DRAWING_STORE_BUILDER_H_

#include <ctime>
#include <string>

// Puts a drawing into a store as the stand-in companions keep it: a file in
// its user directory (made as needed) with `when` as its modification time,
// and its line in the directory's index "$INDEX.TXT" (name TAB updater TAB
// second id, CR LF, in code page 932 as iconv gives it: the host's names
// are UTF-8). Written here by hand, not by the code under test.
void add_drawing(const std::string& user_dir, const std::string& name,
                 const std::string& content, time_t when,
                 const std::string& updater);

#endif  // BRELLAX_TESTS_SUPPORT_DRAWING_STORE_BUILDER_H_
