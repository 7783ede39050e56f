#include "platform/dos_path.h"

// Windows has the drives and backslash paths the program was written for:
// "D:\$pxr0000.prm" is opened as it stands and "\$vadozaz.tmp" is the root
// of the current drive. Names are not case-folded here: the file system
// already ignores case.
std::string host_path(const char* dos_path) { return dos_path; }
