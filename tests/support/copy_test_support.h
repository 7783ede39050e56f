#ifndef BRELLAX_TESTS_SUPPORT_COPY_TEST_SUPPORT_H_
#define BRELLAX_TESTS_SUPPORT_COPY_TEST_SUPPORT_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "params/copy_params.h"
#include "tests/support/list_file.h"
#include "tests/support/temp_dir.h"

// A record as the parser leaves it for FROM=A:G1,U1, the TO and BY items
// (no TO item when to is empty), dated 94100 to 94200, no ID, no report,
// no work drive, STATUS=1.
CopyParams copy_test_params(const char* by = "B=UD",
                            const char* to = "TO=B:G9,U9");
// Applies one item as the parser does: upper-cased, its meaning kept.
void apply_test_item(CopyParams* p, const std::string& item);

// A stand-in DOZAZED.EXE in <tmp>/bin, first on PATH for the object's
// life. Each run appends its arguments, one per line, then "--", to
// <tmp>/copier.log; body runs after that.
class FakeCopier {
 public:
  FakeCopier(const TempDir& tmp, const std::string& body = "exit 0\n");
  // The argument vectors of the runs so far, program name left out.
  std::vector<std::vector<std::string>> runs() const;

 private:
  std::string log_;
  ScopedEnv path_;
};

// PATH holding nothing but the stand-in copier of body, or nothing at all
// when body is nullptr, for the object's life: no copier of the host can
// answer in its place.
class CopierAlone {
 public:
  CopierAlone(const TempDir& tmp, const char* body);
  // nullptr when there is none.
  const FakeCopier* copier() const { return copier_.get(); }

 private:
  ScopedEnv path_;
  std::unique_ptr<FakeCopier> copier_;
};

// A copier that also writes the message file a report reads: for a
// request of n drawings, n + 12 filler lines, the batch header lines
// "HDR1 <request>" and "HDR2", one ignored line, "MSG <request>", a blank
// line and one result line.
extern const char kMessageWritingCopier[];

// The DW= values of a request file (host path), in file order.
std::vector<std::string> request_drawings(const std::string& host_path);
// The lines of a DOS text file, CR LF removed.
std::vector<std::string> dos_lines(const std::string& host_path);
// "$pxr0003.prm".
std::string request_name(int request_no);

#endif  // BRELLAX_TESTS_SUPPORT_COPY_TEST_SUPPORT_H_
