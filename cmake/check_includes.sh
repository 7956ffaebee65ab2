#!/usr/bin/env bash
# cmake/check_includes.sh <source root> <folder> [<folder below it>...]
# Names every include in <folder>'s files of a folder of the repository other than <folder>
# itself and the folders below it, that is, an include that points up or sideways, and then
# fails. Includes of anything that is not a folder of the repository (system headers) pass.
set -u
root=$1 folder=$2
shift 2
allowed=" $folder $* "
cd "$root" || exit 2
status=0
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^/">]+)/'
while IFS= read -r found; do
  file=${found%%:*} rest=${found#*:}
  line=${rest%%:*} text=${rest#*:}
  [[ $text =~ $pattern ]] || continue
  included=${BASH_REMATCH[1]}
  [ -d "$included" ] || continue
  case "$allowed" in *" $included "*) continue ;; esac
  echo "$file:$line: error: $included/ is not below $folder/ (its files may include only from:$allowed): $text" >&2
  status=1
done < <(grep -rnE --include='*.h' --include='*.cpp' "$pattern" "$folder")
exit $status
