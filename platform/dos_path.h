#ifndef BRELLAX_PLATFORM_DOS_PATH_H_
#define BRELLAX_PLATFORM_DOS_PATH_H_

#include <string>

// DOS text of a temporary file in the root directory of the work drive,
// or of the current drive when work_drive is NUL: "X:\name" or "\name".
// These texts are what the companion programs receive, so they never vary
// by host.
std::string temp_path(char work_drive, const char* name);

// The host directory of that root (the one a run locks): "." or the
// resolved "x:" entry on POSIX, "X:\" or "\"
// on Windows.
std::string work_root_host_path(char work_drive);

// The host path of the temporary file name in that root: the root resolved
// as host_path() resolves it, then name exactly as given. The run creates,
// reads and removes its temporary files under their exact names, so it
// never takes an unrelated "$Vadozaz.tmp" for its own (nor scans the root
// for every file of a STATUS=0 run).
std::string temp_host_path(char work_drive, const char* name);

// Maps a DOS path onto the host's file system.
//
// POSIX: the working directory stands for the root of the current drive,
// so "\$vadozaz.tmp" is "./$vadozaz.tmp"; drive X: is the entry "x:" of the
// working directory (a directory or a symbolic link to one); backslashes
// become slashes; a path that starts with '/' is already a host path.
// The path is code page 932 text: it is split by its rules (the 0x5C second
// byte of ソ or 表 belongs to its character) and each component becomes the
// UTF-8 name the host's file system holds. Every component that exists is
// matched without regard to the case of ASCII letters, because every item
// is upper-cased before it is used; a component that does not exist yet
// keeps the case it was given. A component that is not code page 932 text
// is told on the standard error, and the path returned lies below
// /dev/null, so that opening, creating or deleting it (or anything below
// it) fails as for any path that cannot be made.
//
// Windows: the path is used as it stands.
std::string host_path(const char* dos_path);
// Whether a host path is, or lies below, what host_path() gives for a DOS
// path with no host form. POSIX: its opens fail with EILSEQ, so that the
// line of a caller says why, not "Not a directory". Windows: never (a
// name with no UTF-16 form fails in its own wide call).
bool is_unmapped_host_path(const char* host);

// host_path() for a file a program creates in a place others share: the
// directories are found as host_path finds them, the name stays exactly as
// given, so that a file differing from it only in case (someone else's) is
// never written instead.
std::string host_path_exact_name(const char* dos_path);

// How this host's file system tells names apart: two code page 932 names
// with equal keys are one file there. POSIX: the ASCII letters outside
// double-byte characters in upper case (ascii_case_key), the rule every
// lookup of host_path uses. Windows: the UTF-16 form in upper case as the
// file system folds names, full-width, Greek and Cyrillic letters too (a
// text that is not code page 932 falls back to the ASCII rule).
std::string name_case_key(const std::string& cp932);
// The ASCII rule: a trail byte that looks like a letter belongs to its
// character and is kept (ピ 83 73 and サ 83 53 stay two names).
std::string ascii_case_key(const std::string& cp932);

// Whether this host can open an entry of this name (code page 932), which
// a case-sensitive disk or a share may hold. Windows: not one that ends in
// a dot or a space, holds * ? " < > |, or is a device name (AUX, CON, NUL,
// PRN, COM1-COM9, LPT1-LPT9, with or without an extension). POSIX: every
// name.
bool host_can_open_name(const std::string& cp932);

// The directory part of a host path, its last separator kept ("." when it
// has none), and the name after it.
std::string host_dir_of(const std::string& host);
std::string host_name_of(const std::string& host);

#endif  // BRELLAX_PLATFORM_DOS_PATH_H_
