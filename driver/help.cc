/*
 * Recognises a lone help or version argument and prints the answer. run_brellax asks help_request
 * before it takes options or checks items, and on a match calls the matching printer and returns
 * 0, so neither printer may count on parsed parameters or on the work root's lock.
 */
#include "driver/help.h"

#include <cstring>

#include "driver/usage.h"
#include "platform/encoding.h"

// Both come from the build (driver/CMakeLists.txt).
#ifndef BRELLAX_VERSION
#error "BRELLAX_VERSION: the project's version, set in driver/CMakeLists.txt"
#endif
#ifndef BRELLAX_BUILD_VERSION
// When the build sets no version of its own, the version line shows the project's version in both
// places.
#define BRELLAX_BUILD_VERSION BRELLAX_VERSION
#endif

HelpRequest help_request(int argc, char** argv) {
  // argc counts the program's name, so 2 means exactly one argument: "-n --help" has argc 3 and
  // gives kNone, which leaves --help to be taken as an item.
  if (argc != 2) return HelpRequest::kNone;
  const char* arg = argv[1];
  // "/?" is the DOS spelling; quote it in a POSIX shell, where it is a
  // pattern.
  if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0 ||
      std::strcmp(arg, "/?") == 0)
    return HelpRequest::kHelp;
  if (std::strcmp(arg, "--version") == 0) return HelpRequest::kVersion;
  return HelpRequest::kNone;
}

void print_help() {
  print_usage_example();
  // An array, not a pointer, so that sizeof below gives the length of the text.
  static const char kSummary[] =
      "\n"
      "Usage: brellax [OPTION...] ITEM...  (1 to 16 KEY=value items, any case)\n"
      "Copies the drawings of a location updated within a date range.\n"
      "\n"
      "Options, before the items:\n"
      "  --dry-run, -n  run the lister and show each drawing the copier would\n"
      "                 get, one line each, in this system's encoding; copy\n"
      "                 nothing, write no request file and no report\n"
      "  --summary      end with one line of counts on the standard error\n"
      "                 (shown without asking when that is a terminal)\n"
      "\n"
      "  FROM=  F=   source drive:group,user (required)\n"
      "  TO=    T=   destination drive:group,user (required)\n"
      "  FDATE= FD=  first update date, year-month-day (required)\n"
      "  TDATE= TD=  last update date (default: today)\n"
      "  BY=    B=   GUD, GD or UD: how source groups map (default: UD)\n"
      "  ID=    I=   userid,password for the companion programs\n"
      "  OPT=   OP=  1, 2 or 3, passed to the copier (default: 1)\n"
      "  USER=  UR=  leave out drawings last updated by this id\n"
      "  MSG=   M=   file name of the run report\n"
      "  DM=         the character that stands for a space (default: @)\n"
      "  PARM=  P=   parameter file, one item per line\n"
      "  WORK=  W=   drive whose root holds the temporary files\n"
      "  STATUS= S=  0 keeps the temporary files\n"
      "\n"
      "Exit status: 0 when every selected drawing was copied, nonzero\n"
      "otherwise (see brellax(1)). brellax --version shows the version.\n";
  // The 1 taken off is the terminating NUL, which is no part of the output.
  write_output(kSummary, sizeof kSummary - 1);
}

void print_version() {
  print_product_line();
  print_output("brellax %s, build %s\n", BRELLAX_VERSION, BRELLAX_BUILD_VERSION);
}
