# SPDX-License-Identifier: MIT
# The statement mode's peer: what a short awk script does with the same
# statements, for bench/statement_table.cpp to time beside the converter.
# For each statement X.htm (any case) named on the command line it writes
# X.txt beside it holding the statement's call lines as the converter writes
# them into its report: a line whose bytes 3 and 6 are "." and 14 and 17 are
# ":" (dd.mm.yyyy hh:mm:ss), its nine fields cut and set in the report's
# columns, each line ended by CR LF. The head lines, the page header and the
# rest of the report are the converter's alone.
#
#   LC_ALL=C mawk -f bench/peer.awk STATEMENT.htm...
#
# LC_ALL=C: bytes, not characters (Windows-1251 is no locale of the host).
# Statement lines end at CR and the LFs after it; it takes the generated
# statements as they are (no line over 255 bytes, no 1Ah), the only ones it
# is run on. A field the line cuts short shortens the report line, as the
# converter's clipped copies do, and the blanks before it stay.
BEGIN {
  RS = "\r\n*"
  ORS = "\r\n"
}
FNR == 1 {
  if (report != "") {
    close(report)
  }
  report = substr(FILENAME, 1, length(FILENAME) - 4) ".txt"
  printf "" > report
}
substr($0, 3, 1) == "." && substr($0, 6, 1) == "." && substr($0, 14, 1) == ":" && substr($0, 17, 1) == ":" {
  print "    " substr($0, 1, 19) " " substr($0, 22, 11) "       " substr($0, 34, 1) \
    substr($0, 38, 2) "    " substr($0, 45, 4) "    " substr($0, 55, 5) "     " \
    substr($0, 63, 6) "   " substr($0, 69, 6) "      " substr($0, 79, 6) > report
}
