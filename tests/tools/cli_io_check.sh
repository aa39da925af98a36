#!/bin/bash
# Checks the vyn tool where it meets the shell: standard input through a pipe, "-" and /dev/stdin
# against sha1sum, names escaped as sha1sum escapes them (checked by sha1sum -c), a full disk, exact
# file names, per-command help, grep's exit codes and columns, sort's refusal to change a field,
# --header and --numeric, run-length code cut short, colours and palettes, html templates, the
# save dialog on the terminal.
#   cli_io_check.sh VYN WORK_DIR
. "$(dirname "$0")/check_lib.sh" "$@"

# expect CODE OUT_FILE ERR_PATTERN -- COMMAND...: runs COMMAND with its standard output in OUT_FILE
# and requires exit code CODE and a standard error matching the extended regular expression (an
# empty ERR_PATTERN: no standard error at all).
expect() {
  local Code=$1 OutFile=$2 ErrPattern=$3
  shift 4
  "$@" >"$OutFile" 2>err.txt
  local Rc=$?
  if [ "$Rc" -ne "$Code" ]; then
    fail "$*: exit code $Rc, expected $Code; stderr: $(cat err.txt)"
  else
    check_stderr "$ErrPattern" "$@"
  fi
  return 0
}

# same FILE EXPECTED_TEXT WHAT: the file holds exactly the text (printf escapes allowed).
same() {
  printf "$2" >expected.txt
  cmp -s "$1" expected.txt || fail "$3: got '$(cat "$1")', expected '$(cat expected.txt)'"
}

# ---- Standard input: a pipe, "-", /dev/stdin and a redirected file give sha1sum's digest.
head -c 200000 /dev/urandom >data.bin
Want=$(sha1sum <data.bin | cut -d' ' -f1)
[ "$(cat data.bin | "$VYN" sha1)" = "$Want  -" ] || fail "sha1 of a pipe differs from sha1sum"
[ "$(cat data.bin | "$VYN" sha1 -)" = "$Want  -" ] || fail "sha1 - on a pipe differs from sha1sum"
[ "$(cat data.bin | "$VYN" sha1 /dev/stdin)" = "$Want  /dev/stdin" ] ||
  fail "sha1 /dev/stdin on a pipe differs from sha1sum"
[ "$("$VYN" sha1 - <data.bin)" = "$Want  -" ] || fail "sha1 - on a redirected file differs"
# Standard input starts where the caller left it, as for sha1sum.
Rest=$( { head -c 1000 >/dev/null; "$VYN" sha1; } <data.bin)
[ "$Rest" = "$(tail -c +1001 data.bin | sha1sum)" ] || fail "sha1 did not start where stdin stood"
[ "$(cat data.bin | "$VYN" crc32 -)" = "$("$VYN" crc32 data.bin | sed 's/data.bin/-/')" ] ||
  fail "crc32 of a pipe differs from crc32 of the file"

# ---- Exact names: no case-insensitive fallback, "\" an ordinary character, ".." left to the host.
printf '123456789' >check.txt
expect 1 out.txt '^vyn sha1: CHECK\.TXT: No such file or directory$' -- "$VYN" sha1 CHECK.TXT
[ -s out.txt ] && fail "sha1 CHECK.TXT printed a digest"
printf 'x' >'a\b.txt'
expect 0 out.txt '' -- "$VYN" sha1 'a\b.txt'
same out.txt '\\11f6ad8ec52a2984abaafd7c3b516503785c2072  a\\\\b.txt\n' "sha1 of the file a\\b.txt"

# ---- Names holding a backslash, LF or CR are escaped as sha1sum escapes them, so sha1sum -c reads
# the lines back; other names stay as they are.
Odd=("a\\b.txt" $'new\nline' $'cr\rname' 'plain name' $'\xe9t\xe9')
for Name in "${Odd[@]}"; do printf '%s' "$Name" >"$Name"; done
expect 0 out.txt '' -- "$VYN" sha1 "${Odd[@]}"
sha1sum "${Odd[@]}" >want.txt
cmp -s out.txt want.txt || fail "sha1 of odd names: '$(od -c out.txt)', sha1sum: '$(od -c want.txt)'"
sha1sum -c --status out.txt || fail "sha1sum -c does not accept what vyn sha1 wrote"
"$VYN" crc32 "${Odd[@]}" >out.txt || fail "crc32 of odd names"
for I in "${!Odd[@]}"; do
  cp "${Odd[$I]}" plain.bin
  Crc=$("$VYN" crc32 plain.bin | cut -d' ' -f1)
  Escaped=$(printf '%s' "${Odd[$I]}" | sed -e 's/\\/\\\\/g' -e 's/\r/\\r/g' -e ':a;N;$!ba;s/\n/\\n/g')
  if [ "$Escaped" = "${Odd[$I]}" ]; then Line="$Crc  ${Odd[$I]}"; else Line="\\$Crc  $Escaped"; fi
  [ "$(sed -n "$((I + 1))p" out.txt)" = "$Line" ] || fail "crc32 line $((I + 1)): $(sed -n "$((I + 1))p" out.txt)"
done
# inner is a link to deep/inner: the host takes inner/.. to deep, where the text would give ".".
mkdir -p deep/inner && ln -s deep/inner inner && printf 'deep' >deep/here.txt
expect 0 out.txt '' -- "$VYN" sha1 inner/../here.txt
same out.txt "$(printf deep | sha1sum | cut -d' ' -f1)  inner/../here.txt\\n" "sha1 inner/../here.txt"
expect 1 out.txt '^vyn sha1: inner/\.\./check\.txt: No such file or directory$' -- \
  "$VYN" sha1 inner/../check.txt
expect 1 out.txt '^vyn sha1: deep: Is a directory$' -- "$VYN" sha1 deep

# ---- Write errors: every command fails with exit 1 (grep 2) when standard output is full.
for Args in "--help" "--version" "help sort" "sort --help" "info" "format 1 8 2" "sigdig 1 8 2" \
  "timestring 1 0" "crc32 check.txt" "crc16 check.txt" "sha1 check.txt" "ascii85 check.txt" \
  "rle check.txt" "sort check.txt"; do
  # shellcheck disable=SC2086
  "$VYN" $Args >/dev/full 2>err.txt
  Rc=$?
  Cmd=${Args%% *}
  case $Cmd in --help) Cmd=help ;; --version) Cmd=version ;; esac
  [ "$Rc" -eq 1 ] || fail "vyn $Args >/dev/full: exit code $Rc, expected 1"
  grep -qx "vyn $Cmd: write error: No space left on device" err.txt ||
    fail "vyn $Args >/dev/full: $(cat err.txt)"
done
expect 2 /dev/full '^vyn grep: write error: No space left on device$' -- "$VYN" grep 1 check.txt

# ---- Help: the overview and each command's help, on standard output, within 80 columns.
expect 0 help.txt '' -- "$VYN" --help
awk 'length > 80 { exit 1 }' help.txt || fail "vyn --help has lines over 80 columns"
for Cmd in info format sigdig timestring crc32 crc16 sha1 ascii85 rle grep sort copy tree-copy count \
  find trash delete tail crlf filetype help version; do
  grep -q "^  $Cmd " help.txt || fail "vyn --help does not list $Cmd"
  expect 0 a.txt '' -- "$VYN" help "$Cmd"
  expect 0 b.txt '' -- "$VYN" "$Cmd" --help
  cmp -s a.txt b.txt || fail "vyn help $Cmd and vyn $Cmd --help differ"
  grep -q "^Usage: vyn $Cmd" a.txt || fail "vyn help $Cmd shows no usage line"
  awk 'length > 80 { exit 1 }' a.txt || fail "vyn help $Cmd has lines over 80 columns"
done
grep -q -- '--numeric' <("$VYN" help sort) || fail "sort's help does not name --numeric"
grep -q 'zero or more' <("$VYN" help grep) || fail "grep's help does not explain the pattern"
grep -q 'not padded' <("$VYN" help ascii85) || fail "ascii85's help does not say how it differs"
expect 2 out.txt "^Try 'vyn grep --help'\.$" -- "$VYN" grep -q x

# ---- grep: exit codes, columns in characters, options after operands, NUL bytes, binary input.
printf 'a\xf0\x9f\x98\x80b c\nplain\n' >emoji.txt
expect 0 out.txt '' -- "$VYN" grep 'b c' emoji.txt
same out.txt '1:3-5:a\xf0\x9f\x98\x80b c\n' "grep columns after a character beyond U+FFFF"
expect 1 out.txt '' -- "$VYN" grep zzz emoji.txt
expect 2 out.txt '^vyn grep: missing\.txt: No such file or directory$' -- "$VYN" grep a missing.txt
expect 2 out.txt '^vyn grep: missing\.txt: No such file' -- "$VYN" grep plain emoji.txt missing.txt
same out.txt 'emoji.txt:2:1-5:plain\n' "grep goes on after a missing file"
expect 2 out.txt '^vyn grep: PATTERN: ' -- "$VYN" grep 'a**' emoji.txt
expect 0 out.txt '' -- "$VYN" grep PLAIN emoji.txt -i
same out.txt '2:1-5:plain\n' "grep with -i after the operands"
printf 'a-x\n' | "$VYN" grep -e -x >out.txt || fail "grep -e -x on standard input"
same out.txt '1:2-3:a-x\n' "grep -e with a pattern that begins with -"
printf 'one\nx\0y z\nzed\n' >nul.bin
expect 0 out.txt '' -- "$VYN" grep z nul.bin
same out.txt 'Binary file nul.bin matches\n' "grep on input holding NUL"
printf 'one\nx\0y z\n' | "$VYN" grep z >out.txt
same out.txt 'Binary file (standard input) matches\n' "grep on standard input holding NUL"
expect 0 out.txt '' -- "$VYN" grep -a z nul.bin
same out.txt '2:5-5:x\0y z\n3:1-1:zed\n' "grep -a prints a line holding NUL whole"
printf '\xe9t\xe9\n' >latin1.txt
expect 0 out.txt '' -- "$VYN" grep t latin1.txt
same out.txt '1:2-2:\xe9t\xe9\n' "grep prints the bytes of the line as they were"

# ---- rle: code cut inside a triple is an error, after the bytes decoded before it.
printf 'ab\xa5\x03x' | "$VYN" rle -d >out.txt 2>err.txt || fail "rle -d of a whole triple: $(cat err.txt)"
same out.txt 'abxxx' "rle -d of a whole triple"
for Cut in '\xa5' 'ab\xa5\x03'; do
  printf "$Cut" >cut.rle
  expect 1 out.txt '^vyn rle: cut\.rle: truncated input' -- "$VYN" rle -d cut.rle
  same out.txt "$(printf "$Cut" | sed 's/\xa5.*//')" "rle -d of code cut inside a triple ($Cut)"
done
printf '\xa5' | "$VYN" rle -d >out.txt 2>err.txt && fail "rle -d of a lone a5 on a pipe succeeded"
grep -q '^vyn rle: -: truncated input' err.txt || fail "rle -d of a lone a5: $(cat err.txt)"

# ---- ascii85: a line break after the text; -d on a pipe with text after the end mark.
expect 0 out.txt '' -- "$VYN" ascii85 check.txt
same out.txt '0etOA2)[BQ!Z~>\n' "ascii85 output"
{ "$VYN" ascii85 data.bin; echo 'after the end'; } | "$VYN" ascii85 -d >back.bin ||
  fail "ascii85 -d on a pipe failed"
cmp -s back.bin data.bin || fail "ascii85 -d on a pipe did not give the bytes back"

# ---- sort: refusal to change a field, standard input, --header, --numeric.
printf 'name,size\nb,2\nc\xe2\x9c\x93,1\n' >mark.csv
expect 1 out.txt '^vyn sort: mark\.csv: line 3, column 1: a cell cannot hold U\+2713' -- \
  "$VYN" sort mark.csv
[ -s out.txt ] && fail "sort printed rows although it refused a field"
printf 'b,1\na,2\n' | "$VYN" sort - >out.txt || fail "sort - failed"
same out.txt 'a,2\nb,1\n' "sort of standard input"
printf 'b,1\na,2\n' | "$VYN" sort >out.txt || fail "sort without FILE failed"
same out.txt 'a,2\nb,1\n' "sort without FILE reads standard input"
printf 'Name,Size\nzeta,10\nalpha,9\nmid,-1.5\nnone,n/a\nhalf,"2,5"\nbig,1e3\n' >sizes.csv
expect 0 out.txt '' -- "$VYN" sort --header sizes.csv
same out.txt 'Name,Size\nalpha,9\nbig,1e3\nhalf,"2,5"\nmid,-1.5\nnone,n/a\nzeta,10\n' "sort --header"
expect 0 out.txt '' -- "$VYN" sort --header --numeric --column 2 sizes.csv
same out.txt 'Name,Size\nnone,n/a\nmid,-1.5\nhalf,"2,5"\nalpha,9\nzeta,10\nbig,1e3\n' \
  "sort --numeric (text order would put 10 before 9)"
expect 0 out.txt '' -- "$VYN" sort --header -rn --column=2 sizes.csv
same out.txt 'Name,Size\nbig,1e3\nzeta,10\nalpha,9\nhalf,"2,5"\nmid,-1.5\nnone,n/a\n' \
  "sort --numeric --descending"
printf 'b\xe9,1\na\xe9,2\n' >cp1252.csv
expect 0 out.txt '' -- "$VYN" sort cp1252.csv
same out.txt 'a\xe9,2\nb\xe9,1\n' "sort keeps the bytes of a Windows-1252 file"

# ---- Colours: a name and its hexadecimal form describe the same colour; palettes as the library
# writes them, from a preset, from a file and from standard input.
expect 0 out.txt '' -- "$VYN" color "sky blue"
grep -q '^hex:  00F0CAA6$' out.txt || fail "color: sky blue is not 00F0CAA6"
expect 0 out2.txt '' -- "$VYN" color '$F0CAA6'
cmp -s out.txt out2.txt || fail "color: the name and the hexadecimal form differ"
expect 0 out.txt '' -- "$VYN" color 808080
grep -q '^name: Gray$' out.txt && grep -q '^HSI:  -1.00 ' out.txt || fail "color 808080: $(cat out.txt)"
expect 2 out.txt "neither a colour name" -- "$VYN" color nosuchcolour
expect 0 out.txt '' -- "$VYN" palette --size 3 Rainbow
[ "$(head -c 5 out.txt)" = "$(printf '1 3\r\n')" ] || fail "palette: header is not '1 3' CR LF"
[ "$(wc -l <out.txt)" -eq 4 ] || fail "palette --size 3: $(wc -l <out.txt) lines, expected 4"
cp out.txt pal.txt
expect 0 out.txt '' -- "$VYN" palette pal.txt
cmp -s out.txt pal.txt || fail "palette FILE does not give the file back"
"$VYN" palette - <pal.txt >out.txt || fail "palette - failed"
cmp -s out.txt pal.txt || fail "palette - does not give standard input back"
"$VYN" palette <pal.txt >out.txt || fail "palette without an operand failed"
cmp -s out.txt pal.txt || fail "palette without an operand does not read standard input"
# Only the file's colours: a header that declares nothing, or more lines than the file holds, is
# refused; a range from 3 gives its colours numbered from 1.
printf '1 0\r\n' >none.pal
expect 1 out.txt "none.pal: holds fewer colours than its header declares" -- "$VYN" palette none.pal
[ -s out.txt ] && fail "palette of a header '1 0' printed colours"
printf '3 5\r\n00000001\r\n00000002\r\n' >short.pal
expect 1 out.txt "short.pal: holds fewer colours" -- "$VYN" palette short.pal
printf '3 5\r\n00000001\r\n00000002\r\n00000003\r\n' >from3.pal
expect 0 out.txt '' -- "$VYN" palette from3.pal
printf '1 3\r\n00000001\r\n00000002\r\n00000003\r\n' >want.pal
cmp -s out.txt want.pal || fail "palette of a range 3..5: '$(cat out.txt)'"
expect 1 out.txt "PAL.TXT: No such file" -- "$VYN" palette PAL.TXT
expect 1 /dev/full "vyn palette: write error" -- "$VYN" palette rainbow
expect 1 /dev/full "vyn color: write error" -- "$VYN" color red

# ---- cpuinfo: the vendor and the number of processors as the kernel reports them, every feature
# bit with its description, its help, a bad --wait and a full disk.
expect 0 out.txt '' -- "$VYN" cpuinfo --wait 20
if grep -q '^vendor_id' /proc/cpuinfo; then
  Vendor=$(sed -n 's/^vendor_id[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
  grep -qx "vendor: *$Vendor" out.txt || fail "cpuinfo: vendor is not $Vendor: $(grep vendor out.txt)"
fi
grep -qx "processors: *$(grep -c '^processor' /proc/cpuinfo)" out.txt ||
  fail "cpuinfo: $(grep processors out.txt), /proc/cpuinfo lists $(grep -c '^processor' /proc/cpuinfo)"
grep -q '^  23 \(yes\|no \)  MultiMedia Extensions$' out.txt || fail "cpuinfo: no line for bit 23"
[ "$(grep -c '^  [ 0-9][0-9] \(yes\|no \)  ' out.txt)" -eq 32 ] || fail "cpuinfo: not 32 feature bits"
grep -q '^  cpuinfo ' <("$VYN" --help) || fail "vyn --help does not list cpuinfo"
grep -q -- '--wait' <("$VYN" help cpuinfo) || fail "cpuinfo's help does not name --wait"
expect 2 out.txt "^vyn cpuinfo: --wait must lie in 0\.\.60000, not '60001'$" -- "$VYN" cpuinfo --wait 60001
expect 1 /dev/full "vyn cpuinfo: write error" -- "$VYN" cpuinfo --wait 0
# ---- html: tags filled from the command line, standard input, --out replacing a file.
printf 'T: <#Title> <#DATE fmt=long>!\n<#keep>\r\n<#title' >tpl.htm
expect 0 out.txt '' -- "$VYN" html tpl.htm 'title=A & <b>B</b>' date=7.12.2026
same out.txt 'T: A & <b>B</b> 7.12.2026!\n<#keep>\r\nA & <b>B</b>' "html fills the given tags"
cat tpl.htm | "$VYN" html - TITLE=x >out.txt || fail "html - failed"
same out.txt 'T: x <#DATE fmt=long>!\n<#keep>\r\nx' "html on standard input"
printf '\xe9<#a>' | "$VYN" html - a=$'\xc3\xbc' >out.txt || fail "html of Windows-1252 text failed"
same out.txt '\xc3\xa9\xc3\xbc' "html writes UTF-8"
printf 'an older page' >page.htm && ln -s page.htm link.htm
expect 0 out.txt '' -- "$VYN" html tpl.htm title=y --out link.htm
[ -s out.txt ] && fail "html --out printed to standard output"
same page.htm 'T: y <#DATE fmt=long>!\n<#keep>\r\ny' "html --out through a link"
[ -L link.htm ] || fail "html --out replaced the link"
expect 1 out.txt '^vyn html: nodir/page\.htm: No such file or directory$' -- \
  "$VYN" html tpl.htm --out nodir/page.htm
expect 1 out.txt '^vyn html: missing\.htm: No such file or directory$' -- "$VYN" html missing.htm
expect 2 out.txt "^vyn html: 'title' is not NAME=VALUE$" -- "$VYN" html tpl.htm title
expect 2 out.txt '^vyn html: takes a TEMPLATE$' -- "$VYN" html
expect 1 /dev/full '^vyn html: write error: No space left on device$' -- "$VYN" html tpl.htm
expect 0 a.txt '' -- "$VYN" help html
awk 'length > 80 { exit 1 }' a.txt || fail "vyn help html has lines over 80 columns"
grep -q '^  html ' help.txt || fail "vyn --help does not list html"

# ---- The save dialog on the terminal: --forbid takes a host path and compares whole components;
# an existing file is asked about on the terminal; a tab is refused and asked again.
mkdir -p sd/out sd/outside && printf 'x' >sd/out/there.txt
WinSd="C:${PWD//\//\\}\\sd"
# dialog ANSWERS ARGS...: the terminal dialog given ANSWERS on standard input.
dialog() {
  local Answers=$1
  shift
  printf "$Answers" | "$VYN" save-dialog --backend terminal "$@" >out.txt 2>err.txt
}
# chosen NAME WHAT: the dialog chose NAME (Windows form) with the first type.
chosen() {
  [ "$(sed -n 1p out.txt)|$(sed -n 2p out.txt)" = "$1|1" ] ||
    fail "$2: chose '$(tr '\n' '|' <out.txt)', expected '$1|1|'; stderr: $(cat err.txt)"
}
dialog 'x.txt\ny.txt\n' --forbid sd/out 'initialdir="sd/out"' &&
  fail "save-dialog accepted a name in the forbidden directory"
[ "$(grep -c "vyn save-dialog: $PWD/sd/out/ is forbidden; choose again$" err.txt)" = 2 ] ||
  fail "save-dialog --forbid did not refuse both names: $(cat err.txt)"
dialog 'x.txt\n' --forbid sd/out 'initialdir="sd/outside"' || fail "save-dialog: outside refused"
chosen "$WinSd\\outside\\x.txt" "save-dialog --forbid sd/out, a name in sd/outside"
dialog 'there.txt\nmaybe\ny\n' 'initialdir="sd/out"' || fail "save-dialog: overwrite refused"
chosen "$WinSd\\out\\there.txt" "save-dialog on an existing file, overwrite yes"
[ "$(grep -o 'there.txt exists. Overwrite it?' err.txt | wc -l)" = 2 ] ||
  fail "save-dialog did not ask on the terminal until answered: $(cat err.txt)"
dialog 'a\tb\nok.txt\n' 'initialdir="sd/out"' || fail "save-dialog: a tab ended the dialog"
chosen "$WinSd\\out\\ok.txt" "save-dialog after a name with a tab"
grep -q 'cannot hold control characters' err.txt || fail "save-dialog: no word about the tab"
expect 1 out.txt 'cancelled$' -- "$VYN" save-dialog --backend terminal 'ext="txt"'

finish
