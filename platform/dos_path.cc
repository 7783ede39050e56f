#include "platform/dos_path.h"

std::string temp_path(char work_drive, const char* name) {
  std::string path;
  if (work_drive != '\0') {
    path += work_drive;
    path += ':';
  }
  path += '\\';
  path += name;
  return path;
}
