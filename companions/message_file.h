#ifndef BRELLAX_COMPANIONS_MESSAGE_FILE_H_
#define BRELLAX_COMPANIONS_MESSAGE_FILE_H_

#include <vector>

#include "companions/copier.h"
#include "companions/copy_request_file.h"
#include "platform/file_system.h"

// The copier's message file (m=), DOS text in Shift-JIS, laid out for the
// utility's run report, which reads it by counting lines. For a request of
// n drawings:
//   12 + n lines   title, the request's items (the ID's password left out),
//                  the number requested, one line per requested drawing
//   2 lines        the source and the destination (the batch header)
//   1 line         a rule
//   n lines        one message per drawing, never empty, then a blank line
//   result lines   a four-byte prefix, then the text: "%4d" copied
//                  "個のファイルを複写しました"; when any failed, "%4d" not
//                  copied; when the request was not valid, a line saying so
// Every line is at most 123 bytes before its line end, and every result
// line's text at most 78, so that each line is exactly one of the report's
// fixed-size reads.

// Made new, never through a link (the utility removes an old one first):
// kNameTaken when something is already there under that name, left as it
// is; kFailed when the file cannot be written whole. request_rc is what
// read_copy_request returned; after kNotRead the request holds no
// drawings.
[[nodiscard]] NewFile write_message_file(
    const char* dos_path, const char* request_path, const CopyRequest& request,
    RequestRead request_rc, const std::vector<DrawingResult>& results);

#endif  // BRELLAX_COMPANIONS_MESSAGE_FILE_H_
