#ifndef BRELLAX_PARAMS_COPY_PARAMS_H_
#define BRELLAX_PARAMS_COPY_PARAMS_H_

#include <cstdint>

// Capacities of the text fields: the longest text each holds, the
// terminator not counted. Enforced where items enter (param_items.cc).
enum {
  kFromSpecCap = 18,
  kToSpecCap = 16,
  kIdSpecCap = 15,
  kBySpecCap = 6,
  kOptSpecCap = 5,
  kReportPathCap = 124,
  kToGroupCap = 4,
  kUserCap = 6,
  kParmNameCap = 79,
};

// A date: year as years since 1900 (94 for 1994, 126 for 2026), month,
// day, and its day number.
struct DateYmd {
  int16_t year = 0;
  int16_t month = 0;
  int16_t day = 0;
  int32_t serial = 0;  // DateSerial: year * 1000 + day of the year
};

// Where the BY item sends each list group's drawings.
enum class ByMode : int8_t {
  kUserDrive,       // UD: to the TO item's location as given
  kGroupDrive,      // GD: to the TO item's group, under the list group's user
  kGroupUserDrive,  // GUD: to the list group's own group and user
};

// The settings of one run. The driver owns the one instance; everything
// else takes it by reference. Only the copy step changes it after parsing
// (from_spec and to_spec, once per list group). The items keep the text
// the user gave, for the lister, the request files and the report; what
// they mean to the copy step is kept beside them when they are read.
struct CopyParams {
  char from_spec[kFromSpecCap + 1];
  char to_spec[kToSpecCap + 1];
  // The part of the TO item a group rewrite keeps: key, drive letter and
  // colon ("TO=B:" 5, "T=B:" 4), as the item was given, whatever a
  // rewrite has put in to_spec since. 0: no TO item.
  int8_t to_prefix_len;
  char id_spec[kIdSpecCap + 1];
  char by_spec[kBySpecCap + 1];
  ByMode by_mode;
  char opt_spec[kOptSpecCap + 1];
  char space_char;
  char report_path[kReportPathCap + 1];
  char to_group[kToGroupCap + 1];
  int16_t status;
  DateYmd from_date;
  DateYmd to_date;
  char work_drive;  // NUL: the root of the current drive
  char user[kUserCap + 1];
};

// STATUS=0 keeps every temporary file of the run (the list, the request
// files with the ID password, the message file) for inspection; any other
// STATUS removes each once it is done with, and on an interrupt.
inline bool removes_temp_files(const CopyParams& params) {
  return params.status != 0;
}

// Day number year * 1000 + day of the year (1 for 1 January), year in years
// since 1900; -1 when the date is invalid.
int32_t date_serial(int32_t year, int32_t month, int32_t day);
DateYmd today_serial();
// The date of a day number, as date_serial made it: the year as years since
// 1900, the month and the day.
DateYmd date_of_serial(int32_t serial);
// Every default: "B=UD", "OP=1", '@', status 1, to_date today; from_spec,
// to_spec, to_group and from_date are left empty (not given).
void set_defaults(CopyParams* params);

#endif  // BRELLAX_PARAMS_COPY_PARAMS_H_
