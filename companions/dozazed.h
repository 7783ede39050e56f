#ifndef BRELLAX_COMPANIONS_DOZAZED_H_
#define BRELLAX_COMPANIONS_DOZAZED_H_

#include "companions/copier.h"

// Exit statuses of the stand-in copier.
enum {
  kCopierAllCopied = 0,
  kCopierSomeNotCopied = 1,  // or the message file could not be written
  kCopierBadRequest = 2,     // wrong arguments, request unreadable or invalid
};

// The stand-in copier DOZAZED.EXE: "P=" names the copy request file (a DOS
// path), "m=" the message file to write. Both keys in either case; "PARM="
// and "MSG=" too. Nothing goes to the standard output, which is the
// utility's own; problems are told on stderr. pass_hook: as copy_drawings.
int run_dozazed(int argc, char** argv, CopyPassHook pass_hook);

#endif  // BRELLAX_COMPANIONS_DOZAZED_H_
