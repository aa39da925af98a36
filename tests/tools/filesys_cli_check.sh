#!/bin/bash
# Checks the file-system commands of the vyn tool against cmp, od and the files they make: copy and
# tree-copy (links copied as links, a destination inside the source refused), count, find, tail,
# crlf, filetype, trash and assoc in a scratch desktop, drives and password.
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

# ---- copy: the bytes, plain progress lines off a terminal, into a directory, exact names.
head -c 300000 /dev/urandom >a.bin
expect 0 '0% 0 of 300000 bytes\|.*100% 300000 of 300000 bytes\|' '' -- "$VYN" copy a.bin b.bin
cmp -s a.bin b.bin || fail "copy: b.bin differs from a.bin"
mkdir dir
expect 0 '.*' '' -- "$VYN" copy a.bin dir
cmp -s a.bin dir/a.bin || fail "copy into a directory: dir/a.bin differs"
expect 1 '' '^vyn copy: A\.BIN: No such file or directory$' -- "$VYN" copy A.BIN c.bin
[ -e c.bin ] && fail "copy of a missing source made c.bin"
expect 1 '.*' 'vyn copy: .*nodir/x.bin: No such file or directory' -- "$VYN" copy a.bin nodir/x.bin
ls -a | grep -q '^\.vyn-' && fail "copy left a temporary file"
expect 2 '' 'takes a SOURCE and a DESTINATION' -- "$VYN" copy a.bin

# ---- tree-copy: files, a link loop copied as a link, a destination inside the source refused.
mkdir -p tree/sub && printf 'x' >tree/sub/f.txt && printf 'y' >tree/g.TXT && ln -s .. tree/sub/up
expect 0 '1 tree2/g\.TXT\|2 tree2/sub/f\.txt\|3 tree2/sub/up\|' '' -- "$VYN" tree-copy tree tree2
[ "$(readlink tree2/sub/up)" = ".." ] || fail "tree-copy: the link was not copied as a link"
cmp -s tree/sub/f.txt tree2/sub/f.txt || fail "tree-copy: f.txt differs"
expect 1 '' 'tree/sub/in: the destination lies inside the source' -- "$VYN" tree-copy tree tree/sub/in
[ -e tree/sub/in ] && fail "tree-copy into itself made something"

# ---- count, find.
expect 0 '3\|' '' -- "$VYN" count -r 'tree/*.*'
expect 0 '2\|' '' -- "$VYN" count 'tree/sub/*'
expect 0 '2\|' '' -- "$VYN" count -r 'tree/*.txt'
expect 0 'tree/sub/f\.txt\|' '' -- "$VYN" find F.TXT tree
expect 1 '' '' -- "$VYN" find none.txt tree
expect 2 '' 'NAME must be a file name' -- "$VYN" find a/b tree

# ---- tail, crlf, filetype.
printf 'one\r\ntwo\nthree\rfour' >lines.txt
expect 0 'three\|four\|' '' -- "$VYN" tail -n 2 lines.txt
expect 0 'one\|two\|three\|four\|' '' -- "$VYN" tail lines.txt
expect 1 '' 'vyn tail: missing\.txt: No such file or directory' -- "$VYN" tail missing.txt
printf 'a\rb\r\nc\nd\r' >crlf.txt
expect 0 '' '' -- "$VYN" crlf crlf.txt crlf.out
[ "$(od -An -c crlf.out | tr -s ' ')" = " a \r \n b \r \n c \n d \r \n" ] || fail "crlf to OUT"
expect 0 '' '' -- "$VYN" crlf crlf.txt
cmp -s crlf.txt crlf.out || fail "crlf in place differs from crlf to OUT"
printf '\xff\xfe' >ucs.txt
expect 0 'tftUnicode4_le .*\|' '' -- "$VYN" filetype ucs.txt
expect 0 'tftUnknown .*\|' '' -- "$VYN" filetype lines.txt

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
expect 1 '' 'vyn trash: missing\.txt: ' -- "$VYN" trash missing.txt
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
