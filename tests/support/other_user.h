#ifndef BRELLAX_TESTS_SUPPORT_OTHER_USER_H_
#define BRELLAX_TESTS_SUPPORT_OTHER_USER_H_

#include <initializer_list>
#include <string>

// Runs as another user, for whom file modes count where they do not for
// root. The build folder may lie where only its owner goes (a checkout
// in a 0700 home), so such a run starts copies of the programs placed in a
// folder of the test's own that every user can enter.

// Empty when this process can start programs as another user (root, with
// setpriv installed, whose path goes to *setpriv); otherwise one line saying
// why not, for the test to print as it skips.
std::string why_no_other_user(std::string* setpriv);

// Hard-links (or, across file systems, copies) each named program of the
// build into folder, made if need be; the folder and the programs become
// 0755. Empty on success; otherwise why not.
std::string place_programs(const std::string& folder,
                           std::initializer_list<const char*> names);

// Empty when other users can enter folder; otherwise one line naming the
// folder or ancestor they cannot (a temporary folder set in a 0700 home).
std::string why_others_cannot_enter(const std::string& folder);

#endif  // BRELLAX_TESTS_SUPPORT_OTHER_USER_H_
