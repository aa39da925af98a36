#!/bin/bash
# Checks the tree walks of the vyn tool on a hostile tree, each command in a fresh process and with
# GNU cp -a, find and rm -r on an identical tree as the reference: tree-copy (non-ASCII and
# invalid UTF-8 names, links to files, directories, outside the tree, loops and dangling links, a
# FIFO and a socket, a setuid file, a private directory, a sparse file, a 10,000-level tree),
# count -r, find, delete and trash; a destination holding a FIFO, a read-only file and links
# (outside it nothing may change); the permission cases again as the user nobody (when run as
# root), and a setuid file of nobody copied by root. Every run has a time limit: a hang fails.
#   hostile_tree_check.sh VYN WORK_DIR
#
# Where GNU cp is no reference (it writes through a link in the destination and opens a FIFO
# there, which blocks), the destination rules are the library's: a link there is replaced, never
# written through (a link where a directory goes may instead be reported and left), a FIFO is
# refused without being opened, a read-only file the process may not write is not replaced, and a
# replaced file keeps its owner as `cp` without -a keeps it.
Self=$(realpath "$0")
. "$(dirname "$0")/check_lib.sh" "$@"
Part=${3:-all}  # "unprivileged": the part run as nobody (the script runs itself for it)
export LC_ALL=C
Python=/usr/bin/python3
[ -x "$Python" ] || Python=python3

# The read-only directories made here must not keep the next run from removing WORK_DIR.
Scratches=()
cleanup() {
  chmod -R u+w "$WORK" 2>/dev/null
  [ ${#Scratches[@]} -eq 0 ] || rm -rf "${Scratches[@]}"
}
trap cleanup EXIT

Bad=$'bad\xe9.txt'    # not UTF-8
BadDir=$'dir\xe9'

# run SECONDS ARGS...: runs the tool with ARGS in a fresh process, out.txt and err.txt its output,
# Rc its exit code; a run still going after SECONDS is killed and fails.
run() {
  local Limit=$1
  shift
  timeout -k 5 "$Limit" "$VYN" "$@" >out.txt 2>err.txt
  Rc=$?
  if [ "$Rc" -eq 124 ] || [ "$Rc" -eq 137 ]; then
    fail "vyn $*: still running after $Limit s (killed)"
  fi
}

# reported NAME: the tool's standard error names NAME in a failure line ("vyn CMD: ...NAME: ...").
reported() {
  grep '^vyn [a-z-]*: ' err.txt | grep -Fq -e "$1: " -e "$1/: "
}

# listing DIR: one line per entry below DIR, sorted: type, mode, size and whole-second mtime of
# files, mode of directories, target of links. FIFOs and sockets are left out (checked apart).
listing() {
  (cd "$1" && find . -mindepth 1 \( -type p -o -type s \) -prune -o \
    -type f -printf 'f %m %s %TY-%Tm-%Td+%TH:%TM:%TS %p\n' -o \
    -type l -printf 'l %l %p\n' -o -printf '%y %m %p\n') |
    sed -E 's/(:[0-9]{2})\.[0-9]+ /\1 /' | sort
}

# same_listing WHAT REF COPY: the listings of the two trees are equal.
same_listing() {
  local Diff
  Diff=$(diff <(listing "$2") <(listing "$3"))
  [ -z "$Diff" ] || fail "$1: differs from the reference ($2 < > $3):"$'\n'"$(head -n 30 <<<"$Diff")"
}

# snapshot DIR: every entry below DIR with its type, mode, size, mtime, link target and checksum.
snapshot() {
  (cd "$1" && find . -printf '%y %m %s %T@ %l %p\n' | sort &&
    find . -type f -exec md5sum {} + | sort)
}

# The tree outside everything: links point into it; it must never change.
make_outside() {
  mkdir -p "$1/odir" && printf 'outside\n' >"$1/secret.txt" && printf 'keep\n' >"$1/odir/keep.txt"
}

# make_tree DIR OUTSIDE: the hostile source tree (without setuid and sparse files).
make_tree() {
  local T=$1 O=$2
  mkdir -p "$T/fotos" "$T/déjà" "$T/$BadDir" "$T/.hid" "$T/private" "$T/rodir" "$T/a/b/c"
  printf 'jpeg1' >"$T/fotos/café.jpg"
  printf 'jpeg22' >"$T/fotos/Straße.jpg"
  printf 'jpeg333' >"$T/fotos/beach.jpg"
  printf 'JPEG' >"$T/fotos/UPPER.JPG"
  printf 'voilà' >"$T/déjà/vu.txt"
  printf 'latin-1' >"$T/$Bad"
  printf 'inner' >"$T/$BadDir/inner.txt"
  printf 'hidden' >"$T/.hid/only_hidden.txt"
  printf 'dot' >"$T/.hf"
  printf 'mine' >"$T/private/inside.txt"
  chmod 700 "$T/private"
  printf 'ro' >"$T/rodir/in_ro.txt"
  printf 'deep' >"$T/a/b/c/leaf.txt"
  printf 'plain\n' >"$T/plain.txt"
  printf '#!/bin/sh\n' >"$T/script.sh" && chmod 755 "$T/script.sh"
  printf 'grp' >"$T/setgid.bin" && chmod 2755 "$T/setgid.bin"
  touch -d '2001-02-03 04:05:06.123456789' "$T/plain.txt" "$T/fotos/café.jpg"
  ln -s plain.txt "$T/lfile"
  ln -s fotos "$T/ldir"
  ln -s ../../outside/secret.txt "$T/lout"
  ln -s "$O/odir" "$T/a/labs"
  ln -s loop2 "$T/loop1" && ln -s loop1 "$T/loop2" && ln -s self "$T/self"
  ln -s nowhere/at/all "$T/dangling"
  ln -s .. "$T/a/b/up"
  mkfifo "$T/pipe.txt"
  (cd "$T" && "$Python" -c 'import socket; socket.socket(socket.AF_UNIX).bind("sock")')
  chmod 555 "$T/rodir"
}

# specials_ok WHAT DIR: the FIFO and the socket of the source are either made again as such in DIR
# or reported as failures and not copied.
specials_ok() {
  local Name Type
  for Name in pipe.txt sock; do
    [ "$Name" = pipe.txt ] && Type=p || Type=s
    if [ -e "$2/$Name" ] || [ -L "$2/$Name" ]; then
      [ "$(stat -c %F "$2/$Name" | cut -c1-4)" = "$( [ $Type = p ] && echo fifo || echo sock)" ] ||
        fail "$1: $Name arrived as $(stat -c %F "$2/$Name"), not as it was"
    elif ! reported "$Name"; then
      fail "$1: $Name was neither made again nor reported (stderr: $(head -c 300 err.txt))"
    fi
  done
}

# ---------------------------------------------------------------- the hostile destination
# hostile_dest DIR OUTSIDE: copies a small tree into DIR, which holds a read-only file and links
# where the tree's entries go, then one file onto a FIFO, and checks the rules above.
hostile_dest() {
  local S=$1/hsrc D=$1/hdst O=$2 Before
  mkdir -p "$S/sub" "$D" "$1/fsrc" "$1/fdst"
  for F in ro.txt lnk_file.txt lnk_dir.txt lnk_dangling.txt; do printf "new $F" >"$S/$F"; done
  printf 'new inner' >"$S/sub/inner.txt"
  printf 'old ro' >"$D/ro.txt" && chmod 444 "$D/ro.txt"
  ln -s "$O/secret.txt" "$D/lnk_file.txt"
  ln -s "$O/odir" "$D/lnk_dir.txt"
  ln -s "$O/newfile" "$D/lnk_dangling.txt"
  ln -s "$O/odir" "$D/sub"
  printf 'new fifo' >"$1/fsrc/fifo.txt" && mkfifo "$1/fdst/fifo.txt"
  local MayWriteRo=0
  [ -w "$D/ro.txt" ] && MayWriteRo=1
  Before=$(snapshot "$O")
  # The FIFO: refused, not opened, still a FIFO.
  run 20 tree-copy "$1/fsrc" "$1/fdst"
  [ "$Rc" -eq 1 ] || fail "hostile destination: exit code $Rc with a FIFO where a file goes, expected 1"
  [ -p "$1/fdst/fifo.txt" ] || fail "hostile destination: the FIFO fifo.txt was replaced ($(stat -c %F "$1/fdst/fifo.txt"))"
  reported fifo.txt || fail "hostile destination: the FIFO fifo.txt is not reported: $(cat err.txt)"
  run 20 tree-copy "$S" "$D"
  [ "$(snapshot "$O")" = "$Before" ] || fail "hostile destination: the tree outside changed"
  [ -e "$O/newfile" ] && fail "hostile destination: written through the dangling link"
  if [ -s err.txt ]; then
    [ "$Rc" -eq 1 ] || fail "hostile destination: stderr '$(head -c 200 err.txt)' with exit code $Rc"
  else
    [ "$Rc" -eq 0 ] || fail "hostile destination: exit code $Rc and no message"
  fi
  # The read-only file: kept (and reported) when the process may not write it; else whole.
  local Ro
  Ro=$(cat "$D/ro.txt" 2>/dev/null)
  if [ "$MayWriteRo" -eq 0 ]; then
    [ "$Ro" = "old ro" ] || fail "hostile destination: the read-only ro.txt was replaced ('$Ro')"
    [ "$(stat -c %a "$D/ro.txt")" = 444 ] || fail "hostile destination: ro.txt mode changed"
    reported ro.txt || fail "hostile destination: the refused ro.txt is not reported: $(cat err.txt)"
  elif [ "$Ro" != "new ro.txt" ] && { [ "$Ro" != "old ro" ] || ! reported ro.txt; }; then
    fail "hostile destination: ro.txt holds '$Ro', neither the copy nor the old file reported"
  fi
  # Links at file names: replaced by the file.
  for F in lnk_file.txt lnk_dangling.txt; do
    if [ -L "$D/$F" ] || [ "$(cat "$D/$F" 2>/dev/null)" != "new $F" ]; then
      fail "hostile destination: the link $F was not replaced by the file ($(stat -c %F "$D/$F"))"
    fi
  done
  # A link to a directory where a file goes, and one where a directory goes: replaced, or
  # reported and left as it was.
  if [ -L "$D/lnk_dir.txt" ]; then
    reported lnk_dir.txt || fail "hostile destination: lnk_dir.txt neither replaced nor reported"
  elif [ "$(cat "$D/lnk_dir.txt" 2>/dev/null)" != "new lnk_dir.txt" ]; then
    fail "hostile destination: lnk_dir.txt is no copy of the file"
  fi
  if [ -L "$D/sub" ]; then
    reported sub || fail "hostile destination: the link sub neither replaced nor reported: $(cat err.txt)"
  elif [ "$(cat "$D/sub/inner.txt" 2>/dev/null)" != "new inner" ]; then
    fail "hostile destination: sub is no copy of the directory"
  fi
  [ -e "$O/odir/inner.txt" ] || [ -e "$O/odir/lnk_dir.txt" ] &&
    fail "hostile destination: a file was written into the linked outside directory"
  return 0
}

# ---------------------------------------------------------------- the part run as nobody
# Fixtures made by root: FIX (the fourth argument; see the root part below).
unprivileged_part() {
  local Fix=$1
  mkdir -p out && make_outside "$PWD/out"
  # root's setuid file, the user's own setuid and setgid files and private directory.
  cp -a "$Fix/tree/." ref
  run 60 tree-copy "$Fix/tree" vcopy
  [ "$Rc" -eq 0 ] || fail "unprivileged tree-copy: exit code $Rc: $(cat err.txt)"
  same_listing "unprivileged tree-copy" ref vcopy
  [ "$(stat -c %a vcopy/suid)" = 755 ] || fail "unprivileged tree-copy: the copy of root's setuid file is $(stat -c %a vcopy/suid) (owner $(stat -c %U vcopy/suid))"
  [ "$(stat -c %a vcopy/private)" = 700 ] || fail "unprivileged tree-copy: private arrived $(stat -c %a vcopy/private)"

  hostile_dest "$PWD" "$PWD/out"

  # count: a directory the user may not read is a failure, as it is for find.
  local Want FindRc
  Want=$(find "$Fix/counted" -mindepth 1 -type d -name '.*' -prune -o ! -type d -print 2>/dev/null | wc -l)
  find "$Fix/counted" >/dev/null 2>&1
  FindRc=$?
  run 60 count -r "$Fix/counted/*"
  [ "$(cat out.txt)" = "$Want" ] || fail "unprivileged count: '$(cat out.txt)', find counts $Want"
  if [ "$FindRc" -ne 0 ]; then
    [ "$Rc" -eq 1 ] && reported closed ||
      fail "unprivileged count: the unreadable directory not reported (exit $Rc; stderr: $(cat err.txt))"
  fi

  # delete: rm -r cannot remove the files of root's directory; delete must not say it did.
  rm -r "$Fix/del_rm" 2>/dev/null
  local RmRc=$?
  run 60 delete "$Fix/del_vyn"
  [ "$RmRc" -ne 0 ] || fail "unprivileged delete: the reference rm -r succeeded; the fixture is wrong"
  [ "$Rc" -eq 1 ] || fail "unprivileged delete: exit code $Rc where rm -r fails ($RmRc)"
  [ -e "$Fix/del_vyn/rootdir/x.txt" ] || fail "unprivileged delete: root's file is gone"
  [ "$Rc" -eq 1 ] && ! grep -q '^vyn delete: .*: ' err.txt &&
    fail "unprivileged delete: the failure is not printed: $(cat err.txt)"
  return 0
}

if [ "$Part" = unprivileged ]; then
  unprivileged_part "$4"
  finish
fi

# ---------------------------------------------------------------- tree-copy beside cp -a
mkdir -p w/outside && make_outside "$PWD/w/outside"
Out=$PWD/w/outside
make_tree "$PWD/w/src" "$Out"
OutBefore=$(snapshot "$Out")
SrcBefore=$(snapshot w/src)
cp -a w/src/. w/ref || fail "cp -a: the reference copy failed"
for Locale in C C.UTF-8; do
  C=w/vyn_$Locale
  LC_ALL=$Locale run 60 tree-copy w/src "$C"
  What="tree-copy (LC_ALL=$Locale)"
  same_listing "$What" w/ref "$C"
  specials_ok "$What" "$C"
  # A failure is printed and gives exit code 1; a clean copy gives 0 and says nothing.
  if [ -s err.txt ]; then
    [ "$Rc" -eq 1 ] || fail "$What: stderr '$(head -c 200 err.txt)' with exit code $Rc"
  else
    [ "$Rc" -eq 0 ] || fail "$What: exit code $Rc and no message"
  fi
  [ "$(stat -c %a "$C/private" 2>/dev/null)" = 700 ] ||
    fail "$What: the 0700 directory arrived as $(stat -c %a "$C/private" 2>/dev/null)"
  cmp -s "w/src/$Bad" "$C/$Bad" || fail "$What: the file with the non-UTF-8 name was not copied"
  cmp -s "w/src/fotos/café.jpg" "$C/fotos/café.jpg" || fail "$What: café.jpg was not copied"
done
[ "$(snapshot "$Out")" = "$OutBefore" ] || fail "tree-copy: the tree outside changed"
[ "$(snapshot w/src)" = "$SrcBefore" ] || fail "tree-copy: the source changed"

# ---------------------------------------------------------------- the hostile destination (root or not)
hostile_dest "$PWD/w" "$Out"

# ---------------------------------------------------------------- a sparse file keeps its holes
mkdir -p sp/src
truncate -s 1G sp/src/sparse.bin
printf 'head' | dd of=sp/src/sparse.bin conv=notrunc status=none
printf 'middle' | dd of=sp/src/sparse.bin bs=1 seek=$((512 << 20)) conv=notrunc status=none
cp -a sp/src sp/ref
run 120 tree-copy sp/src sp/vyn
if cmp -s sp/src/sparse.bin sp/vyn/sparse.bin; then
  RefBlocks=$(stat -c %b sp/ref/sparse.bin)
  Blocks=$(stat -c %b sp/vyn/sparse.bin)
  [ "$Blocks" -le $((2 * RefBlocks + 64)) ] ||
    fail "sparse copy: $Blocks blocks allocated, cp -a allocates $RefBlocks (the holes were filled)"
else
  fail "sparse copy: the copy differs from the source (exit $Rc: $(head -c 200 err.txt))"
fi
rm -rf sp

# ---------------------------------------------------------------- a tree 10,000 levels deep
Depth=10000
mkdir deep
"$Python" - "$Depth" <<'EOF'
import os, sys
fd = os.open("deep", os.O_RDONLY | os.O_DIRECTORY)
for _ in range(int(sys.argv[1])):
    os.mkdir("d", dir_fd=fd)
    sub = os.open("d", os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
    os.close(fd)
    fd = sub
with os.fdopen(os.open("bottom.txt", os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=fd), "w") as f:
    f.write("deep")
EOF
DeepListing() { find "$1" -mindepth 1 -printf '%d %y %s %f\n' 2>&1 | grep -v '^[0-9]* d ' | sort; }
run 300 tree-copy deep deepcopy
[ "$Rc" -eq 0 ] || fail "deep tree-copy: exit code $Rc: $(head -c 200 err.txt)"
[ "$(find deepcopy -type d 2>/dev/null | wc -l)" -eq $((Depth + 1)) ] ||
  fail "deep tree-copy: $(find deepcopy -type d 2>/dev/null | wc -l) directories, expected $((Depth + 1))"
[ "$(DeepListing deep)" = "$(DeepListing deepcopy)" ] || fail "deep tree-copy: bottom.txt not copied"
run 120 count -r 'deep/*'
[ "$(cat out.txt)" = "$(find deep -type f | wc -l)" ] && [ "$Rc" -eq 0 ] ||
  fail "deep count: '$(head -c 100 out.txt)' (exit $Rc), find counts $(find deep -type f | wc -l)"
run 120 find bottom.txt deep
[ "$(cat out.txt)" = "$(find deep -name bottom.txt)" ] ||
  fail "deep find: '$(head -c 100 out.txt)' (exit $Rc), not the file at depth $Depth"

# ---------------------------------------------------------------- count -r beside find
# Files are the entries that are not directories (links, FIFOs, sockets included); hidden
# directories are not entered.
for Mask in '*' '*.*' '*.jpg'; do
  Name=()
  [ "$Mask" = '*.jpg' ] && Name=(-iname '*.jpg')
  Want=$(find w/src -mindepth 1 -type d -name '.*' -prune -o ! -type d "${Name[@]}" -print | wc -l)
  run 60 count -r "w/src/$Mask"
  [ "$(cat out.txt)" = "$Want" ] && [ "$Rc" -eq 0 ] ||
    fail "count -r w/src/$Mask: '$(cat out.txt)' (exit $Rc: $(head -c 200 err.txt)), find counts $Want"
done
LC_ALL=C.UTF-8 run 60 count 'w/src/fotos/*'
[ "$(cat out.txt)" = "$(find w/src/fotos -mindepth 1 -maxdepth 1 ! -type d | wc -l)" ] ||
  fail "count w/src/fotos/*: '$(cat out.txt)'"

# ---------------------------------------------------------------- find beside find
# Ordinary files whose names do not begin with "."; hidden and read-only directories and links
# are not entered. Each name below has at most one such match.
for Name in café.jpg Straße.jpg vu.txt "$Bad" inner.txt leaf.txt only_hidden.txt in_ro.txt \
  secret.txt keep.txt pipe.txt sock .hf nothing.txt; do
  Want=$(find w/src -mindepth 1 -type d \( -name '.*' -o ! -perm /222 \) -prune -o \
    -type f ! -name '.*' -name "$Name" -print)
  run 60 find "$Name" w/src
  if [ -n "$Want" ]; then
    [ "$Rc" -eq 0 ] && [ "$(cat out.txt)" = "$Want" ] ||
      fail "find $Name: '$(cat out.txt)' (exit $Rc), expected $Want"
  else
    [ "$Rc" -eq 1 ] && [ ! -s out.txt ] || fail "find $Name: '$(cat out.txt)' (exit $Rc), expected none"
  fi
done

# ---------------------------------------------------------------- delete beside rm -r
if ! "$VYN" delete --help >/dev/null 2>&1; then
  fail "vyn delete: the command is missing"
else
  cp -a w/src del_vyn && cp -a w/src del_rm && chmod -R u+w del_vyn del_rm
  rm -r del_rm || fail "rm -r: the reference could not delete its tree"
  run 60 delete del_vyn
  [ "$Rc" -eq 0 ] && [ ! -s err.txt ] || fail "delete: exit code $Rc: $(head -c 300 err.txt)"
  [ -e del_vyn ] || [ -L del_vyn ] && fail "delete: left $(find del_vyn | head -n 5 | tr '\n' ' ')"
  [ "$(snapshot "$Out")" = "$OutBefore" ] || fail "delete: the tree outside changed"
  # A link given as the tree: only the link goes.
  ln -s "$Out/odir" linked
  run 60 delete linked
  [ -e linked ] || [ -L linked ] && fail "delete of a link: the link is still there"
  [ -e "$Out/odir/keep.txt" ] || fail "delete of a link: the directory it points at was emptied"
  run 300 delete deepcopy
  [ "$Rc" -eq 0 ] || fail "deep delete: exit code $Rc: $(head -c 200 err.txt)"
  [ -e deepcopy ] && fail "deep delete: $(find deepcopy -type d 2>/dev/null | wc -l) directories left"
fi
rm -rf deep deepcopy

# ---------------------------------------------------------------- trash
export XDG_DATA_HOME=$PWD/xdg
mkdir -p t/déjà xdg && printf 'c' >t/café.jpg && printf 'b' >"t/$Bad" && printf 'v' >t/déjà/vu.txt
ln -s "$Out/odir" t/lout && mkfifo t/fifo
run 60 trash t/café.jpg "t/$Bad" t/déjà t/lout t/fifo
[ "$Rc" -eq 0 ] || fail "trash: exit code $Rc: $(cat err.txt)"
for Name in café.jpg "$Bad" déjà lout fifo; do
  [ -e "t/$Name" ] || [ -L "t/$Name" ] && fail "trash: t/$Name is still there"
  Info=xdg/Trash/info/$Name.trashinfo
  if [ ! -f "$Info" ]; then
    fail "trash: no $Info"
    continue
  fi
  Path=$("$Python" -c 'import sys, urllib.parse
for l in open(sys.argv[1], "rb"):
    if l.startswith(b"Path="): sys.stdout.buffer.write(urllib.parse.unquote_to_bytes(l[5:].strip().decode("ascii")))' "$Info")
  [ "$Path" = "$PWD/t/$Name" ] || fail "trash: $Info names '$Path', not $PWD/t/$Name"
done
[ "$(cat "xdg/Trash/files/$Bad" 2>/dev/null)" = b ] || fail "trash: the non-UTF-8 name lost its file"
[ "$(readlink xdg/Trash/files/lout)" = "$Out/odir" ] || fail "trash: the link was not moved as a link"
[ -p xdg/Trash/files/fifo ] || fail "trash: the FIFO was not moved as it is"
[ "$(cat xdg/Trash/files/déjà/vu.txt 2>/dev/null)" = v ] || fail "trash: the directory lost its file"
[ "$(snapshot "$Out")" = "$OutBefore" ] || fail "trash: the tree outside changed"

# ---------------------------------------------------------------- as root: nobody's setuid file
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: the root-only and unprivileged cases (not running as root)"
  finish
fi
mkdir -p su/src && printf 's' >su/src/suid && printf 'g' >su/src/sgid && printf 'o' >su/src/owned.txt
chown nobody:nogroup su/src/suid su/src/sgid && chmod 4755 su/src/suid && chmod 2755 su/src/sgid
mkdir su/dst && printf 'old' >su/dst/owned.txt && chown nobody:nogroup su/dst/owned.txt
run 60 tree-copy su/src su/dst
for F in suid sgid; do
  Got=$(stat -c '%a %U %G' "su/dst/$F" 2>/dev/null)
  case $Got in
    4755\ root\ * | 2755\ *\ root | '') fail "root's copy of nobody's $F: '$Got' (setuid/setgid for root, or missing)" ;;
  esac
done
# A replaced file keeps its owner, as cp without -a keeps it.
mkdir su/cp && printf 'old' >su/cp/owned.txt && chown nobody:nogroup su/cp/owned.txt
cp su/src/owned.txt su/cp/owned.txt
Want=$(stat -c %U:%G su/cp/owned.txt)
[ "$(stat -c %U:%G su/dst/owned.txt)" = "$Want" ] && [ "$(cat su/dst/owned.txt)" = o ] ||
  fail "replaced owned.txt: $(stat -c %U:%G su/dst/owned.txt) '$(cat su/dst/owned.txt)', expected $Want 'o'"

# ---------------------------------------------------------------- the permission cases as nobody
if ! command -v setpriv >/dev/null; then
  echo "skipped: the unprivileged cases (no setpriv)"
  finish
fi
AsNobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
Np=$PWD/nobody
if ! "${AsNobody[@]}" test -x "$PWD"; then
  # The work directory lies where nobody cannot go: the part runs in a scratch root of its own.
  Np=$(mktemp -d /tmp/vyn-hostile-XXXXXX) && chmod 755 "$Np" && Scratches+=("$Np")
fi
if ! "${AsNobody[@]}" "$VYN" --version >/dev/null 2>&1; then
  echo "skipped: the unprivileged cases (nobody cannot run $VYN: its directory is not reachable)"
  finish
fi
F=$Np/fix
mkdir -p "$F/tree/private" "$F/counted/open" "$F/counted/closed"
chmod 755 "$Np" "$F"
printf 's' >"$F/tree/suid" && printf 'o' >"$F/tree/suid_own" && printf 'g' >"$F/tree/sgid"
printf 'p' >"$F/tree/private/x" && printf 'plain' >"$F/tree/plain.txt"
chown -R nobody:nogroup "$F/tree" && chown root:root "$F/tree/suid"
chmod 4755 "$F/tree/suid" "$F/tree/suid_own" && chmod 2755 "$F/tree/sgid" && chmod 700 "$F/tree/private"
printf 'a' >"$F/counted/open/a.txt" && printf 'b' >"$F/counted/closed/b.txt"
chmod 700 "$F/counted/closed"
for D in del_vyn del_rm; do
  mkdir -p "$F/$D/rootdir" && printf 'a' >"$F/$D/a.txt" && printf 'x' >"$F/$D/rootdir/x.txt"
  chown nobody:nogroup "$F/$D" "$F/$D/a.txt"
done
mkdir -p "$Np/run" && chown nobody:nogroup "$Np/run"
HOME=$Np/run timeout -k 5 400 "${AsNobody[@]}" bash "$Self" "$VYN" "$Np/run/work" unprivileged "$F" ||
  fail "the unprivileged part failed (its failures above)"
finish
