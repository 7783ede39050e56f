#ifndef BRELLAX_COMPANIONS_ARG_LOG_H_
#define BRELLAX_COMPANIONS_ARG_LOG_H_

// When the environment names a log file in BRELLAX_STANDIN_LOG, a stand-in
// companion appends one line for its run: its argument vector, argv[0]
// first, each argument followed by a TAB, then a line end; the password of
// an ID item shown as "****". Tests read it to see what the utility passed.
// The file is made owner-only and is never written through a link.
void log_arguments(int argc, char** argv);

#endif  // BRELLAX_COMPANIONS_ARG_LOG_H_
