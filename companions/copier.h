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
};

struct DrawingResult {
  char name[kRequestNameCap + 1] = {};  // the file name, as far as known
  CopyOutcome outcome = CopyOutcome::kBadRequest;
};

// The temporary name a copy is written under in the destination directory:
// it begins with '$', so it is never listed as a drawing, and a copy cut
// short never stands under the drawing's own name.
extern const char kCopyTempName[];  // "$DOZAZED.TMP"

// Copies the drawings of a valid request from its source location to its
// destination, each with its modification time and its index entry. One
// result per requested drawing, in request order. Returns how many were
// not copied.
int copy_drawings(const CopyRequest& request,
                  std::vector<DrawingResult>* results);

// Results for a request that was not valid: every drawing kBadRequest.
void refuse_all(const CopyRequest& request,
                std::vector<DrawingResult>* results);

// Copies the bytes of a host file: 0; -1 when the source cannot be read;
// -2 when the copy cannot be written.
int copy_file_bytes(const std::string& from, const std::string& to);

#endif  // BRELLAX_COMPANIONS_COPIER_H_
