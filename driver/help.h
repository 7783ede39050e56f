#ifndef BRELLAX_DRIVER_HELP_H_
#define BRELLAX_DRIVER_HELP_H_

// The conventional requests of a command-line tool. Only a single argument
// asks: no item has these forms, so among items "--help" stays what it
// always was, an unknown item (usage text, status 100), and no batch file
// changes meaning.
enum class HelpRequest { kNone, kHelp, kVersion };
HelpRequest help_request(int argc, char** argv);

// The input example of the usage text and a summary of the items in
// English, on the standard output.
void print_help();
// The product line with its version, and the build's own version.
void print_version();

#endif  // BRELLAX_DRIVER_HELP_H_
