#ifndef BRELLAX_DRIVER_USAGE_H_
#define BRELLAX_DRIVER_USAGE_H_

// Texts of the standard output. Batch files and operators read them, so
// they are written byte for byte (Shift-JIS), each through printf.
void print_usage();
void print_banner();
void print_normal_end();
void print_failure_end(int rc);

#endif  // BRELLAX_DRIVER_USAGE_H_
