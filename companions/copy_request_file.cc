#include "companions/copy_request_file.h"

#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>

#include "companions/arg_log.h"
#include "companions/sjis.h"
#include "platform/ascii.h"
#include "platform/diagnostic.h"
#include "platform/dos_path.h"
#include "platform/text_file.h"

namespace {

// One line without its line end; false at the end of the file. A longer
// line is cut to the buffer and the rest skipped; *cut tells.
bool read_request_line(TextFile* f, char (&line)[kRequestLineCap + 1],
                       bool* cut) {
  size_t n = 0;
  *cut = false;
  int c = text_getc(f);
  if (c == EOF) return false;
  for (; c != EOF && c != '\n'; c = text_getc(f)) {
    if (n < kRequestLineCap)
      line[n++] = static_cast<char>(c);
    else
      *cut = true;
  }
  line[n] = '\0';
  return true;
}

const char* value_of(const char* line, const char* key1, const char* key2) {
  const char* v = value_after_key(line, key1);
  return v != nullptr ? v : value_after_key(line, key2);
}

// A group, user or drawing name that stays one plain directory entry.
bool is_plain_name(const char* name) {
  if (name[0] == '\0' || std::strcmp(name, ".") == 0 ||
      std::strcmp(name, "..") == 0)
    return false;
  // A trail byte, 0x5C included, belongs to its character; a lead byte
  // without one (before '/', a control byte or the end) is no name.
  return sjis_plain_text(name, "/\\:");
}

bool is_location_name(const char* name) {
  // Wildcards name several locations, never one to copy to; a comma
  // would end the name in any item that names the location again.
  return is_plain_name(name) && std::strpbrk(name, "*?,") == nullptr &&
         std::strlen(name) <= kLocationNameCap;
}

int store_location(const char* line, const char* value, Location* loc,
                   char (&item)[kRequestItemCap + 1]) {
  if (std::strlen(line) > kRequestItemCap || parse_location(value, loc) != 0)
    return -1;
  std::strcpy(item, line);
  return 0;
}

void add_drawing(const char* value, bool cut, CopyRequest* request) {
  RequestedDrawing d;
  size_t len = std::strlen(value);
  d.too_long = cut || len > kRequestNameCap;
  sjis_copy_cut(d.item, sizeof d.item, value);
  request->drawings.push_back(d);
}

// 0, or -1 when the line is not an item of a request.
int apply_line(const char* line, bool cut, CopyRequest* request) {
  const char* v;
  if ((v = value_after_key(line, "DW=")) != nullptr) {
    if (request->drawings.size() >= kMaxRequestDrawings) return -1;
    add_drawing(v, cut, request);
    return 0;
  }
  if (cut) return -1;
  if ((v = value_of(line, "FROM=", "F=")) != nullptr)
    return store_location(line, v, &request->from, request->from_item);
  if ((v = value_of(line, "TO=", "T=")) != nullptr)
    return store_location(line, v, &request->to, request->to_item);
  if ((v = value_of(line, "OPT=", "OP=")) != nullptr) {
    if (std::strlen(line) > kRequestItemCap) return -1;
    std::strcpy(request->opt_item, line);
    return 0;
  }
  if ((v = value_of(line, "ID=", "I=")) != nullptr) {
    size_t id_len = std::strcspn(v, ",");
    if (id_len > kRequestItemCap) return -1;
    std::memcpy(request->id_user, v, id_len);
    request->id_user[id_len] = '\0';
    request->has_id = true;
    return 0;
  }
  if ((v = value_after_key(line, "DM=")) != nullptr) {
    if (v[0] == '\0') return -1;
    request->space_char = v[0];
    return 0;
  }
  return -1;
}

}  // namespace

RequestRead read_copy_request(const char* dos_path, CopyRequest* request) {
  *request = CopyRequest();
  // Only a regular file of this user's, never through a link: a FIFO
  // planted under the name would hold the copier, a link or a file of
  // another user's (put in the place of the utility's) would be someone
  // else's request, sending the drawings where that user wants them.
  std::string why;
  TextFile* f =
      text_open_own_host(host_path(dos_path).c_str(), UINT64_MAX, &why);
  if (f == nullptr) {
    note("cannot open the request %s: %s", dos_path,
         why.empty() ? "it is not there" : why.c_str());
    return RequestRead::kNotRead;
  }
  char line[kRequestLineCap + 1];
  bool cut = false;
  int line_no = 0, bad_line = 0;
  std::string bad_text;  // what the bad line holds, as far as read
  while (read_request_line(f, line, &cut)) {
    ++line_no;
    if (line[0] == '\0' && !cut) continue;  // a blank line says nothing
    if (apply_line(line, cut, request) != 0 && bad_line == 0) {
      bad_line = line_no;
      bad_text = line;
    }
  }
  bool read_error = text_error(f);
  text_close(f);
  if (read_error) {
    note("cannot read the request %s", dos_path);
    return RequestRead::kNotRead;
  }
  const char* invalid = nullptr;
  if (bad_line != 0)
    // Named, so that the item the utility was given can be found; an ID
    // line's password stays hidden.
    note("%s line %d: not a valid request item: %s", dos_path, bad_line,
         shown_argument(bad_text.c_str()).c_str());
  else if (request->from.drive == 0)
    invalid = "no source (F=) item";
  else if (request->to.drive == 0)
    invalid = "no destination (TO=) item";
  else
    return RequestRead::kOk;
  if (invalid != nullptr) note("%s: %s", dos_path, invalid);
  return RequestRead::kNotValid;
}

int parse_location(const char* text, Location* out) {
  if (!is_ascii_letter(text[0]) || text[1] != ':') return -1;
  const char* group = text + 2;
  const char* comma = std::strchr(group, ',');
  if (comma == nullptr) return -1;
  size_t group_len = static_cast<size_t>(comma - group);
  if (group_len > kLocationNameCap) return -1;
  Location loc;
  loc.drive = text[0];
  std::memcpy(loc.group, group, group_len);
  loc.group[group_len] = '\0';
  if (std::strlen(comma + 1) > kLocationNameCap) return -1;
  std::strcpy(loc.user, comma + 1);
  if (!is_location_name(loc.group) || !is_location_name(loc.user)) return -1;
  *out = loc;
  return 0;
}

void drawing_file_name(const char* item, char space_char, bool inner_spaces,
                       char* out) {
  size_t n = 0, kept = 0;  // kept: length up to the last byte not padding
  bool trail = false;      // '@' and '_' are also trail bytes of katakana
  for (; item[n] != '\0' && n < kRequestNameCap; ++n) {
    char c = item[n];
    bool padding = c == ' ' || (n > 0 && !trail && c == space_char);
    out[n] = padding && (inner_spaces || c == ' ') ? ' ' : c;
    if (!padding) kept = n + 1;
    trail = !trail && is_cp932_lead(static_cast<unsigned char>(c));
  }
  out[kept] = '\0';
}

bool is_safe_drawing_name(const char* name) {
  return is_plain_name(name) && name[0] != '$';
}
