#include "copy/copy_request.h"

#include <cstdio>
#include <string>

#include "platform/dos_path.h"
#include "platform/file_system.h"
#include "platform/program.h"
#include "platform/text_file.h"

static const char kCopierName[] = "DOZAZED.EXE";
static const char kMessageFileName[] = "$dozazed.msg";

static std::string request_path(char work_drive, int request_no) {
  char name[32];
  std::snprintf(name, sizeof name, "$pxr%04d.prm", request_no);
  return temp_path(work_drive, name);
}

// The copier reads the lines in this order: source, destination, option,
// the ID item when one was given, the space substitute, then the drawings.
// (Written piece by piece rather than formatted: a run writes one request
// file per batch.)
static int write_line(TextFile* f, const char* key, const char* value) {
  return text_puts(f, key) | text_puts(f, value) | text_puts(f, "\n");
}

static int write_request_lines(TextFile* f, const CopyParams& params,
                               const BatchTable& batch, int count) {
  int bad = 0;
  bad |= write_line(f, "", params.from_spec);
  bad |= write_line(f, "", params.to_spec);
  bad |= write_line(f, "", params.opt_spec);
  if (params.id_spec[0] != '\0') bad |= write_line(f, "", params.id_spec);
  const char dm[] = {'D', 'M', '=', params.space_char, '\n'};
  bad |= text_write(f, dm, sizeof dm);
  for (int i = 0; i < count && bad == 0; ++i)
    bad |= write_line(f, "DW=", batch.names[i]);
  return bad != 0 ? -1 : 0;
}

// A request the copier would read only in part must never be run: a full
// disk would otherwise drop the batch's last drawings without a word.
static int write_request(const std::string& path, const CopyParams& params,
                         const BatchTable& batch, int count) {
  // Owner-only: the file carries the ID password for the copier.
  TextFile* f = text_create(path.c_str(), FileMode::kOwnerOnly);
  if (f == nullptr) return -1;
  int rc = write_request_lines(f, params, batch, count);
  if (text_close(f) != 0) rc = -1;
  if (rc != 0) remove_file(path.c_str());
  return rc;
}

int run_copier(const CopyParams& params, const BatchTable& batch, int count,
               int* request_no) {
  if (count < 0 || count > kBatchSize) return -1;
  std::string path = request_path(params.work_drive, *request_no);
  if (write_request(path, params, batch, count) != 0) return -1;

  std::string request_arg = "P=" + path;
  std::string message_path = temp_path(params.work_drive, kMessageFileName);
  std::string message_arg = "m=" + message_path;
  const char* argv[4] = {kCopierName, request_arg.c_str(), nullptr, nullptr};
  // The copier writes its message file only when a report will read it.
  // One left by an earlier batch or run (STATUS=0 keeps it) must never be
  // reported as this batch's: a copier that writes none leaves none.
  if (params.report_path[0] != '\0') {
    argv[2] = message_arg.c_str();
    remove_file(message_path.c_str());
  }

  // Its exit status carries nothing this run relies on; but a copier that
  // never ran, or was killed, did not copy the batch. Its request file is
  // kept then: it names the drawings that were not copied.
  RunResult r = run_program(argv);
  if (r.kind != RunResult::kExited) return -1;

  if (params.status != 0) remove_file(path.c_str());
  ++*request_no;
  return 0;
}
