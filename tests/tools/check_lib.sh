# What the tool's shell checks share; each check sources it first:
#   . "$(dirname "$0")/check_lib.sh" "$@"     # the check's arguments: VYN WORK_DIR
# It sets VYN, makes WORK_DIR afresh and enters it, and offers fail (count a failure and say it),
# check_stderr (the rules for a command's standard error) and finish (the summary and exit code).
set -u
VYN=$1
WORK=$2
rm -rf "$WORK" && mkdir -p "$WORK" && cd "$WORK" || exit 1

Failures=0
fail() {
  echo "FAIL: $*" >&2
  Failures=$((Failures + 1))
}

# check_stderr PATTERN COMMAND...: err.txt is empty when PATTERN is, else it matches the extended
# regular expression PATTERN.
check_stderr() {
  local ErrPattern=$1
  shift
  if [ -z "$ErrPattern" ]; then
    [ -s err.txt ] && fail "$*: unexpected stderr: $(cat err.txt)"
  elif ! grep -Eq -- "$ErrPattern" err.txt; then
    fail "$*: stderr does not match '$ErrPattern': $(cat err.txt)"
  fi
  return 0
}

# Ends the check: exit code 1 and the count when a check failed, else 0.
finish() {
  if [ "$Failures" -ne 0 ]; then
    echo "$Failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
  exit 0
}
