#ifndef BRELLAX_PLATFORM_FILE_SYSTEM_POSIX_H_
#define BRELLAX_PLATFORM_FILE_SYSTEM_POSIX_H_

#include <sys/stat.h>

#include "platform/file_system.h"

// POSIX only: platform/*_posix.cc and the stand-ins' store_fs_posix.cc.

// A stamp from what stat() gives.
void stamp_of_stat(const struct stat& st, FileStamp* out);

#endif  // BRELLAX_PLATFORM_FILE_SYSTEM_POSIX_H_
