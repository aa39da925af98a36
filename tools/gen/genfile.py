"""What every table generator does with its fresh output: write it, print it, or check it."""

import argparse
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]


def arguments(doc):
    """The command line every generator takes (--check or --stdout); add your own to it."""
    parser = argparse.ArgumentParser(description=doc.splitlines()[0])
    mode = parser.add_mutually_exclusive_group()
    mode.add_argument("--check", action="store_true",
                      help="compare the checked-in file with a fresh one (exit 1 on difference)")
    mode.add_argument("--stdout", action="store_true", help="print instead of writing the file")
    return parser


def finish(target, fresh, args, script):
    """Writes fresh to target; with args.stdout prints it instead; with args.check compares it with
    the checked-in target and returns 1 (with a message naming the script to rerun) when they
    differ. Returns the exit code."""
    if args.stdout:
        sys.stdout.write(fresh)
        return 0
    if args.check:
        try:
            current = target.read_text(encoding="utf-8")
        except OSError as err:
            print(f"{target}: {err.strerror}", file=sys.stderr)
            return 1
        if current != fresh:
            print(f"{target} differs from the generator's output; "
                  f"rerun python3 tools/gen/{script}", file=sys.stderr)
            return 1
        print(f"{target.relative_to(ROOT)} is up to date")
        return 0
    target.write_text(fresh, encoding="utf-8")
    return 0
