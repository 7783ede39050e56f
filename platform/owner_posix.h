#ifndef BRELLAX_PLATFORM_OWNER_POSIX_H_
#define BRELLAX_PLATFORM_OWNER_POSIX_H_

#include <sys/stat.h>

#include <string>

// Who may have written a file or a folder, for the checks that keep other
// users' files out of the run (a companion in the current directory, the
// work root, a lock file). POSIX only: platform/*_posix.cc.

// The run's own user or root: the two whose files the run may take as
// its own.
bool trusted_owner(const struct stat& st);
// Whether others (the group, everyone, or an owner other than the two
// above) can write it: a folder with the sticky bit keeps others from
// replacing its owners' files, unless its own owner is one of the others.
bool others_can_write(const struct stat& st);
// "uid 65534 (nobody)", as a line names an owner.
std::string owner_text(uid_t uid);

#endif  // BRELLAX_PLATFORM_OWNER_POSIX_H_
