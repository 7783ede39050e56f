#ifndef BRELLAX_COMPANIONS_ARG_LOG_H_
#define BRELLAX_COMPANIONS_ARG_LOG_H_

#include <string>

// When the environment names a log file in BRELLAX_STANDIN_LOG, a stand-in
// companion appends one line for its run: its argument vector, argv[0]
// first, each argument followed by a TAB, then a line end; the password of
// an ID item shown as "****". Tests read it to see what the utility passed.
// The file is made owner-only and is never written through a link.
void log_arguments(int argc, char** argv);

// An argument as the log and a diagnostic show it: an ID item (either key,
// either case, blanks around it) as "ID=user,****", or "ID=****" without
// a comma; any other as it is.
std::string shown_argument(const char* arg);

#endif  // BRELLAX_COMPANIONS_ARG_LOG_H_
