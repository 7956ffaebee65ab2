#!/usr/bin/env bash
# Run by scripts/wine-run on the fresh prefix before the test starts (WINE_RUN_SETUP): maps each
# drive of TSL_TEST_DRIVES ("letter=type ...", type network, floppy, cdrom, hd or ramdisk) to a
# folder drive_c/drive_<letter> of the prefix and gives it that type. Wine reads drive types only
# when its server starts, hence before the first Wine process.
set -eu
prefix=$1
types=""
for drive in ${TSL_TEST_DRIVES:-}; do
  letter=${drive%%=*}
  type=${drive#*=}
  mkdir -p "$prefix/drive_c/drive_$letter"
  ln -s "../drive_c/drive_$letter" "$prefix/dosdevices/$letter:"
  types+="\"$letter:\"=\"$type\""$'\n'
done
printf '\n[Software\\\\Wine\\\\Drives] 1700000000\n%s' "$types" >> "$prefix/system.reg"
