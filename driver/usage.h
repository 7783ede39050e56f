#ifndef BRELLAX_DRIVER_USAGE_H_
#define BRELLAX_DRIVER_USAGE_H_

// Texts of the standard output. Batch files and logs read them, so into a
// file or a pipe they go byte for byte (Shift-JIS); an operator's terminal
// gets them in its own encoding (print_output).
void print_usage();
void print_banner();
void print_normal_end();
void print_failure_end(int rc);

#endif  // BRELLAX_DRIVER_USAGE_H_
