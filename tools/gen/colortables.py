#!/usr/bin/env python3
"""Writes vyn/colors/colortables.cpp: the colour tables AllVYNColors, AllVYNColorNames, X11Colors.

AllVYNColors and AllVYNColorNames are indexed 1..466. Entries 1..19 are the sixteen basic colours
and three more, with the values written below. Entries 20..466 take their values from the X Window
System colour database (/etc/X11/rgb.txt, package x11-common), where each name is looked up with
case and blanks ignored ("DarkSlateGray" finds "dark slate gray"); eleven of them have values fixed
here instead (FIXED). X11Colors holds the values of 145 of these names, in the order of X11_NAMES.

A colour is written in the $00BBGGRR layout: red in bits 0..7, green in 8..15, blue in 16..23.

The generator refuses (exit status 1, naming the fault) a database that lacks a name, gives one
name two values, or a name list that is not sorted without regard to case.

Usage (from anywhere; paths are found from this script's place in the repository):
  python3 tools/gen/colortables.py           rewrite vyn/colors/colortables.cpp
  python3 tools/gen/colortables.py --check   compare the checked-in file with a fresh one;
                                             exit status 1 when they differ
  python3 tools/gen/colortables.py --stdout  print the file instead of writing it
  --database FILE                            read FILE instead of /etc/X11/rgb.txt
"""

import pathlib
import sys

import genfile

ROOT = genfile.ROOT
TARGET = ROOT / "vyn" / "colors" / "colortables.cpp"
DATABASE = pathlib.Path("/etc/X11/rgb.txt")

# Entries 1..19: name and value ($00BBGGRR).
BASIC = [
    ("Black", 0x00000000), ("Maroon", 0x00000080), ("Green", 0x00008000), ("Olive", 0x00008080),
    ("Navy", 0x00800000), ("Purple", 0x00800080), ("Teal", 0x00808000), ("Gray", 0x00808080),
    ("Silver", 0x00C0C0C0), ("Red", 0x000000FF), ("Lime", 0x0000FF00), ("Yellow", 0x0000FFFF),
    ("Blue", 0x00FF0000), ("Fuchsia", 0x00FF00FF), ("Aqua", 0x00FFFF00), ("White", 0x00FFFFFF),
    ("MoneyGreen", 0x00C0DCC0), ("Cream", 0x00F0FBFF), ("MedGray", 0x00A4A0A0),
]

# Entries 20..466, in index order (sorted alphabetically without regard to case).
DATABASE_NAMES = [
    "AliceBlue", "AntiqueWhite", "AntiqueWhite1", "AntiqueWhite2", "AntiqueWhite3",
    "AntiqueWhite4", "Aquamarine", "Aquamarine1", "Aquamarine2", "Aquamarine3", "Aquamarine4",
    "Azure", "Azure1", "Azure2", "Azure3", "Azure4", "Beige", "Bisque", "Bisque1", "Bisque2",
    "Bisque3", "Bisque4", "BlanchedAlmond", "Blue1", "Blue2", "Blue3", "Blue4", "BlueViolet",
    "Bronze", "Brown", "Brown1", "Brown2", "Brown3", "Brown4", "BurlyWood", "BurlyWood1",
    "BurlyWood2", "BurlyWood3", "BurlyWood4", "CadetBlue", "CadetBlue1", "CadetBlue2",
    "CadetBlue3", "CadetBlue4", "Carbon", "Chartreuse", "Chartreuse1", "Chartreuse2",
    "Chartreuse3", "Chartreuse4", "Chocolate", "Chocolate1", "Chocolate2", "Chocolate3",
    "Chocolate4", "Coral", "Coral1", "Coral2", "Coral3", "Coral4", "CornflowerBlue", "CornSilk",
    "CornSilk1", "CornSilk2", "CornSilk3", "CornSilk4", "Crimson", "Cyan", "Cyan1", "Cyan2",
    "Cyan3", "Cyan4", "DarkBlue", "DarkCyan", "DarkGoldenRod", "DarkGoldenRod1",
    "DarkGoldenRod2", "DarkGoldenRod3", "DarkGoldenRod4", "DarkGray", "DarkGreen", "DarkKhaki",
    "DarkMagenta", "DarkOliveGreen", "DarkOliveGreen1", "DarkOliveGreen2", "DarkOliveGreen3",
    "DarkOliveGreen4", "DarkOrange", "DarkOrange1", "DarkOrange2", "DarkOrange3", "DarkOrange4",
    "DarkOrchid", "DarkOrchid1", "DarkOrchid2", "DarkOrchid3", "DarkOrchid4", "DarkRed",
    "DarkSalmon", "DarkSeaGreen", "DarkSeaGreen1", "DarkSeaGreen2", "DarkSeaGreen3",
    "DarkSeaGreen4", "DarkSlateBlue", "DarkSlateGray", "DarkSlateGray1", "DarkSlateGray2",
    "DarkSlateGray3", "DarkSlateGray4", "DarkTurquoise", "DarkViolet", "DeepPink", "DeepPink1",
    "DeepPink2", "DeepPink3", "DeepPink4", "DeepSkyBlue", "DeepSkyBlue1", "DeepSkyBlue2",
    "DeepSkyBlue3", "DeepSkyBlue4", "DimGray", "DodgerBlue", "DodgerBlue1", "DodgerBlue2",
    "DodgerBlue3", "DodgerBlue4", "FireBrick", "FireBrick1", "FireBrick2", "FireBrick3",
    "FireBrick4", "FloralWhite", "ForestGreen", "Gainsboro", "GhostWhite", "Gold", "Gold1",
    "Gold2", "Gold3", "Gold4", "GoldenRod", "GoldenRod1", "GoldenRod2", "GoldenRod3",
    "GoldenRod4", "Green1", "Green2", "Green3", "Green4", "GreenYellow", "HoneyDew",
    "HoneyDew1", "HoneyDew2", "HoneyDew3", "HoneyDew4", "HotPink", "HotPink1", "HotPink2",
    "HotPink3", "HotPink4", "IndianRed", "IndianRed1", "IndianRed2", "IndianRed3", "IndianRed4",
    "Indigo", "Ivory", "Ivory1", "Ivory2", "Ivory3", "Ivory4", "Khaki", "Khaki1", "Khaki2",
    "Khaki3", "Khaki4", "Lavender", "LavenderBlush", "LavenderBlush1", "LavenderBlush2",
    "LavenderBlush3", "LavenderBlush4", "LawnGreen", "LemonChiffon", "LemonChiffon1",
    "LemonChiffon2", "LemonChiffon3", "LemonChiffon4", "LightBlue", "LightBlue1", "LightBlue2",
    "LightBlue3", "LightBlue4", "LightCoral", "LightCyan", "LightCyan1", "LightCyan2",
    "LightCyan3", "LightCyan4", "LightGoldenRod", "LightGoldenRod1", "LightGoldenRod2",
    "LightGoldenRod3", "LightGoldenRod4", "LightGoldenRodYellow", "LightGray", "LightGreen",
    "LightPink", "LightPink1", "LightPink2", "LightPink3", "LightPink4", "LightSalmon",
    "LightSalmon1", "LightSalmon2", "LightSalmon3", "LightSalmon4", "LightSeaGreen",
    "LightSkyBlue", "LightSkyBlue1", "LightSkyBlue2", "LightSkyBlue3", "LightSkyBlue4",
    "LightSlateBlue", "LightSlateGray", "LightSteelBlue", "LightSteelBlue1", "LightSteelBlue2",
    "LightSteelBlue3", "LightSteelBlue4", "LightYellow", "LightYellow1", "LightYellow2",
    "LightYellow3", "LightYellow4", "LimeGreen", "Linen", "Magenta", "Magenta1", "Magenta2",
    "Magenta3", "Magenta4", "Maroon1", "Maroon2", "Maroon3", "Maroon4", "MediumAquamarine",
    "MediumBlue", "MediumOrchid", "MediumOrchid1", "MediumOrchid2", "MediumOrchid3",
    "MediumOrchid4", "MediumPurple", "MediumPurple1", "MediumPurple2", "MediumPurple3",
    "MediumPurple4", "MediumSeaGreen", "MediumSlateBlue", "MediumSpringGreen",
    "MediumTurquoise", "MediumVioletRed", "MidnightBlue", "MintCream", "MistyRose",
    "MistyRose1", "MistyRose2", "MistyRose3", "MistyRose4", "Moccasin", "NavajoWhite",
    "NavajoWhite1", "NavajoWhite2", "NavajoWhite3", "NavajoWhite4", "NavyBlue", "OldLace",
    "OliveDrab", "OliveDrab1", "OliveDrab2", "OliveDrab3", "OliveDrab4", "Orange", "Orange1",
    "Orange2", "Orange3", "Orange4", "OrangeRed", "OrangeRed1", "OrangeRed2", "OrangeRed3",
    "OrangeRed4", "Orchid", "Orchid1", "Orchid2", "Orchid3", "Orchid4", "PaleGoldenRod",
    "PaleGreen", "PaleGreen1", "PaleGreen2", "PaleGreen3", "PaleGreen4", "PaleTurquoise",
    "PaleTurquoise1", "PaleTurquoise2", "PaleTurquoise3", "PaleTurquoise4", "PaleVioletRed",
    "PaleVioletRed1", "PaleVioletRed2", "PaleVioletRed3", "PaleVioletRed4", "PapayaWhip",
    "PeachPuff", "PeachPuff1", "PeachPuff2", "PeachPuff3", "PeachPuff4", "Peru", "Pink",
    "Pink1", "Pink2", "Pink3", "Pink4", "Plum", "Plum1", "Plum2", "Plum3", "Plum4",
    "PowderBlue", "Purple1", "Purple2", "Purple3", "Purple4", "RebeccaPurple", "Red1", "Red2",
    "Red3", "Red4", "RosyBrown", "RosyBrown1", "RosyBrown2", "RosyBrown3", "RosyBrown4",
    "RoyalBlue", "RoyalBlue1", "RoyalBlue2", "RoyalBlue3", "RoyalBlue4", "SaddleBrown",
    "Salmon", "Salmon1", "Salmon2", "Salmon3", "Salmon4", "SandyBrown", "SeaGreen", "SeaGreen1",
    "SeaGreen2", "SeaGreen3", "SeaGreen4", "SeaShell", "SeaShell1", "SeaShell2", "SeaShell3",
    "SeaShell4", "Sienna", "Sienna1", "Sienna2", "Sienna3", "Sienna4", "SkyBlue", "SkyBlue1",
    "SkyBlue2", "SkyBlue3", "SkyBlue4", "SlateBlue", "SlateBlue1", "SlateBlue2", "SlateBlue3",
    "SlateBlue4", "SlateGray", "SlateGray1", "SlateGray2", "SlateGray3", "SlateGray4", "Snow",
    "Snow1", "Snow2", "Snow3", "Snow4", "SpringGreen", "SpringGreen1", "SpringGreen2",
    "SpringGreen3", "SpringGreen4", "SteelBlue", "SteelBlue1", "SteelBlue2", "SteelBlue3",
    "SteelBlue4", "Tan", "Tan1", "Tan2", "Tan3", "Tan4", "Thistle", "Thistle1", "Thistle2",
    "Thistle3", "Thistle4", "Tomato", "Tomato1", "Tomato2", "Tomato3", "Tomato4", "Turquoise",
    "Turquoise1", "Turquoise2", "Turquoise3", "Turquoise4", "Violet", "VioletRed", "VioletRed1",
    "VioletRed2", "VioletRed3", "VioletRed4", "WebGray", "WebGreen", "WebMaroon", "WebPurple",
    "Wheat", "Wheat1", "Wheat2", "Wheat3", "Wheat4", "WhiteSmoke", "Yellow1", "Yellow2",
    "Yellow3", "Yellow4", "YellowGreen"
]

# Names of entries 20..466 whose values are fixed here rather than taken from the database.
FIXED = {
    "Bronze": 0x00778899, "Carbon": 0x00222222, "Crimson": 0x003C14DC, "Indigo": 0x0082004B,
    "RebeccaPurple": 0x00993366, "SkyBlue": 0x00F0CAA6, "SkyBlue1": 0x00EBCE87,
    "WebGray": 0x00808080, "WebGreen": 0x00008000, "WebMaroon": 0x00000080,
    "WebPurple": 0x00800080,
}

# X11Colors, in order: each entry is the value of the AllVYNColors entry of that name.
X11_NAMES = [
    "AliceBlue", "AntiqueWhite", "Aqua", "Aquamarine", "Azure", "Beige", "Bisque", "Black",
    "BlanchedAlmond", "Blue", "BlueViolet", "Brown", "BurlyWood", "CadetBlue", "Chartreuse",
    "Chocolate", "Coral", "CornflowerBlue", "CornSilk", "Crimson", "Cyan", "DarkBlue",
    "DarkCyan", "DarkGoldenRod", "DarkGray", "DarkGreen", "DarkKhaki", "DarkMagenta",
    "DarkOliveGreen", "DarkOrange", "DarkOrchid", "DarkRed", "DarkSalmon", "DarkSeaGreen",
    "DarkSlateBlue", "DarkSlateGray", "DarkTurquoise", "DarkViolet", "DeepPink", "DeepSkyBlue",
    "DimGray", "DodgerBlue", "FireBrick", "FloralWhite", "ForestGreen", "Fuchsia", "Gainsboro",
    "GhostWhite", "Gold", "GoldenRod", "Gray", "Green", "GreenYellow", "HoneyDew", "HotPink",
    "IndianRed", "Indigo", "Ivory", "Khaki", "Lavender", "LavenderBlush", "LawnGreen",
    "LemonChiffon", "LightBlue", "LightCoral", "LightCyan", "LightGoldenRod", "LightGray",
    "LightGreen", "LightPink", "LightSalmon", "LightSeaGreen", "LightSkyBlue", "LightSlateBlue",
    "LightSlateGray", "LightSteelBlue", "LightYellow", "Lime", "LimeGreen", "Linen", "Magenta",
    "Maroon", "MediumAquamarine", "MediumBlue", "MediumOrchid", "MediumPurple",
    "MediumSeaGreen", "MediumSlateBlue", "MediumSpringGreen", "MediumTurquoise",
    "MediumVioletRed", "MidnightBlue", "MintCream", "MistyRose", "Moccasin", "NavajoWhite",
    "Navy", "OldLace", "Olive", "OliveDrab", "Orange", "OrangeRed", "Orchid", "PaleGoldenRod",
    "PaleGreen", "PaleTurquoise", "PaleVioletRed", "PapayaWhip", "PeachPuff", "Peru", "Pink",
    "Plum", "PowderBlue", "Purple", "RebeccaPurple", "Red", "RosyBrown", "RoyalBlue",
    "SaddleBrown", "Salmon", "SandyBrown", "SeaGreen", "SeaShell", "Sienna", "Silver",
    "SkyBlue", "SlateBlue", "SlateGray", "Snow", "SpringGreen", "SteelBlue", "Tan", "Thistle",
    "Tomato", "Turquoise", "Violet", "WebGray", "WebGreen", "WebMaroon", "WebPurple", "Wheat",
    "White", "WhiteSmoke", "Yellow", "YellowGreen"
]

FIRST_INDEX = 1
ALL_COUNT = 466
X11_COUNT = 145
VALUES_PER_LINE = 6
NAMES_PER_LINE = 4

# The tables are kept out of clang-format's reach so that the file stays exactly as written here.
HEADER = """\
// Generated by tools/gen/colortables.py from the X Window System colour database
// (/etc/X11/rgb.txt); do not edit. To regenerate, run
//   python3 tools/gen/colortables.py
// and to check this file against a fresh run, python3 tools/gen/colortables.py --check.
//
// Colours are $00BBGGRR values: red in bits 0..7, green in 8..15, blue in 16..23.
#include "vyn/colors/colornames.h"

namespace vyn {

// clang-format off
"""

FOOTER = """\
// clang-format on

}  // namespace vyn
"""


class TableError(Exception):
    pass


def fold(name):
    """A name as the database lookup compares it: without blanks, lower case."""
    return "".join(name.split()).lower()


def read_database(path):
    """The database as {folded name: $00BBGGRR value}; raises TableError on a conflict."""
    colors = {}
    try:
        text = path.read_text(encoding="latin-1")
    except OSError as err:
        raise TableError(f"{path}: {err.strerror} (the file comes with the package x11-common)")
    for number, line in enumerate(text.splitlines(), 1):
        if not line.strip() or line.startswith("!"):
            continue
        fields = line.split(None, 3)
        try:
            red, green, blue = (int(f) for f in fields[:3])
            name = fields[3]
        except (ValueError, IndexError):
            raise TableError(f"{path}:{number}: not a line of the form 'R G B name': {line!r}")
        if not all(0 <= c <= 255 for c in (red, green, blue)):
            raise TableError(f"{path}:{number}: component outside 0..255: {line!r}")
        value = red | green << 8 | blue << 16
        key = fold(name)
        if colors.get(key, value) != value:
            raise TableError(f"{path}:{number}: {name!r} has two values")
        colors[key] = value
    return colors


def build_tables(database):
    """(names, values, x11 values), the first two indexed from 0 for entry 1."""
    names = [n for n, _ in BASIC] + DATABASE_NAMES
    if len(names) != ALL_COUNT or len(set(names)) != ALL_COUNT:
        raise TableError(f"the name list must hold {ALL_COUNT} distinct names")
    if DATABASE_NAMES != sorted(DATABASE_NAMES, key=str.lower):
        raise TableError("the database names are not sorted without regard to case")
    unknown = set(FIXED) - set(DATABASE_NAMES)
    if unknown:
        raise TableError(f"fixed values for names not in the list: {sorted(unknown)}")
    values = [v for _, v in BASIC]
    missing = []
    for name in DATABASE_NAMES:
        if name in FIXED:
            values.append(FIXED[name])
        elif fold(name) in database:
            values.append(database[fold(name)])
        else:
            missing.append(name)
    if missing:
        raise TableError(f"names not in the colour database: {', '.join(missing)}")
    by_name = dict(zip(names, values))
    if len(X11_NAMES) != X11_COUNT or any(n not in by_name for n in X11_NAMES):
        raise TableError(f"X11_NAMES must hold {X11_COUNT} names of the table")
    return names, values, [by_name[n] for n in X11_NAMES]


def rows(items, per_line, first):
    """Lines of items with the index of the first item of each line as a comment."""
    for start in range(0, len(items), per_line):
        chunk = items[start:start + per_line]
        yield f"    /* {start + first:3d} */ {', '.join(chunk)},\n"


def render(database):
    names, values, x11 = build_tables(database)
    hex_values = [f"0x{v:08X}" for v in values]
    out = [HEADER]
    out.append(f"constexpr TStaticArray<TColor, 1, {ALL_COUNT}> AllVYNColors = {{{{\n")
    out.extend(rows(hex_values, VALUES_PER_LINE, FIRST_INDEX))
    out.append("}};\n\n")
    out.append(f"constexpr TStaticArray<std::u16string_view, 1, {ALL_COUNT}> "
               f"AllVYNColorNames = {{{{\n")
    out.extend(rows([f'u"{n}"' for n in names], NAMES_PER_LINE, FIRST_INDEX))
    out.append("}};\n\n")
    out.append(f"constexpr TStaticArray<TColor, 1, {X11_COUNT}> X11Colors = {{{{\n")
    out.extend(rows([f"0x{v:08X}" for v in x11], VALUES_PER_LINE, FIRST_INDEX))
    out.append("}};\n")
    out.append(FOOTER)
    return "".join(out)


def main():
    parser = genfile.arguments(__doc__)
    parser.add_argument("--database", type=pathlib.Path, default=DATABASE,
                        help="the colour database to read (default: %(default)s)")
    args = parser.parse_args()

    try:
        fresh = render(read_database(args.database))
    except TableError as err:
        print(f"colortables.py: {err}", file=sys.stderr)
        return 1
    return genfile.finish(TARGET, fresh, args, "colortables.py")


if __name__ == "__main__":
    sys.exit(main())
