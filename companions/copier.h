#ifndef BRELLAX_COMPANIONS_COPIER_H_
#define BRELLAX_COMPANIONS_COPIER_H_

#include <string>
#include <vector>

#include "companions/copy_request_file.h"

// What became of one requested drawing.
enum class CopyOutcome {
  kCopied,
  kBadRequest,     // the request file was not valid: nothing was copied
  kBadName,        // would leave the user's directory, or a '$' name
  kTooLong,        // longer than a drawing name can be
  kNotFound,       // no such drawing at the source
  kNoSource,       // the source location does not exist
  kNoDestination,  // the destination location cannot be made
  kReadFailed,     // the drawing or the source index could not be read
  kWriteFailed,    // the copy could not be written or put in place
  kIndexFailed,    // copied, but the destination index was not updated
  kIndexUnreadable,  // the destination index cannot be read: not copied
  kKeptChanging,   // rewritten during each of kCopyTries copies
  kAmbiguous,      // names two drawings (A B, and A@B as it is): neither
};

// How many times in all a drawing is copied when it changes while it is
// being copied (a save in progress) before it is reported as not copied.
constexpr int kCopyTries = 3;
// A save in progress has quiet moments too (between emptying a drawing and
// writing it again): a drawing is read only once it has not changed for
// this long, and its copy kept only if it did not change meanwhile.
constexpr int kSettleMs = 200;

struct DrawingResult {
  char name[kRequestNameCap + 1] = {};  // the file name, as far as known
  CopyOutcome outcome = CopyOutcome::kBadRequest;
  // Why the system refused the read or the write (errno, GetLastError), for
  // the standard error; 0 when it is not known.
  int os_error = 0;
};

// Called after each copy of a drawing's bytes (pass 0 first), before the
// source is looked at again: a test rewrites the source there. nullptr in
// the program.
using CopyPassHook = void (*)(const std::string& from, int pass);

// Copies the drawings of a valid request from its source location to its
// destination, each with its modification time and its index entry. One
// result per requested drawing, in request order. Returns how many were
// not copied.
int copy_drawings(const CopyRequest& request, CopyPassHook pass_hook,
                  std::vector<DrawingResult>* results);

// Results for a request that was not valid: every drawing kBadRequest.
void refuse_all(const CopyRequest& request,
                std::vector<DrawingResult>* results);

#endif  // BRELLAX_COMPANIONS_COPIER_H_
