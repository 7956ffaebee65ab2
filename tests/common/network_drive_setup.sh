#!/usr/bin/env bash
# Run by scripts/wine-run on the fresh prefix before the test starts: maps N: to a folder of the
# prefix and types it as a network drive (Wine reads drive types only when its server starts).
set -eu
prefix=$1
mkdir -p "$prefix/drive_c/servidor"
ln -s ../drive_c/servidor "$prefix/dosdevices/n:"
printf '\n[Software\\\\Wine\\\\Drives] 1700000000\n"n:"="network"\n' >> "$prefix/system.reg"
