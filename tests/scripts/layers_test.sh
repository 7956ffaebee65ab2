#!/usr/bin/env bash
# cmake/check_includes.sh, which fails the build on an include that points up or sideways: on a
# scratch tree of three layers, each include either passes or fails naming its file and line.
# Run with the repository's root as argument.
set -u
root=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failures=0
mkdir -p "$tree/base" "$tree/db" "$tree/ui" "$tree/common"

# check <case> <folder> <folders below it> <include line> <pass|fail>
check() {
  rm -f "$tree"/*/probe.cpp
  printf '// probe\n#include <windows.h>\n%s\n' "$4" > "$tree/$2/probe.cpp"
  local output result=pass
  output=$(bash "$root/cmake/check_includes.sh" "$tree" "$2" $3 2>&1) || result=fail
  if [ "$result" != "$5" ]; then
    echo "FAIL: $1: $result, expected $5 ($output)"
    failures=$((failures + 1))
  elif [ "$result" = fail ] && [[ $output != "$2/probe.cpp:3: error: "*"$4"* ]]; then
    echo "FAIL: $1: the file, line and include are not named: $output"
    failures=$((failures + 1))
  else
    echo "ok: $1"
  fi
}

check "own folder" db "base" '#include "db/connection.h"' pass
check "a folder below" common "base db ui" '#include "base/text.h"' pass
check "a system header with a folder" db "base" '#include <sys/stat.h>' pass
check "up" db "base" '#include "common/product.h"' fail
check "sideways" ui "base" '#include "db/connection.h"' fail
check "up from the bottom, in angle brackets" base "" '#include <common/product.h>' fail
check "up, written with blanks" db "base" '  #  include "common/product.h"' fail
[ $failures -eq 0 ]
