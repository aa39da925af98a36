#!/usr/bin/env bash
# vyn demo: the page it writes, seen as a person sees it. Headless Chromium loads the page with a
# script that marks every picture after the page has loaded (loaded: complete with a width), and
# the DOM it dumps must show every <img> of the page marked loaded. The same check on a copy whose
# first picture is renamed must find it missing, so the check cannot pass on a page with a broken
# picture. A screenshot of the page is left as WORK_DIR/page.png to look at.
# Also: the summary and the page line, the progress lines on a terminal, the default temporary
# directory, the files the steps write, the escaping of the texts and the usage errors.
# Arguments: VYN WORK_DIR
. "$(dirname "$0")/check_lib.sh" "$@"

Chromium=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$Chromium" ]; then
  echo "FAIL: chromium is not installed (tools/install-deps.sh installs it)" >&2
  exit 1
fi
# The sandbox needs user namespaces that root in a container does not get.
ChromiumArgs=(--headless --disable-gpu --no-first-run --disable-dev-shm-usage
  --user-data-dir="$WORK/chromium-profile")
[ "$(id -u)" -eq 0 ] && ChromiumArgs+=(--no-sandbox)

# The pictures that the page in DIR references, one src per line.
pictures() {
  grep -o '<img src="[^"]*"' "$1/index.html" | sed 's/^<img src="//; s/"$//'
}

# check_pictures DIR: prints "LOADED MISSING" as Chromium counts them on DIR/index.html.
check_pictures() {
  local Dir=$1
  sed 's|</body>|<script>window.addEventListener("load", () => { for (const Img of document.images) Img.setAttribute("data-check", Img.complete \&\& Img.naturalWidth > 0 ? "loaded" : "missing"); });</script></body>|' \
    "$Dir/index.html" >"$Dir/check.html"
  timeout 120 "$Chromium" "${ChromiumArgs[@]}" --virtual-time-budget=10000 --dump-dom \
    "file://$Dir/check.html" >"$Dir/dom.html" 2>"$Dir/chromium.err"
  echo "$(grep -o 'data-check="loaded"' "$Dir/dom.html" | wc -l)" \
    "$(grep -o 'data-check="missing"' "$Dir/dom.html" | wc -l)"
}

# ---- The page in a given directory (made with its parents), not a terminal.
"$VYN" demo --out "$WORK/out/sub" >out.txt 2>err.txt
Rc=$?
[ "$Rc" -eq 0 ] || fail "demo --out: exit $Rc"
check_stderr "" demo --out
Page="$WORK/out/sub/index.html"
grep -Eq "^vyn demo: [0-9]+ steps, [0-9]+ calls, [0-9]+ pictures? in $WORK/out/sub\$" out.txt ||
  fail "demo: no summary: $(cat out.txt)"
[ "$(tail -n 1 out.txt)" = "page: $Page" ] || fail "demo: the last line is not the page: $(cat out.txt)"
grep -q '^\[' out.txt && fail "demo: progress lines without a terminal"
[ -s "$Page" ] || fail "demo: no page"

# Every step and every file it writes; no tag left unfilled; the texts escaped.
for Id in numbers table featmatrix assocarray patterns checksums colors markers palettes label \
  print page; do
  grep -q "<section id=\"$Id\">" "$Page" || fail "page: no step $Id"
done
for F in elements.xml samples.txt settings.xml check.txt spectrum.png markers.png rainbow.pal \
  labels.xml label.png page.pdf template.html; do
  [ -s "$WORK/out/sub/$F" ] || fail "demo: no $F"
done
grep -q '<#' "$Page" && fail "page: a template tag is left: $(grep -o '<#[^>]*>' "$Page" | head -3)"
grep -q 'Run 1 &lt;draft&gt;' "$Page" || fail "page: the assoc array's text is not escaped"
grep -q '<draft>' "$Page" && fail "page: a text went into the page unescaped"
grep -q 'CBF43926' "$Page" || fail "page: no CRC-32 of the check file"
grep -q '&quot;Peak &lt;A&gt; &amp; B&quot;' "$Page" || fail "page: the label's caption did not come back"
[ "$(pdfinfo "$WORK/out/sub/page.pdf" 2>/dev/null | sed -n 's/^Pages: *//p')" = 1 ] ||
  fail "demo: page.pdf is not a PDF of one page"

# ---- Every picture loads in Chromium, and the check sees a missing one.
Count=$(pictures "$WORK/out/sub" | wc -l)
[ "$Count" -ge 1 ] || fail "page: no pictures"
for P in $(pictures "$WORK/out/sub"); do
  [ -s "$WORK/out/sub/$P" ] || fail "page: the picture $P does not exist"
done
read -r Loaded Missing < <(check_pictures "$WORK/out/sub")
[ "$Loaded" -eq "$Count" ] && [ "$Missing" -eq 0 ] ||
  fail "chromium: $Loaded of $Count pictures loaded, $Missing missing: $(tail -3 "$WORK/out/sub/chromium.err")"

cp -r "$WORK/out/sub" "$WORK/broken"
First=$(pictures "$WORK/broken" | head -n 1)
mv "$WORK/broken/$First" "$WORK/broken/$First.gone"
read -r Loaded Missing < <(check_pictures "$WORK/broken")
[ "$Missing" -eq 1 ] && [ "$Loaded" -eq $((Count - 1)) ] ||
  fail "chromium: a renamed picture is not seen missing ($Loaded loaded, $Missing missing)"

timeout 120 "$Chromium" "${ChromiumArgs[@]}" --hide-scrollbars --window-size=1280,2400 \
  --screenshot="$WORK/page.png" "file://$Page" >/dev/null 2>"$WORK/screenshot.err"
[ "$(head -c 8 "$WORK/page.png" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  fail "chromium: no screenshot: $(tail -3 "$WORK/screenshot.err")"

# ---- On a terminal (script(1) gives it one): a line as each step ends, no summary.
script -qec "'$VYN' demo --out '$WORK/tty'" /dev/null >tty.txt 2>&1 || fail "demo on a terminal: exit $?"
tr -d '\r' <tty.txt >tty-lines.txt
Steps=$(grep -c '<section id=' "$WORK/tty/index.html")
[ "$(grep -Ec '^\[ *[0-9]+/'"$Steps"'\] [A-Z].* \([0-9]+ calls?\)$' tty-lines.txt)" -eq "$Steps" ] ||
  fail "demo on a terminal: not a line per step: $(cat tty-lines.txt)"
grep -q '^vyn demo: ' tty-lines.txt && fail "demo on a terminal: a summary"
[ "$(tail -n 1 tty-lines.txt)" = "page: $WORK/tty/index.html" ] ||
  fail "demo on a terminal: the last line is not the page: $(tail -n 1 tty-lines.txt)"

# ---- The default: a new directory under $TMPDIR, a new one each time.
mkdir -p "$WORK/tmp"
TMPDIR="$WORK/tmp" "$VYN" demo >out.txt 2>err.txt || fail "demo: exit $?"
check_stderr "" demo
Default=$(sed -n 's/^page: //p' out.txt)
case "$Default" in
  "$WORK"/tmp/vyn-demo-*/index.html) [ -s "$Default" ] || fail "demo: $Default is not written" ;;
  *) fail "demo: the page is not in a new directory under TMPDIR: $(cat out.txt)" ;;
esac
TMPDIR="$WORK/tmp" "$VYN" demo >/dev/null 2>&1
[ "$(ls "$WORK/tmp" | wc -l)" -eq 2 ] || fail "demo: the second run did not make a new directory"

# ---- Errors.
"$VYN" demo extra >out.txt 2>err.txt
[ $? -eq 2 ] || fail "demo extra: not a usage error"
check_stderr "^vyn demo: takes no operands" demo extra
: >"$WORK/file"
"$VYN" demo --out "$WORK/file" >out.txt 2>err.txt
[ $? -eq 1 ] || fail "demo --out FILE: not a failure"
check_stderr "^vyn demo: $WORK/file: " demo --out FILE

finish
