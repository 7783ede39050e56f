#ifndef BRELLAX_FUZZ_FUZZ_FILE_H_
#define BRELLAX_FUZZ_FUZZ_FILE_H_

#include <cstddef>
#include <cstdint>
#include <string>

// The code under test reads files, so each input is written to one file
// in a private temporary directory made at the first call and reused for
// the whole run. With enter_dir the directory also becomes the working
// directory (the root of the current drive, where the list file lives);
// libFuzzer must then be given absolute paths for its corpus and
// artifacts.
const std::string& fuzz_dir(bool enter_dir);
// Replaces the file name in the fuzz directory with the input: its host
// path.
std::string write_input(const char* name, const uint8_t* data, size_t size,
                        bool enter_dir);

#endif  // BRELLAX_FUZZ_FUZZ_FILE_H_
