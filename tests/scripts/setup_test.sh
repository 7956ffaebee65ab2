#!/usr/bin/env bash
# scripts/setup installs ImageMagick unless ImageMagick's own convert is there: a program of that
# name that is something else does not count. Run with the repository's root as argument.
set -u
root=$1
bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT
failures=0

# check <case> <convert's standard output> <convert's exit code> <yes|no: imagemagick wanted>
check() {
  printf '#!/bin/sh\nprintf "%%s\\n" "%s"\necho "convert: stand-in" >&2\nexit %s\n' "$2" "$3" > "$bin/convert"
  chmod +x "$bin/convert"
  local wanted=no
  PATH="$bin:$PATH" "$root/scripts/setup" --list | grep -qx imagemagick && wanted=yes
  if [ "$wanted" != "$4" ]; then
    echo "FAIL: $1: imagemagick wanted: $wanted, expected $4"
    failures=$((failures + 1))
  else
    echo "ok: $1"
  fi
}

check "ImageMagick 6" "Version: ImageMagick 6.9.11-60 Q16 x86_64 2021-01-25 https://imagemagick.org" 0 no
check "ImageMagick 7" "Version: ImageMagick 7.1.1-15 Q16-HDRI x86_64 21298 https://imagemagick.org" 0 no
check "a stand-in that reads only PNG" "" 1 yes
check "a program that names ImageMagick only in passing" "convert: ImageMagick is not installed here" 0 yes
check "GraphicsMagick" "GraphicsMagick 1.4 snapshot-20201210 Q16 http://www.GraphicsMagick.org/" 0 yes
[ $failures -eq 0 ]
