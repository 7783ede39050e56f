/*
 * Carries out one copy request from the command line to the exit status. The arguments name the
 * request file, which is read and then either copied or refused as a whole; both ways fill the
 * same list of results. That list feeds the report on stderr and, if one was asked for, the
 * message file, so the two agree. The status is settled last, because failing to write the message
 * file can still change it.
 */
#include "companions/dozazed.h"

#include <cstdio>
#include <string>
#include <vector>

#include "companions/arg_log.h"
#include "companions/copier.h"
#include "companions/copy_request_file.h"
#include "companions/message_file.h"
#include "platform/ascii.h"
#include "platform/diagnostic.h"
#include "platform/os_error.h"

namespace {

// A null pointer means that the argument was not given. For messages that is allowed and means no
// message file, while an empty name is an error.
struct Arguments {
  const char* request = nullptr;
  const char* messages = nullptr;
};

// Stops at the first unknown argument. When a key is repeated the last value wins: "P=A P=B" reads
// B.
int parse_arguments(int argc, char** argv, Arguments* args) {
  for (int i = 1; i < argc; ++i) {
    const char* v;
    if ((v = value_after_key(argv[i], "PARM=")) != nullptr ||
        (v = value_after_key(argv[i], "P=")) != nullptr)
      args->request = v;
    else if ((v = value_after_key(argv[i], "MSG=")) != nullptr ||
             (v = value_after_key(argv[i], "M=")) != nullptr)
      args->messages = v;
    else
      return fail(-1, "unknown argument %s", shown_argument(argv[i]).c_str());
  }
  if (args->request == nullptr || *args->request == '\0')
    return fail(-1, "no P=request file given");
  if (args->messages != nullptr && *args->messages == '\0')
    return fail(-1, "an empty message file name");
  return 0;
}

// The switch has no default, so a compiler that checks enum switches can point out an outcome
// without a text; the return after it serves a value that has no case.
const char* why_not(CopyOutcome outcome) {
  switch (outcome) {
    case CopyOutcome::kCopied: return "copied";
    case CopyOutcome::kBadRequest: return "the request is not valid";
    case CopyOutcome::kBadName: return "the name is not valid";
    case CopyOutcome::kTooLong: return "the name is too long";
    case CopyOutcome::kNotFound: return "no such drawing";
    case CopyOutcome::kNoSource: return "no such source location";
    case CopyOutcome::kNoDestination: return "the destination cannot be made";
    case CopyOutcome::kReadFailed: return "reading failed";
    case CopyOutcome::kWriteFailed: return "writing failed";
    case CopyOutcome::kIndexFailed: return "copied, but the index was not updated";
    case CopyOutcome::kIndexUnreadable:
      return "the destination's index cannot be read: not copied";
    case CopyOutcome::kKeptChanging: return "it kept changing while it was copied";
    case CopyOutcome::kAmbiguous: return "it names two drawings: neither is copied";
  }
  return "not copied";
}

// The standard error says what the message file says, for a run without
// one: each drawing that was not copied, and why.
void tell_not_copied(const CopyRequest& request,
                     const std::vector<DrawingResult>& results) {
  for (const DrawingResult& r : results) {
    if (r.outcome == CopyOutcome::kCopied) continue;
    // Only a failed read or write gets the system's error text added, and only when an error
    // number was recorded.
    const bool io = r.outcome == CopyOutcome::kReadFailed ||
                    r.outcome == CopyOutcome::kWriteFailed;
    std::string why = why_not(r.outcome);
    if (io && r.os_error != 0) why += " (" + os_error_text(r.os_error) + ")";
    note("not copied from %s to %s: %s: %s", request.from_item,
         request.to_item, r.name, why.c_str());
  }
}

}  // namespace

int run_dozazed(int argc, char** argv, CopyPassHook pass_hook) {
  Arguments args;
  if (parse_arguments(argc, argv, &args) != 0) {
    // What was wrong, then how it is called, as the lister says it.
    note("usage: DOZAZED.EXE P=request [m=messages]");
    // Returns before the request is read, so no message file is written here, even if m= was
    // given.
    return kCopierBadRequest;
  }
  CopyRequest request;
  RequestRead request_rc = read_copy_request(args.request, &request);
  std::vector<DrawingResult> results;
  int failed = 0;
  if (request_rc == RequestRead::kOk) {
    failed = copy_drawings(request, pass_hook, &results);
  } else {
    refuse_all(request, &results);
  }
  // Told before the message file is tried, so the reasons reach stderr even if that file cannot be
  // written.
  tell_not_copied(request, results);
  int status = kCopierAllCopied;
  if (request_rc != RequestRead::kOk)
    status = kCopierBadRequest;
  else if (failed > 0)
    status = kCopierSomeNotCopied;
  // Starting from kCreated lets a run without a message file pass the check below as a success.
  NewFile messages = NewFile::kCreated;
  if (args.messages != nullptr)
    messages = write_message_file(args.messages, args.request, request,
                                  request_rc, results);
  if (messages != NewFile::kCreated) {
    note(messages == NewFile::kNameTaken
             ? "something not made by this run is there, left alone: %s"
             : "cannot write the message file %s",
         args.messages);
    // Only a full success is lowered to kCopierSomeNotCopied; kCopierBadRequest stays as it is.
    if (status == kCopierAllCopied) status = kCopierSomeNotCopied;
  }
  return status;
}
