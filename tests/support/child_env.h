#ifndef BRELLAX_TESTS_SUPPORT_CHILD_ENV_H_
#define BRELLAX_TESTS_SUPPORT_CHILD_ENV_H_

#include <string>

#include "tests/support/temp_dir.h"

// What the programs a test starts see of its environment, for the object's
// life: PATH is the one folder given and nothing else, so that companions
// installed on the machine are never found in place of the test's own;
// LC_ALL is C.UTF-8 and LANGUAGE unset, so that the host's words in a
// diagnostic are the ones the tests expect whatever the user's locale. A
// test that depends on the time zone or another locale sets TZ or LC_ALL
// itself inside this scope.
class ChildEnv {
 public:
  explicit ChildEnv(const std::string& folder);
  ChildEnv();  // the working directory alone
  ChildEnv(const ChildEnv&) = delete;
  ChildEnv& operator=(const ChildEnv&) = delete;

 private:
  ScopedEnv path_, lc_all_, language_;
};

// The first line of a shell-script fake companion: its own PATH for the
// tools it runs (sleep, touch, cat), which the test's PATH leaves out.
extern const char kFakeScriptHead[];
// Writes such a script at path (replacing whatever is there) with the
// given permission bits.
void write_fake_script(const std::string& path, const std::string& body,
                       unsigned mode = 0755);

#endif  // BRELLAX_TESTS_SUPPORT_CHILD_ENV_H_
