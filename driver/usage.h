#ifndef BRELLAX_DRIVER_USAGE_H_
#define BRELLAX_DRIVER_USAGE_H_

// Texts of the standard output. Batch files and operators read them, so
// they are written byte for byte (Shift-JIS), each through printf.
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
