#!/bin/sh
# Starts a Wine server for the prefix in WINEPREFIX that stays up until
# $2 seconds after its last program; one already running is kept as it is.
set -u
server=$1
linger=$2
if "$server" "--persistent=$linger" 2>/dev/null; then
  exit 0
fi
# A server already running refuses a second one; that is what we want.
echo "a Wine server is already running for $WINEPREFIX"
exit 0
