#include "copy/copy_request.h"

#include <cstdio>
#include <string>

#include "platform/diagnostic.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"
#include "platform/program.h"
#include "platform/temp_file.h"
#include "platform/text_file.h"

static const char kCopierName[] = "DOZAZED.EXE";
static const char kMessageFileName[] = "$dozazed.msg";

static std::string request_name(int request_no) {
  char name[32];
  std::snprintf(name, sizeof name, "$pxr%04d.prm", request_no);
  return name;
}

// A file of the run that is done with: one left behind would keep the ID
// password (or an old batch's messages) in the root.
static void remove_done(const std::string& host) {
  std::string reason;
  if (remove_host_entry(host, &reason) < 0)
    note("cannot remove the temporary file %s: %s", host.c_str(),
         reason.c_str());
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
static int write_request(const std::string& host, const CopyParams& params,
                         const BatchTable& batch, int count) {
  // Made new and owner-only: the file carries the ID password for the
  // copier, and one planted there must neither receive it nor be run.
  TextFile* f = create_temp(host);
  if (f == nullptr) return -1;
  int rc = write_request_lines(f, params, batch, count);
  if (text_close(f) != 0) rc = -1;
  if (rc != 0) {
    remove_done(host);
    return fail(-1, "cannot write the request file %s", host.c_str());
  }
  return 0;
}

int run_copier(const CopyParams& params, const BatchTable& batch, int count,
               int* request_no) {
  if (count < 0 || count > kBatchSize) return -1;
  const std::string name = request_name(*request_no);
  const std::string host = temp_host_path(params.work_drive, name.c_str());
  if (write_request(host, params, batch, count) != 0) return -1;

  // The copier gets the DOS texts; the files are ours under their host
  // paths.
  std::string request_arg = "P=" + temp_path(params.work_drive, name.c_str());
  std::string message_arg =
      "m=" + temp_path(params.work_drive, kMessageFileName);
  const char* argv[4] = {kCopierName, request_arg.c_str(), nullptr, nullptr};
  // The copier writes its message file only when a report will read it.
  // One left by an earlier batch or run (STATUS=0 keeps it) must never be
  // reported as this batch's: a copier that writes none leaves none.
  if (params.report_path[0] != '\0') {
    argv[2] = message_arg.c_str();
    if (remove_old_temp(temp_host_path(params.work_drive, kMessageFileName)) !=
        0) {
      remove_done(host);
      return -1;
    }
  }

  // Its exit status carries nothing this run relies on; but a copier that
  // never ran, or was killed, did not copy the batch. Its request file is
  // kept then: it names the drawings that were not copied.
  RunResult r = run_program(argv);
  if (r.kind != RunResult::kExited) return -1;

  if (params.status != 0) remove_done(host);
  ++*request_no;
  return 0;
}
