#!/bin/bash
# The save dialog's GTK chooser end to end: `vyn save-dialog --backend gtk` on a private Xvfb
# display; a name typed into the empty name field with xdotool must come back as the chosen name,
# in the folder the dialog opened in, with the first type. With a third argument, a screenshot of
# the open dialog is saved there (a PNG, through ImageMagick's import).
#   savedialog_gtk_check.sh VYN WORK_DIR [SCREENSHOT]
set -u
VYN=$1
WORK=$2
SHOT=${3:-}
rm -rf "$WORK" && mkdir -p "$WORK" && cd "$WORK" || exit 1

for Tool in Xvfb xdotool; do
  command -v "$Tool" >/dev/null || { echo "SKIP: $Tool is not installed"; exit 77; }
done

# A display of our own: Xvfb picks a free number and writes it to the pipe.
exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >xvfb.log 2>&1 &
XvfbPid=$!
trap 'kill $DialogPid $XvfbPid 2>/dev/null; wait 2>/dev/null' EXIT
read -r -t 20 Display <&3 || { echo "FAIL: Xvfb did not start: $(cat xvfb.log)"; exit 1; }
export DISPLAY=:$Display GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 GTK_USE_PORTAL=0
# GTK keeps allocations for the life of the process, by design: no leak report for them.
export ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0

mkdir -p out
timeout 60 "$VYN" save-dialog --backend gtk \
  "filter=\"Text files|*.txt|All files|*.*\" caption=\"Save report\" initialdir=\"$WORK/out\"" \
  >chosen.txt 2>dialog.err &
DialogPid=$!

Window=$(timeout 30 xdotool search --sync --name "Save report" | head -1)
[ -n "$Window" ] || { echo "FAIL: no dialog window appeared: $(cat dialog.err)"; exit 1; }
sleep 1  # let the chooser draw and take the focus
[ -n "$SHOT" ] && command -v import >/dev/null && import -window root "$SHOT"
xdotool type --delay 30 "chosen.txt" 2>/dev/null  # (it warns that no window has the focus)
# The chooser may swallow the first Return (its name completion); press until the name comes.
for _ in 1 2 3 4 5; do
  xdotool key Return 2>/dev/null
  sleep 1
  [ -s chosen.txt ] && break
done
wait $DialogPid  # at most the 60 s of its timeout
Rc=$?

Expected="C:${WORK//\//\\}\\out\\chosen.txt"
if [ $Rc -ne 0 ]; then
  echo "FAIL: vyn save-dialog exited with $Rc: $(cat dialog.err)"
  exit 1
fi
if [ "$(sed -n 1p chosen.txt)" != "$Expected" ] || [ "$(sed -n 2p chosen.txt)" != "1" ]; then
  echo "FAIL: chose '$(tr '\n' '|' <chosen.txt)', expected '$Expected|1|'"
  exit 1
fi
echo "PASS: $Expected"
