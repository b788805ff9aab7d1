#!/bin/sh
# Creates the Wine prefix of the Windows tests (WINEPREFIX), or brings it up
# to date, and waits until Wine has finished with it.
#   wine-prefix.sh <wine loader>
set -eu
wine=$1
"$wine" wineboot --init
# Debian's wine64 keeps its server beside the loader.
for server in "$(dirname "$wine")/wineserver64" "$(dirname "$wine")/wineserver" wineserver; do
  if command -v "$server" >/dev/null 2>&1; then
    "$server" --wait
    break
  fi
done
echo "Wine prefix ready: $WINEPREFIX"
