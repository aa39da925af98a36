#!/bin/bash
# Checks vyn draw-test on the command line: the PNG sheet (signature and 960 by 680 pixels in its
# header), the one-page A4 PDF (pdfinfo), the usage errors and an unwritable file.
#   draw_check.sh VYN WORK_DIR
. "$(dirname "$0")/check_lib.sh" "$@"

"$VYN" draw-test --png sheet.png --pdf sheet.pdf 2>err.txt || fail "draw-test: exit code $?: $(cat err.txt)"
# The PNG signature, then the IHDR chunk: width 960 (000003c0) and height 680 (000002a8).
Head=$(od -An -tx1 -N24 sheet.png | tr -d ' \n')
[ "$Head" = "89504e470d0a1a0a0000000d49484452000003c0000002a8" ] || fail "sheet.png header: $Head"
Info=$(pdfinfo sheet.pdf 2>&1)
grep -q "^Pages: *1$" <<<"$Info" || fail "sheet.pdf: $Info"
grep -q "^Page size: *595.276 x 841.89 pts (A4)" <<<"$Info" || fail "sheet.pdf page size: $Info"

"$VYN" draw-test >out.txt 2>err.txt
[ $? -eq 2 ] || fail "draw-test without a file: expected exit code 2"
grep -q "^vyn draw-test: needs --png FILE or --pdf FILE" err.txt || fail "usage message: $(cat err.txt)"
"$VYN" draw-test --png >out.txt 2>err.txt
[ $? -eq 2 ] || fail "draw-test --png without FILE: expected exit code 2"
"$VYN" draw-test --png no/such/dir/x.png >out.txt 2>err.txt
[ $? -eq 1 ] || fail "unwritable file: expected exit code 1"
grep -q "^vyn draw-test: no/such/dir/x.png: " err.txt || fail "unwritable file message: $(cat err.txt)"
[ ! -e no ] || fail "a failed write left something behind"
"$VYN" draw-test --help >out.txt 2>err.txt || fail "draw-test --help: exit code $?"
grep -q "^Usage: vyn draw-test --png FILE" out.txt || fail "help: $(cat out.txt)"

finish
