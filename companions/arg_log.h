#ifndef BRELLAX_COMPANIONS_ARG_LOG_H_
#define BRELLAX_COMPANIONS_ARG_LOG_H_

// When the environment names a log file in BRELLAX_STANDIN_LOG, a stand-in
// companion appends one line for its run: its argument vector, argv[0]
// first, each argument followed by a TAB, then a line end. Tests read it to
// see exactly what the utility passed.
void log_arguments(int argc, char** argv);

#endif  // BRELLAX_COMPANIONS_ARG_LOG_H_
