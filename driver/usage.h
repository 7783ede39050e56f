#ifndef BRELLAX_DRIVER_USAGE_H_
#define BRELLAX_DRIVER_USAGE_H_

// Texts of the standard output. Batch files and logs read them, so into a
// file or a pipe they go byte for byte (Shift-JIS); an operator's terminal
// gets them in its own encoding (print_output).
void print_usage();
// The usage text without its first line ("the input is not correct"),
// for --help.
void print_usage_example();
void print_banner();
// The banner's product line with the version, for --version.
void print_product_line();
void print_normal_end();
void print_failure_end(int rc);

#endif  // BRELLAX_DRIVER_USAGE_H_
