/*
 * Judges from owner and mode bits whether other users could change a file.
 */
#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "platform/owner_posix.h"

bool trusted_owner(const struct stat& st) {
  return st.st_uid == geteuid() || st.st_uid == 0;
}

bool others_can_write(const struct stat& st) {
  // Whatever the mode says now, an owner can change it.
  if (!trusted_owner(st)) return true;
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) == 0) return false;
  return !(S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0);
}

std::string owner_text(uid_t uid) {
  std::string text = "uid " + std::to_string(uid);
  std::vector<char> buf(4096);
  struct passwd pw, *found = nullptr;
  // An unknown uid can also return 0, with found left null.
  if (getpwuid_r(uid, &pw, buf.data(), buf.size(), &found) == 0 &&
      found != nullptr)
    text += std::string(" (") + found->pw_name + ")";
  return text;
}
