#!/usr/bin/env bash
# package_test.sh <repository>
#
# Runs scripts/package into a folder of its own and checks the zip it writes: exactly the
# release build's programs laid out as in an installation, LEEME.txt in Spanish for Windows
# (UTF-8 with its mark, CRLF) naming every program and where it goes, and a SHA-256 list that
# matches every other file of the zip.
set -u
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

if ! "$root/scripts/package" "$work/out" > "$work/package.log" 2>&1; then
  cat "$work/package.log"
  echo "FAILED: scripts/package"
  exit 1
fi
zips=("$work"/out/*.zip)
[ ${#zips[@]} = 1 ] && [ -f "${zips[0]}" ] || { echo "FAILED: not one zip: ${zips[*]}"; exit 1; }
zip_file=${zips[0]}
echo "zip: $(basename "$zip_file")"
[ "$(basename "$zip_file")" = "Tessaline-1.10-administracion-1.10.1.0.zip" ] || fail "zip name $(basename "$zip_file")"
grep -qx "$(sha256sum "$zip_file" | cut -d' ' -f1)" "$work/package.log" || fail "the zip's own SHA-256 is not printed"

# The entries, in a fixed order.
expected="LEEME.txt
Lib/
Lib/Tsl110_TI.exe
Lib/Tsl110_Verif.exe
Lib/Tsl110_redXP.exe
SHA256SUMS.txt
Tsl110_EMS.exe
Tsl110_USD.exe
dbcheck.exe"
actual=$(unzip -Z1 "$zip_file" | LC_ALL=C sort)
[ "$actual" = "$expected" ] || fail "entries:
$actual"

unzip -q "$zip_file" -d "$work/x" || { echo "FAILED: unzip"; exit 1; }
bin="$root/build/win32/bin"
for file in Tsl110_EMS.exe Tsl110_USD.exe dbcheck.exe Lib/Tsl110_TI.exe Lib/Tsl110_Verif.exe Lib/Tsl110_redXP.exe; do
  cmp -s "$work/x/$file" "$bin/$(basename "$file")" || fail "$file is not the release build's $(basename "$file")"
  # A 32-bit Windows program (PE machine i386).
  offset=$(od -An -tu4 -j60 -N4 "$work/x/$file" | tr -d ' ')
  machine=$(od -An -tx2 -j$((offset + 4)) -N2 "$work/x/$file" | tr -d ' ')
  [ "$machine" = 014c ] || fail "$file is not a 32-bit program (machine $machine)"
done

leeme="$work/x/LEEME.txt"
[ "$(head -c 3 "$leeme" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "LEEME.txt has no UTF-8 mark"
iconv -f UTF-8 -t UTF-8 "$leeme" > /dev/null 2>&1 || fail "LEEME.txt is not UTF-8"
lines=$(wc -l < "$leeme")
[ "$(grep -c $'\r$' "$leeme")" = "$lines" ] || fail "LEEME.txt has lines without CRLF"
! grep -q '@[A-Z_]*@' "$leeme" || fail "LEEME.txt keeps a placeholder: $(grep -o '@[A-Z_]*@' "$leeme" | head -1)"
# The examples it shows are the ones the tests run.
for example in preparar_terminal.cmd diagnosticar_terminal.cmd; do
  while IFS= read -r line; do
    line=${line%$'\r'}
    [ -z "$line" ] || grep -qF -- "  $line" "$leeme" || fail "LEEME.txt's example lacks: $line"
  done < "$root/resources/$example"
done
for text in 'Tessaline 1.10' 'Tsl110_EMS.exe' 'Tsl110_USD.exe' 'dbcheck.exe' 'Lib\Tsl110_TI.exe' 'Lib\Tsl110_Verif.exe' \
            'Lib\Tsl110_redXP.exe' 'DERECHOS DE ADMINISTRADOR' 'Control de cuentas de usuario' 'VirtualStore' \
            'catalogue' 'company' 'Motor: ADO con Microsoft.Jet.OLEDB.4.0' 'versión del archivo 1.10.1.0' 'certutil' \
            'Deje Lib\ con escritura solo para los administradores' 'Inicie Tessaline desde su acceso directo'; do
  grep -qF -- "$text" "$leeme" || fail "LEEME.txt does not say '$text'"
done

sums="$work/x/SHA256SUMS.txt"
[ "$(grep -c $'\r$' "$sums")" = "$(wc -l < "$sums")" ] || fail "SHA256SUMS.txt has lines without CRLF"
listed=$(tr -d '\r' < "$sums" | sed 's/^[0-9a-f]\{64\}  //' | LC_ALL=C sort)
[ "$listed" = "$(printf '%s\n' "$expected" | grep -v -e '/$' -e SHA256SUMS.txt | sed 's|/|\\|')" ] || fail "SHA256SUMS.txt lists:
$listed"
while IFS= read -r line; do
  line=${line%$'\r'}
  sum=${line%%  *}
  file=${line#*  }
  [ ${#sum} = 64 ] || { fail "SHA256SUMS.txt line: $line"; continue; }
  [ "$(sha256sum "$work/x/${file//\\//}" | cut -d' ' -f1)" = "$sum" ] || fail "$file does not match its SHA-256"
done < "$sums"

[ $failures = 0 ] && echo "package: every check passed"
exit $((failures > 0))
