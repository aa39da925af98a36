#!/bin/bash
# Checks the picture commands on the command line: vyn markers (the gallery's PNG size at two
# scales), vyn palette --png (the strip's size for a large and a small palette, nothing printed),
# vyn print-test (a one-page A4 PDF), their usage errors and an unwritable file.
#   markers_check.sh VYN WORK_DIR
. "$(dirname "$0")/check_lib.sh" "$@"

# png_size FILE: "WIDTH HEIGHT" from the PNG signature and IHDR chunk, or "not a PNG".
png_size() {
  local Head
  Head=$(od -An -tx1 -N24 "$1" 2>/dev/null | tr -d ' \n')
  if [ "${Head:0:32}" != "89504e470d0a1a0a0000000d49484452" ]; then
    echo "not a PNG"
    return
  fi
  echo "$((16#${Head:32:8})) $((16#${Head:40:8}))"
}

# The gallery: 58 cells, ten to a row; a cell is max(17 N + 4, 40) + 12 wide and 17 N + 34 high,
# under a 30-pixel title and a 12-pixel gap: 12 + 10 cells wide.
"$VYN" markers --png gallery.png 2>err.txt || fail "markers: exit code $?"
check_stderr "" markers
Size=$(png_size gallery.png)
[ "$Size" = "852 654" ] || fail "gallery at scale 4: $Size, expected 852 654"
"$VYN" markers --png gallery1.png --scale 1 2>err.txt || fail "markers --scale 1: exit code $?"
Size=$(png_size gallery1.png)
[ "$Size" = "532 348" ] || fail "gallery at scale 1: $Size, expected 532 348"

for Bad in 0 17 x; do
  "$VYN" markers --png bad.png --scale "$Bad" >out.txt 2>err.txt
  [ $? -eq 2 ] || fail "markers --scale $Bad: expected exit code 2"
  [ ! -e bad.png ] || fail "markers --scale $Bad wrote a file"
done
"$VYN" markers >out.txt 2>err.txt
[ $? -eq 2 ] || fail "markers without --png: expected exit code 2"
check_stderr "^vyn markers: needs --png FILE" markers without --png
"$VYN" markers --png no/such/dir/m.png >out.txt 2>err.txt
[ $? -eq 1 ] || fail "markers to an unwritable file: expected exit code 1"
check_stderr "^vyn markers: no/such/dir/m.png: " markers to an unwritable file

# The palette strip: 1000 entries one column each; 7 entries 74 columns each (518 >= 512).
"$VYN" palette Rainbow --png rainbow.png >out.txt 2>err.txt || fail "palette --png: exit code $?"
check_stderr "" palette --png
[ -s out.txt ] && fail "palette --png printed: $(head -c 100 out.txt)"
Size=$(png_size rainbow.png)
[ "$Size" = "1000 48" ] || fail "strip of 1000 entries: $Size, expected 1000 48"
"$VYN" palette Contrast --size 7 --png small.png 2>err.txt || fail "palette --size 7 --png: $?"
Size=$(png_size small.png)
[ "$Size" = "518 48" ] || fail "strip of 7 entries: $Size, expected 518 48"
"$VYN" palette Geo1 --size 100000 --png wide.png 2>err.txt || fail "palette --size 100000: $?"
Size=$(png_size wide.png)
[ "$Size" = "4096 48" ] || fail "strip of 100000 entries: $Size, expected 4096 48"
"$VYN" palette Rainbow --png no/such/dir/p.png >out.txt 2>err.txt
[ $? -eq 1 ] || fail "palette to an unwritable file: expected exit code 1"
check_stderr "^vyn palette: no/such/dir/p.png: " palette to an unwritable file
# Without --png the palette is printed as before.
"$VYN" palette Rainbow --size 2 >out.txt 2>err.txt || fail "palette: exit code $?"
[ "$(head -1 out.txt | tr -d '\r')" = "1 2" ] || fail "palette header: $(head -1 out.txt)"

# The printed page.
"$VYN" print-test --pdf page.pdf 2>err.txt || fail "print-test: exit code $?: $(cat err.txt)"
check_stderr "" print-test
Info=$(pdfinfo page.pdf 2>&1)
grep -q "^Pages: *1$" <<<"$Info" || fail "page.pdf: $Info"
grep -q "^Page size: *595.276 x 841.89 pts (A4)" <<<"$Info" || fail "page.pdf page size: $Info"
grep -q "^Title: *vyn print-test$" <<<"$Info" || fail "page.pdf title: $Info"
"$VYN" print-test >out.txt 2>err.txt
[ $? -eq 2 ] || fail "print-test without --pdf: expected exit code 2"
check_stderr "^vyn print-test: needs --pdf FILE" print-test without --pdf
"$VYN" print-test --pdf no/such/dir/p.pdf >out.txt 2>err.txt
[ $? -eq 1 ] || fail "print-test to an unwritable file: expected exit code 1"
check_stderr "^vyn print-test: no/such/dir/p.pdf: " print-test to an unwritable file
[ ! -e no ] || fail "a failed write left something behind"

finish
