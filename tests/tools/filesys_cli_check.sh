#!/bin/bash
# Checks the file-system commands of the vyn tool against cmp, od, GNU cp -a, rm -r, find, tail and
# the files they make: copy and tree-copy (links copied as links, a destination inside the source
# refused, progress only on a terminal's standard error, every failure reported), count, find,
# delete, tail, crlf and filetype (standard input too), trash and assoc in a scratch desktop,
# drives and password.
#   filesys_cli_check.sh VYN WORK_DIR
. "$(dirname "$0")/check_lib.sh" "$@"
# expect CODE OUT_PATTERN ERR_PATTERN -- COMMAND...: exit code CODE, standard output matching the
# extended regular expression OUT_PATTERN (all of it, lines joined by |), standard error matching
# ERR_PATTERN (empty: no standard error).
expect() {
  local Code=$1 OutPattern=$2 ErrPattern=$3
  shift 4
  "$@" >out.txt 2>err.txt
  local Rc=$?
  local Out
  Out=$(tr '\n' '|' <out.txt)
  if [ "$Rc" -ne "$Code" ]; then
    fail "$*: exit code $Rc, expected $Code; stderr: $(cat err.txt)"
  elif ! [[ "$Out" =~ ^$OutPattern$ ]]; then
    fail "$*: output '$Out' does not match '$OutPattern'"
  else
    check_stderr "$ErrPattern" "$@"
  fi
  return 0
}

# on_tty COMMAND: runs the shell command COMMAND with a terminal as its standard input, output and
# error (script(1)) and prints what reached the terminal; returns 77 without script.
on_tty() {
  command -v script >/dev/null || return 77
  script -qec "$1" /dev/null </dev/null
}

# as_user COMMAND...: runs COMMAND as an unprivileged user (nobody when run as root, whose
# permission bits would not stop it); returns 77 when that cannot be done.
as_user() {
  if [ "$(id -u)" -ne 0 ]; then
    "$@"
  elif command -v setpriv >/dev/null; then
    setpriv --reuid=65534 --regid=65534 --clear-groups "$@"
  else
    return 77
  fi
}

# ---- copy: the bytes, no progress off a terminal, into a directory, exact names.
head -c 300000 /dev/urandom >a.bin
expect 0 '' '' -- "$VYN" copy a.bin b.bin
cmp -s a.bin b.bin || fail "copy: b.bin differs from a.bin"
mkdir dir
expect 0 '' '' -- "$VYN" copy a.bin dir
cmp -s a.bin dir/a.bin || fail "copy into a directory: dir/a.bin differs"
expect 1 '' '^vyn copy: A\.BIN: No such file or directory$' -- "$VYN" copy A.BIN c.bin
[ -e c.bin ] && fail "copy of a missing source made c.bin"
expect 1 '' '^vyn copy: .*nodir/x.bin: No such file or directory$' -- "$VYN" copy a.bin nodir/x.bin
ls -a | grep -q '^\.vyn-' && fail "copy left a temporary file"
expect 2 '' 'takes a SOURCE and a DESTINATION' -- "$VYN" copy a.bin
expect 2 '' '^vyn copy: cannot take standard input' -- "$VYN" copy - c.bin
expect 2 '' '^vyn copy: cannot take standard input' -- "$VYN" copy a.bin -
[ -e c.bin ] || [ -e ./- ] && fail "copy of - made a file"
# On a terminal the bar goes to standard error, never to standard output.
Tty=$(on_tty "'$VYN' copy a.bin t1.bin 2>/dev/null")
if [ $? -ne 77 ]; then
  [ -z "$Tty" ] || fail "copy drew progress on standard output: '$Tty'"
  Tty=$(on_tty "'$VYN' copy a.bin t2.bin >/dev/null")
  [[ "$Tty" == *"100%  300000 of 300000 bytes"* ]] || fail "copy drew no bar on a terminal: '$Tty'"
  cmp -s a.bin t2.bin || fail "copy on a terminal: t2.bin differs"
  # Beyond 2 GiB the callback's counts stop at 2147483647; the bar shows the true size.
  truncate -s 3G big.bin
  Tty=$(on_tty "'$VYN' copy big.bin big2.bin >/dev/null")
  [[ "$Tty" == *"100%  3221225472 of 3221225472 bytes"* ]] ||
    fail "copy of 3 GiB: the bar does not show the true size: '${Tty: -200}'"
  [ "$(stat -c %s big2.bin 2>/dev/null)" = 3221225472 ] || fail "copy of 3 GiB: wrong size"
  rm -f big.bin big2.bin
fi

# ---- tree-copy: as cp -a makes it (a link loop copied as a link), nothing printed off a terminal,
# a destination inside the source refused, every failure reported.
mkdir -p tree/sub && printf 'x' >tree/sub/f.txt && printf 'y' >tree/g.TXT && ln -s .. tree/sub/up
expect 0 '' '' -- "$VYN" tree-copy tree tree2
cp -a tree tree.cp
diff -r --no-dereference tree.cp tree2 >/dev/null || fail "tree-copy differs from cp -a"
[ "$(readlink tree2/sub/up)" = ".." ] || fail "tree-copy: the link was not copied as a link"
expect 1 '' '^vyn tree-copy: tree/sub/in: the destination lies inside the source$' -- \
  "$VYN" tree-copy tree tree/sub/in
[ -e tree/sub/in ] && fail "tree-copy into itself made something"
expect 2 '' '^vyn tree-copy: cannot take standard input' -- "$VYN" tree-copy - tree3
Tty=$(on_tty "'$VYN' tree-copy tree tree4 >/dev/null")
if [ $? -ne 77 ]; then
  [[ "$Tty" == *"tree4/sub/f.txt"* ]] || fail "tree-copy showed no progress on a terminal: '$Tty'"
  Tty=$(on_tty "'$VYN' tree-copy tree tree5 2>/dev/null")
  [ -z "$Tty" ] || fail "tree-copy wrote progress to standard output: '$Tty'"
fi
# Two FIFOs cannot be copied: each is named, the rest is copied, exit 1.
mkdir -p fifos/a fifos/b && mkfifo fifos/a/p1 fifos/b/p2 && printf 'z' >fifos/b/z.txt
expect 1 '' 'not a regular file' -- "$VYN" tree-copy fifos fifos2
grep -q '^vyn tree-copy: fifos/a/p1: ' err.txt || fail "tree-copy did not report fifos/a/p1: $(cat err.txt)"
grep -q '^vyn tree-copy: fifos/b/p2: ' err.txt || fail "tree-copy did not report fifos/b/p2: $(cat err.txt)"
cmp -s fifos/b/z.txt fifos2/b/z.txt || fail "tree-copy stopped at a failure"

# ---- count: as GNU find counts (no hidden directories entered, links counted as files), a mask
# without a directory part, every directory that cannot be read reported.
expect 0 '3\|' '' -- "$VYN" count -r 'tree/*.*'
expect 0 '2\|' '' -- "$VYN" count 'tree/sub/*'
expect 0 '2\|' '' -- "$VYN" count -r 'tree/*.txt'
Want=$(cd tree && find . ! -type d | wc -l)
(cd tree && "$VYN" count -r '*' >../out.txt 2>../err.txt) || fail "count -r '*': $(cat err.txt)"
[ "$(cat out.txt)" = "$Want" ] || fail "count -r '*' in the working directory: $(cat out.txt), find: $Want"
expect 2 '' 'MASK must not be empty' -- "$VYN" count ''
mkdir -p locked/a locked/b && touch locked/x.txt && chmod 000 locked/a locked/b
as_user "$VYN" count -r 'locked/*' >out.txt 2>err.txt
Rc=$?
if [ "$Rc" -ne 77 ]; then
  [ "$Rc" -eq 1 ] || fail "count over unreadable directories: exit code $Rc"
  grep -q '^vyn count: locked/a/\?: Permission denied$' err.txt || fail "count: a not reported: $(cat err.txt)"
  grep -q '^vyn count: locked/b/\?: Permission denied$' err.txt || fail "count: b not reported: $(cat err.txt)"
  grep -qF '\\?\' err.txt && fail "count shows a verbatim name: $(cat err.txt)"
fi
chmod 755 locked/a locked/b

# ---- find: found, not found (silent, 1), a missing DIR (2, named), names byte for byte.
expect 0 'tree/sub/f\.txt\|' '' -- "$VYN" find F.TXT tree
expect 1 '' '' -- "$VYN" find none.txt tree
expect 2 '' 'NAME must be a file name' -- "$VYN" find a/b tree
expect 2 '' '^vyn find: nodir: No such file or directory$' -- "$VYN" find x.txt nodir
expect 2 '' '^vyn find: a\.bin: Not a directory$' -- "$VYN" find x.txt a.bin
expect 2 '' 'DIR must not be empty' -- "$VYN" find x.txt ''
Odd=$(printf 'd\xe9j\xe0')
mkdir -p "latin/$Odd" && printf 'o' >"latin/$Odd/only.txt"
"$VYN" find only.txt latin >out.txt 2>err.txt || fail "find in a Latin-1 directory: $(cat err.txt)"
find latin -name only.txt >want.txt
cmp -s out.txt want.txt || fail "find printed '$(od -An -c out.txt)', GNU find '$(od -An -c want.txt)'"

# ---- delete: trees as rm -r deletes them, links removed themselves, every failure reported.
mkdir -p keep/in && printf 'k' >keep/in/k.txt
make_tree() {
  mkdir -p "$1/sub/$Odd" "$1/empty" && printf 'a' >"$1/a.txt" && printf 'b' >"$1/sub/$Odd/b"
  ln -s ../keep "$1/sub/to-keep" && ln -s nowhere "$1/dangling"
}
make_tree del1 && make_tree del2
rm -r del1
expect 0 '' '' -- "$VYN" delete del2
[ -e del2 ] || [ -L del2 ] && fail "delete left del2"
[ -e del1 ] && fail "rm -r left del1"
cmp -s keep/in/k.txt <(printf 'k') || fail "delete went through a link"
ln -s keep keep.link
expect 0 '' '' -- "$VYN" delete keep.link
[ -L keep.link ] && fail "delete left the link keep.link"
[ -f keep/in/k.txt ] || fail "delete of a link deleted what it points at"
printf 'p' >plain.txt
expect 0 '' '' -- "$VYN" delete plain.txt
[ -e plain.txt ] && fail "delete left the plain file"
printf 'r' >ro.txt && chmod a-w ro.txt
expect 1 '' '^vyn delete: ro\.txt: read-only, not deleted$' -- "$VYN" delete ro.txt
[ -e ro.txt ] || fail "delete removed a read-only file"
make_tree del3 && printf 'r' >del3/sub/ro.txt && chmod a-w del3/sub/ro.txt
expect 1 '' '^vyn delete: del3/sub/ro\.txt: ' -- "$VYN" delete del3 missing.dir
grep -q '^vyn delete: missing\.dir: No such file or directory$' err.txt ||
  fail "delete did not go on to missing.dir: $(cat err.txt)"
[ -e del3/sub/ro.txt ] || fail "delete removed a read-only file in a tree"
chmod u+w del3/sub/ro.txt
expect 2 '' '^vyn delete: cannot take standard input' -- "$VYN" delete -
expect 2 '' 'takes at least one DIR' -- "$VYN" delete

# ---- tail, crlf, filetype: files and standard input.
printf 'one\r\ntwo\nthree\rfour' >lines.txt
expect 0 'three\|four\|' '' -- "$VYN" tail -n 2 lines.txt
expect 0 'one\|two\|three\|four\|' '' -- "$VYN" tail lines.txt
expect 1 '' '^vyn tail: missing\.txt: No such file or directory$' -- "$VYN" tail missing.txt
seq 1 2000 >seq.txt
for Args in "-n 3" "-n 0" "-n 1000000" ""; do
  # shellcheck disable=SC2086
  tail $Args seq.txt >want.txt
  # shellcheck disable=SC2086
  "$VYN" tail $Args - <seq.txt >out.txt 2>err.txt || fail "tail $Args -: $(cat err.txt)"
  cmp -s out.txt want.txt || fail "vyn tail $Args - differs from tail"
  # shellcheck disable=SC2086
  cat seq.txt | "$VYN" tail $Args >out.txt 2>err.txt || fail "tail $Args on a pipe: $(cat err.txt)"
  cmp -s out.txt want.txt || fail "vyn tail $Args on a pipe differs from tail"
  # shellcheck disable=SC2086
  "$VYN" tail $Args seq.txt >out.txt 2>err.txt || fail "tail $Args FILE: $(cat err.txt)"
  cmp -s out.txt want.txt || fail "vyn tail $Args FILE differs from tail"
done
"$VYN" tail - <lines.txt >out.txt && "$VYN" tail lines.txt >want.txt
cmp -s out.txt want.txt || fail "tail - reads standard input otherwise than the file"
printf 'a\rb\r\nc\nd\r' >crlf.txt
expect 0 '' '' -- "$VYN" crlf crlf.txt crlf.out
[ "$(od -An -c crlf.out | tr -s ' ')" = " a \r \n b \r \n c \n d \r \n" ] || fail "crlf to OUT"
cp crlf.txt crlf.in-place
expect 0 '' '' -- "$VYN" crlf crlf.in-place
cmp -s crlf.in-place crlf.out || fail "crlf in place differs from crlf to OUT"
"$VYN" crlf crlf.txt - >out.txt 2>err.txt || fail "crlf IN -: $(cat err.txt)"
cmp -s out.txt crlf.out || fail "crlf IN - differs from crlf to OUT"
[ -e ./- ] && fail "crlf IN - wrote a file named -"
"$VYN" crlf - crlf.stdin <crlf.txt 2>err.txt || fail "crlf - OUT: $(cat err.txt)"
cmp -s crlf.stdin crlf.out || fail "crlf - OUT differs from crlf to OUT"
cat crlf.txt | "$VYN" crlf >out.txt 2>err.txt || fail "crlf on a pipe: $(cat err.txt)"
cmp -s out.txt crlf.out || fail "crlf from a pipe to standard output differs"
cat crlf.txt | "$VYN" crlf - >out.txt 2>err.txt || fail "crlf - on a pipe: $(cat err.txt)"
cmp -s out.txt crlf.out || fail "crlf - from a pipe to standard output differs"
expect 1 '' '^vyn crlf: nope: No such file or directory$' -- "$VYN" crlf nope out.crlf
expect 1 '' '^vyn crlf: nodir/out: No such file or directory$' -- "$VYN" crlf crlf.txt nodir/out
printf '\xff\xfe' >ucs.txt
expect 0 'tftUnicode4_le .*\|' '' -- "$VYN" filetype ucs.txt
expect 0 'tftUnknown .*\|' '' -- "$VYN" filetype lines.txt
printf '\xef\xbb\xbfx' | "$VYN" filetype - >out.txt 2>err.txt || fail "filetype -: $(cat err.txt)"
grep -q '^tftUTF8 ' out.txt || fail "filetype - on a pipe: $(cat out.txt)"
"$VYN" filetype <ucs.txt >out.txt 2>err.txt || fail "filetype without FILE: $(cat err.txt)"
grep -q '^tftUnicode4_le ' out.txt || fail "filetype of standard input: $(cat out.txt)"

# ---- trash and assoc in a scratch desktop.
mkdir -p xdg/data/applications xdg/config
export XDG_DATA_HOME=$WORK/xdg/data XDG_CONFIG_HOME=$WORK/xdg/config
printf '[Desktop Entry]\nType=Application\nName=Viewer\nExec=cat -n %%U\nMimeType=text/plain;\n' \
  >xdg/data/applications/viewer.desktop
printf '[Default Applications]\ntext/plain=viewer.desktop\n' >xdg/config/mimeapps.list
printf 't' >doomed.txt
expect 0 '' '' -- "$VYN" trash doomed.txt
[ -e doomed.txt ] && fail "trash: doomed.txt is still there"
[ -e xdg/data/Trash/files/doomed.txt ] || fail "trash: doomed.txt is not in the trash"
expect 1 '' '^vyn trash: missing\.txt: No such file or directory$' -- "$VYN" trash missing.txt
expect 2 '' '^vyn trash: cannot take standard input' -- "$VYN" trash -
if [ -e /usr/share/mime/mime.cache ]; then  # the host knows text/plain for *.txt
  expect 0 'cat -n %U\|' '' -- "$VYN" assoc .txt
fi
expect 1 '' 'no program is associated with \.zzqq' -- "$VYN" assoc zzqq

# ---- drives, password.
expect 0 'C:  [a-z-]+ +[0-9]+  /\|.*' '' -- "$VYN" drives
expect 0 '[aeiouy][b-df-hj-np-tv-xz][aeiouy][b-df-hj-np-tv-xz][aeiouy][b-df-hj-np-tv-xz][0-9][0-9][aeiouy]\|' \
  '' -- "$VYN" password 9
expect 0 '[A-Za-z0-9_!$%#=]{14}\|' '' -- "$VYN" password 14 --mixed --special
expect 2 '' 'LEN must lie in 4\.\.14' -- "$VYN" password 15

finish
