#ifndef BRELLAX_PLATFORM_CORE_DUMP_H_
#define BRELLAX_PLATFORM_CORE_DUMP_H_

// The items may carry the ID password from the first instruction on: no
// crash and no SIGQUIT may leave it in a core file, and no other process
// of the user may read it out of our memory. POSIX: no core file
// (RLIMIT_CORE 0, inherited by the companions, which read the password
// too) and, on Linux, not dumpable (no core, no ptrace, /proc/<pid>/mem
// closed to the user). Windows: nothing is written unless an administrator
// set up crash dumps for the program.
void keep_out_of_core_dumps();

#endif  // BRELLAX_PLATFORM_CORE_DUMP_H_
