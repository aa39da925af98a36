#!/bin/bash
# The save dialog's GTK chooser end to end: `vyn save-dialog --backend gtk` on a private Xvfb
# display, driven with xdotool:
#  - a name typed into the empty name field comes back as the chosen name, in the folder the
#    dialog opened in, with the first type;
#  - an existing file (UPPER.TXT, listed under the mask *.txt) is asked about in a GTK message box,
#    not on the terminal, and "Replace" accepts it;
#  - a typed host name holding "\" comes back verbatim, so that it opens that very file.
# With a third argument, screenshots of the chooser and of the question are saved in that
# directory (PNG, through ImageMagick's import when it is installed).
#   savedialog_gtk_check.sh VYN WORK_DIR [SCREENSHOT_DIR]
set -u
VYN=$1
WORK=$2
SHOTS=${3:-}
rm -rf "$WORK" && mkdir -p "$WORK" && cd "$WORK" || exit 1

for Tool in Xvfb xdotool; do
  command -v "$Tool" >/dev/null || { echo "SKIP: $Tool is not installed"; exit 77; }
done

# A display of our own: Xvfb picks a free number and writes it to the pipe.
exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1400x1000x24 -nolisten tcp >xvfb.log 2>&1 &
XvfbPid=$!
DialogPid=
trap 'kill $DialogPid $XvfbPid 2>/dev/null; wait 2>/dev/null' EXIT
read -r -t 20 Display <&3 || { echo "FAIL: Xvfb did not start: $(cat xvfb.log)"; exit 1; }
export DISPLAY=:$Display GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 GTK_USE_PORTAL=0

mkdir -p out
touch out/UPPER.TXT out/lower.txt out/table.csv
Fails=0
fail() { echo "FAIL: $*"; Fails=$((Fails + 1)); }

shot() {  # shot NAME: a screenshot of the whole display
  [ -n "$SHOTS" ] && command -v import >/dev/null && import -window root "$SHOTS/$1.png"
}

# Starts the dialog (standard input closed: no terminal to fall back on) and waits for its window.
open_dialog() {
  timeout 60 "$VYN" save-dialog --backend gtk \
    "filter=\"Text files|*.txt|Tables|*.csv|All files|*.*\" caption=\"Save report\" initialdir=\"$WORK/out\"" \
    </dev/null >chosen.txt 2>dialog.err &
  DialogPid=$!
  timeout 30 xdotool search --sync --name "Save report" >/dev/null ||
    { fail "no dialog window appeared: $(cat dialog.err)"; return 1; }
  sleep 1  # let the chooser draw and take the focus
}

# Types NAME and presses Return until the chooser closes (its name completion may swallow one).
choose() {
  xdotool type --delay 30 "$1" 2>/dev/null  # (it warns that no window has the focus)
  for _ in 1 2 3 4 5; do
    xdotool key Return 2>/dev/null
    sleep 1
    xdotool search --name "Save report" >/dev/null 2>&1 || break
  done
}

# Waits for the dialog to end; checks its exit status and the two lines it printed.
expect_chosen() {  # expect_chosen WHAT NAME TYPE
  wait $DialogPid
  local Rc=$?
  DialogPid=
  if [ $Rc -ne 0 ]; then
    fail "$1: vyn save-dialog exited with $Rc: $(cat dialog.err)"
  elif [ "$(sed -n 1p chosen.txt)" != "$2" ] || [ "$(sed -n 2p chosen.txt)" != "$3" ]; then
    fail "$1: chose '$(tr '\n' '|' <chosen.txt)', expected '$2|$3|'"
  else
    echo "PASS: $1: $2"
  fi
}

WinOut="C:${WORK//\//\\}\\out"

# A new name.
open_dialog && shot chooser && choose "chosen.txt" &&
  expect_chosen "a new name" "$WinOut\\chosen.txt" 1

# An existing file: the question comes in a GTK message box; Replace accepts the name.
if open_dialog; then
  choose "UPPER.TXT"
  if timeout 20 xdotool search --sync --name "Replace file?" >/dev/null; then
    sleep 1
    shot overwrite-question
    xdotool search --name "Replace file?" windowfocus --sync key alt+r 2>/dev/null
    expect_chosen "an existing file, replaced" "$WinOut\\UPPER.TXT" 1
  else
    fail "no overwrite question appeared: $(cat dialog.err)"
  fi
fi
grep -q "Overwrite it?" dialog.err && fail "the overwrite question went to the terminal"

# A host name holding "\": verbatim, so that it names out/a\b.txt and not out/a/b.txt.
open_dialog && choose 'a\b.txt' &&
  expect_chosen "a name holding a backslash" "\\\\?\\$WORK/out/a\\b.txt" 1

[ $Fails -eq 0 ]
