#include "copy/copy_request.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/ascii.h"
#include "platform/diagnostic.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"
#include "platform/interrupt.h"
#include "platform/os_error.h"
#include "platform/program.h"
#include "platform/temp_file.h"
#include "platform/text_file.h"

static const char kCopierName[] = "DOZAZED.EXE";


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
                         const BatchTable& batch, int count,
                         FileStamp* written) {
  // Made new and owner-only: the file carries the ID password for the
  // copier, and one planted there must neither receive it nor be run.
  TextFile* f = create_temp(host);
  if (f == nullptr) return -1;
  int rc = write_request_lines(f, params, batch, count);
  if (text_stamp(f, written) != 0) rc = -1;
  if (text_close(f) != 0) rc = -1;
  if (rc != 0) {
    int err = last_os_error();
    remove_done_temp(host);
    return fail(-1, "cannot write the request file %s: %s",
                host_for_line(host).c_str(), os_error_text(err).c_str());
  }
  return 0;
}

// Whether the file the copier was pointed at is still the one written: in
// a work root that others can change, the copier may have read another
// user's request (the drawings sent where that user wants them) while
// ours, password and all, went under another name.
enum class RequestCheck {
  kSame,
  kReplaced,  // another file is there
  kUnknown,   // it cannot be told (*err; none there among them)
};
static RequestCheck still_the_request(const std::string& host,
                                      const FileStamp& written, int* err) {
  FileStamp now;
  if (file_stamp(host, &now) != 0) {
    *err = last_os_error();
    return RequestCheck::kUnknown;
  }
  return now.file_id == written.file_id && now.volume == written.volume
             ? RequestCheck::kSame
             : RequestCheck::kReplaced;
}

// A request name as the list showed it: the padding the copier drops is
// dropped here too.
static std::string shown_name(const char* name, char space_char) {
  std::string s = name;
  while (s.size() > 1 && s.back() == space_char) s.pop_back();
  return s;
}

std::string batch_shown(const CopyParams& params, const BatchTable& batch,
                        int count) {
  std::string drawings = shown_name(batch.names[0], params.space_char);
  if (count > 1)
    drawings = "drawings " + drawings + " to " +
               shown_name(batch.names[count - 1], params.space_char);
  else
    drawings = "drawing " + drawings;
  return std::string("group ") + item_value(params.from_spec) + ", " +
         drawings;
}

// Names the batch, so that an operator can tell which drawings to look
// for: "request \$pxr0001.prm, group A:GRP1,USER01, drawings X to Y".
static void tell_copier_failure(const RunResult& r, const std::string& path,
                                const CopyParams& params,
                                const BatchTable& batch, int count) {
  note("%s: request %s, %s", run_failure_text(kCopierName, r).c_str(),
       path.c_str(), batch_shown(params, batch, count).c_str());
}

CopierEnd run_copier(const CopyParams& params, const BatchTable& batch,
                     int count, int* request_no) {
  if (count <= 0 || count > kBatchSize)
    bug("run_copier: a batch of %d drawings (1 to %d)", count, kBatchSize);
  const std::string name = request_file_name(*request_no);
  const std::string host = temp_host_path(params.work_drive, name.c_str());
  FileStamp written;
  if (write_request(host, params, batch, count, &written) != 0)
    return CopierEnd::kFailed;
  // An interrupted run takes the request file (and its password) along,
  // unless STATUS=0 keeps every file for inspection.
  if (removes_temp_files(params)) track_temp_file(host);

  // The copier gets the DOS texts; the files are ours under their host
  // paths.
  std::string request_arg = "P=" + temp_path(params.work_drive, name.c_str());
  std::string message_arg =
      "m=" + temp_path(params.work_drive, kMessageFileName);
  const char* argv[4] = {kCopierName, request_arg.c_str(), nullptr, nullptr};
  // The copier writes its message file only when a report will read it.
  // One left by an earlier batch or run (STATUS=0 keeps it) must never be
  // reported as this batch's: a copier that writes none leaves none.
  const std::string message_host =
      temp_host_path(params.work_drive, kMessageFileName);
  if (params.report_path[0] != '\0') {
    argv[2] = message_arg.c_str();
    if (remove_old_temp(message_host) != 0) {
      remove_done_temp(host);
      return CopierEnd::kFailed;
    }
    if (removes_temp_files(params)) track_temp_file(message_host);
  }

  // A copier that never ran, or was killed, did not copy the batch, and
  // one that ends with a status of its own did not copy all of it.
  RunResult r = run_program(argv);
  // The report step removes the message file after its extract.
  untrack_temp_file(message_host);
  int err = 0;
  RequestCheck same = still_the_request(host, written, &err);
  const std::string shown = temp_path(params.work_drive, name.c_str());
  if (same == RequestCheck::kReplaced) {
    // Not ours to remove; ours is elsewhere, out of reach.
    untrack_temp_file(host);
    note("the request file %s was replaced while the copier ran: the batch "
         "cannot be taken as copied; give the run a work root that only its "
         "user can write",
         shown.c_str());
    return CopierEnd::kFailed;
  }
  if (same == RequestCheck::kUnknown) {
    // Most likely still ours, password and all, if it is there.
    if (removes_temp_files(params)) remove_done_temp(host);
    untrack_temp_file(host);
    note("cannot examine the request file %s after the copier ran: %s",
         shown.c_str(), os_error_text(err).c_str());
    return CopierEnd::kFailed;
  }
  if (r.kind == RunResult::kExited && r.code == 0) {
    if (removes_temp_files(params)) remove_done_temp(host);
    ++*request_no;
    return CopierEnd::kCopied;
  }
  // The standard-error line names the batch (group, first and last
  // drawing); the request file goes all the same under a nonzero STATUS,
  // since it carries the ID password, and a later run with fewer batches
  // would leave it behind for good. STATUS=0 keeps it for inspection.
  if (removes_temp_files(params))
    remove_done_temp(host);
  else
    untrack_temp_file(host);
  tell_copier_failure(r, temp_path(params.work_drive, name.c_str()), params,
                      batch, count);
  if (r.kind != RunResult::kExited) return CopierEnd::kFailed;
  ++*request_no;
  return CopierEnd::kNotAllCopied;
}
