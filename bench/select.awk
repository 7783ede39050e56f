# What a user would write instead of the utility's selection: prints the
# name of every drawing of the list whose update date lies in [from, to]
# and, when user is given, that this user did not last update.
#   mawk -v from=126001 -v to=126365 -v user=ABE -f select.awk LIST
BEGIN { if (user != "") user = sprintf("%-6s", user); from += 0; to += 0 }
{ sub(/\r$/, "") }
NR <= 11 { next }
state == 0 {                       # between groups: a header or the end
  if ($1 !~ /^DRIVE--/) exit
  skip = 2; state = 1; next
}
skip > 0 { skip--; next }
state == 1 {                       # first line of an entry, or the blank
  if ($0 == "") { state = 0; next }
  name = substr($0, 1, 21); state = 2; next
}
{                                  # second line: updater and date serial
  date = substr($0, 46, 6) + 0
  if (date >= from && date <= to && substr($0, 34, 6) != user) print name
  state = 1
}
