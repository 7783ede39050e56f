#ifndef BRELLAX_COMPANIONS_COPY_REQUEST_FILE_H_
#define BRELLAX_COMPANIONS_COPY_REQUEST_FILE_H_

#include <vector>

#include "list/list_reader.h"

// The copy request file that the utility hands the copier (P=): one item a
// line, "F=" (or "FROM=") and "TO=" (or "T=") naming drive:group,user,
// "OP=" / "OPT=", an optional "ID=" / "I=", "DM=" with the character that
// stands for a space in drawing names, and one "DW=" line per drawing.

enum {
  kRequestNameCap = kDrawingNameCap,  // a drawing name: the list's column
  kLocationNameCap = 16,  // group or user of a location
  kRequestItemCap = 40,   // an F=, TO=, OP= item as received
  kRequestLineCap = 127,  // longest line read whole
  kMaxRequestDrawings = 999,
};

struct Location {
  char drive = 0;
  char group[kLocationNameCap + 1] = {};
  char user[kLocationNameCap + 1] = {};
};

struct RequestedDrawing {
  char item[kRequestNameCap + 1] = {};  // DW= value as received (cut if long)
  bool too_long = false;
};

struct CopyRequest {
  char from_item[kRequestItemCap + 1] = {};  // "F=A:G1,U1" as received
  char to_item[kRequestItemCap + 1] = {};
  char opt_item[kRequestItemCap + 1] = {};
  // Only the user id of an ID item is kept: the password has no business
  // in the message file, and the stand-in checks no password.
  char id_user[kRequestItemCap + 1] = {};
  bool has_id = false;
  char space_char = '@';
  Location from;
  Location to;
  std::vector<RequestedDrawing> drawings;
};

// What reading a request found; the message file tells the last two
// apart.
enum class RequestRead {
  kOk,
  kNotRead,   // it cannot be opened or read
  kNotValid,  // a line is not a valid item, or F= or TO= is missing
};

// Reads the request at a DOS path, a regular file reached through no link;
// a failure is told on stderr. After kNotValid every DW= line has still
// been collected, so the messages can name each drawing that was not
// copied.
[[nodiscard]] RequestRead read_copy_request(const char* dos_path,
                                            CopyRequest* request);

// "X:GROUP,USER": 0, or -1 when it is not a location this copier will
// touch (no drive letter, an empty, too long or path-like name).
int parse_location(const char* text, Location* out);

// The file name a DW= value stands for. The utility writes each space of
// a name, from the second character on, as the space substitute, and pads
// the name with it: the padding is dropped, and with inner_spaces each
// other substitute becomes a space again (without, it stays as received,
// for a drawing whose name holds the substitute character itself). out
// holds kRequestNameCap + 1 bytes.
void drawing_file_name(const char* item, char space_char, bool inner_spaces,
                       char* out);

// False for a name that could reach outside the user's directory or clash
// with the store's own files: empty, "." or "..", a slash, a backslash
// (a Shift-JIS trail byte 0x5C is part of its character, not a separator),
// a colon, a control byte, a lead byte without its trail, or a leading '$'.
bool is_safe_drawing_name(const char* name);

#endif  // BRELLAX_COMPANIONS_COPY_REQUEST_FILE_H_
