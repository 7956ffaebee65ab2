#!/usr/bin/env bash
# Run by scripts/wine-run on the fresh prefix before the test starts (WINE_RUN_SETUP): maps each
# drive of TSL_TEST_DRIVES ("letter=type ...", type network, floppy, cdrom, hd or ramdisk) to a
# folder drive_c/drive_<letter> of the prefix and gives it that type. Wine reads drive types only
# when its server starts, hence before the first Wine process. A type with a size ("hd:8m") is a
# drive that small: a tmpfs of that size mounted on its folder where this machine allows it
# (listed in the prefix's "mounts" for wine-run to unmount); elsewhere a plain folder, which the
# test sees by the drive's free space.
set -eu
prefix=$1
types=""
for drive in ${TSL_TEST_DRIVES:-}; do
  letter=${drive%%=*}
  type=${drive#*=}
  size=
  case "$type" in *:*) size=${type#*:}; type=${type%%:*} ;; esac
  mkdir -p "$prefix/drive_c/drive_$letter"
  if [ -n "$size" ] && mount -t tmpfs -o "size=$size" tmpfs "$prefix/drive_c/drive_$letter" 2>/dev/null; then
    echo "$prefix/drive_c/drive_$letter" >> "$prefix/mounts"
  fi
  ln -s "../drive_c/drive_$letter" "$prefix/dosdevices/$letter:"
  types+="\"$letter:\"=\"$type\""$'\n'
done
printf '\n[Software\\\\Wine\\\\Drives] 1700000000\n%s' "$types" >> "$prefix/system.reg"
