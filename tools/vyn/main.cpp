// vyn: the command-line face of the library.
//
//   vyn --help              the overview of every command
//   vyn help COMMAND        the usage and options of one command (also vyn COMMAND --help)
//   vyn --version           the library version
//   vyn COMMAND ARGS...     run one command
//
// Exit codes: 0 success, 1 the command failed, 2 bad arguments (grep and find: 0 found, 1 none,
// 2 an error).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "vyn/version.h"

#include "cli.h"

namespace vyn::cli {

namespace {

// The last lines of the help of the commands that read files.
constexpr std::string_view kFiles =
    "With no FILE, or when FILE is -, read standard input. A FILE that cannot be\n"
    "read is reported and the others are still done; the exit status is then 1.\n";
// The single-file variant of kFiles, for the commands that read at most one FILE (ascii85, rle,
// sort, palette, tail, filetype). PrintCommandHelp appends it after the command's Help text, so it
// has to end with a line break.
constexpr std::string_view kFile = "With no FILE, or when FILE is -, read standard input.\n";

// clang-format off
constexpr Command kCommands[] = {
    {"demo", "[--out DIR]", "take a tour of the library and write an HTML page of it",
     "Call the library as a new user meets it, step by step: numbers in exact text\n"
     "forms, a sorted table, a feature matrix and an associative array through their\n"
     "files, patterns, checksums, colours and pictures; then write index.html, a\n"
     "page that shows every call beside its result and the pictures it made, and\n"
     "print where it is. On a terminal a line is printed as each step ends.\n"
     "  -o, --out=DIR  write the page and its files into DIR (made when missing;\n"
     "                 files of the same names are replaced); by default into a new\n"
     "                 directory vyn-demo-XXXXXX under $TMPDIR or /tmp\n",
     "", &RunDemo},
    {"info", "", "list the library's units and whether each is initialised",
     "List the units of the library in the order they start, and whether each one\n"
     "has been initialised.\n",
     "", &RunInfo},
    {"format", "VALUE WIDTH DECIMALS", "print a number with a width and decimals",
     "Print VALUE (an 80-bit number: 1.5, -2e-4000, 0x1p-16445, inf) in a field of\n"
     "WIDTH characters with DECIMALS digits after the point (the library's strff).\n"
     "  DECIMALS >= 0  fixed notation: \"    3.14\" for 3.14159 8 2\n"
     "  DECIMALS = -2  exponent form with a two-digit exponent and |WIDTH| - 7\n"
     "                 digits after the point: \" 1.23450E+03\" for 1234.5 12 -2\n"
     "  DECIMALS < 0   otherwise: exponent form with a four-digit exponent\n"
     "  WIDTH < 0      pad with zeros, not blanks: \"-0001.50\" for -1.5 -8 2\n"
     "Halves round away from zero. The text is never cut to WIDTH, and it holds at\n"
     "most 255 characters.\n",
     "", &RunFormat},
    {"sigdig", "VALUE WIDTH DIGITS", "print a number rounded to significant digits",
     "Print VALUE rounded to DIGITS significant digits in a field of WIDTH\n"
     "characters (the library's SigDigStr): \"   123.5\" for 123.456 8 4. The integer\n"
     "digits of a larger value are all kept (\"    123456\" for 123456 10 3) while they\n"
     "fit in WIDTH; a value too large or too small for the field is written in\n"
     "exponent form.\n",
     "", &RunSigDig},
    {"timestring", "SECONDS FORMAT", "print a duration in seconds as clock time",
     "Print a duration of SECONDS as clock time (the library's TimeString). Hours\n"
     "are not reduced to a day; minutes, seconds and hundredths are cut, not\n"
     "rounded. FORMAT, with the text for 3723.5 seconds:\n"
     "  0  01:02:03.50  hours:minutes:seconds.hundredths\n"
     "  1  01:02:03     hours:minutes:seconds\n"
     "  2   1h02        hours h minutes\n"
     "  3   1h02'03\"    hours h minutes ' seconds \"\n"
     "  4  01:02        hours:minutes\n"
     "  5   1:02a       twelve-hour clock: a before 12 hours, p from then on\n"
     "A negative duration counts as 0; 65536 hours or more show as 65535:59:59.99.\n",
     "", &RunTimeString},
    {"crc32", "[FILE...]", "print the CRC-32 checksum of files",
     "Print the CRC-32 of each FILE (the checksum of zip, gzip and PNG) as 8\n"
     "lower-case hexadecimal digits, two blanks and the file name. The CRC-32 of\n"
     "the text 123456789 is cbf43926.\n",
     kFiles, &RunCrc32},
    {"crc16", "[--ccitt] [FILE...]", "print the CRC-16 checksum of files",
     "Print the CRC-16/XMODEM of each FILE (polynomial 1021, start value 0) as 4\n"
     "lower-case hexadecimal digits, two blanks and the file name. The CRC-16 of\n"
     "the text 123456789 is 31c3.\n"
     "  --ccitt  CRC-16/IBM-3740 (\"CCITT-FALSE\", start value ffff) instead: 29b1\n"
     "           for 123456789\n",
     kFiles, &RunCrc16},
    {"sha1", "[FILE...]", "print the SHA-1 digest of files, as sha1sum does",
     "Print the SHA-1 digest of each FILE as sha1sum does: 40 lower-case\n"
     "hexadecimal digits, two blanks and the file name.\n",
     kFiles, &RunSha1},
    {"ascii85", "[-d] [FILE]", "encode or decode the library's base-85 text",
     "Encode FILE as the library's base-85 text, or decode such text. The text uses\n"
     "the digits ! to u, z for four zero bytes, ends with ~> and then a line break.\n"
     "It is not quite the published Ascii85 (btoa, PostScript, PDF): a last group\n"
     "of 1 to 3 bytes is written as the digits of its own value, not padded to four\n"
     "bytes (one byte A gives !b, not 5l), and no <~ opens the text.\n"
     "  -d, --decode  decode; line breaks are skipped and decoding stops after ~>.\n"
     "                A character outside ! to u is an error (exit status 1).\n",
     kFile, &RunAscii85},
    {"rle", "[-d] [FILE]", "compress or expand with the library's run-length code",
     "Compress FILE with the library's run-length code (TRLEncoder), or expand it.\n"
     "In the code, the byte a5 (hexadecimal) followed by a count and a byte stands\n"
     "for count copies of that byte; every other byte stands for itself.\n"
     "  -d, --decode  expand\n",
     kFile, &RunRle},
    {"grep", "[OPTION...] PATTERN [FILE...]", "print the lines that match a pattern",
     "Print the lines of each FILE that hold a match of PATTERN as\n"
     "LINE:START-END:TEXT, START and END being the columns (characters, from 1) of\n"
     "the first and last character of the first match in the line. With more than\n"
     "one FILE each line begins with FILE:. Lines end at LF, CR LF or CR and are\n"
     "read as UTF-8; a byte that is not UTF-8 counts as one character.\n"
     "  -i, --ignore-case      A..Z and a..z match each other (other letters keep\n"
     "                         their case)\n"
     "  -a, --text             print matching lines of binary input (input with a\n"
     "                         NUL byte) whole; without it such input prints\n"
     "                         \"Binary file FILE matches\" at its first match\n"
     "  -e, --regexp=PATTERN   the pattern, also one that begins with -\n"
     "Options may stand anywhere before --. PATTERN is the library's own kind\n"
     "(TGrep), not POSIX:\n"
     "  c       the character c; \\c takes c literally: \\. \\* \\[ \\( \\\\\n"
     "  \\#hh    the character of hexadecimal code hh\n"
     "  .       any character\n"
     "  [a-z]   one character of a set or range; [^a-z] one not in it. Sets hold\n"
     "          codes 0 to 255; [^...] also takes every character above 255\n"
     "  (text)  the text as one item, to repeat it; groups do not nest and there\n"
     "          is no alternation\n"
     "  * + ?   zero or more, one or more, zero or one of the item before: a set,\n"
     "          a group, . or the last character (ab* repeats the b only); x*\n"
     "          needs a character to stand on: ab* does not match a line ending a\n"
     "  ^ $     the start and end of the line, first and last in PATTERN only\n"
     "Repetitions inside the pattern take as few characters as they can, the last\n"
     "one as many. An empty PATTERN matches every line, at 1-0.\n"
     "With no FILE, or when FILE is -, read standard input. A FILE that cannot be\n"
     "read is reported and the others are still searched.\n"
     "Exit status: 0 a line matched, 1 none did, 2 an error (a bad pattern, a file\n"
     "that cannot be read, a write error).\n",
     "", &RunGrep},
    {"sort", "[OPTION...] [FILE]", "sort the rows of a CSV or tab-separated file",
     "Print the rows of a CSV file sorted by one column. Fields are separated by\n"
     "tabs when the first non-empty line holds one, by commas otherwise. A field in\n"
     "double quotes may hold the separator, line breaks and doubled quotes (\"\").\n"
     "Empty lines are dropped; the output ends every line with LF and quotes a\n"
     "field only where it must.\n"
     "      --column=N    sort by field N (from 1; default 1)\n"
     "  -r, --descending  largest first\n"
     "  -n, --numeric     compare fields as numbers (-1.5, 2e3; a comma counts as a\n"
     "                    point, an empty field as 0); other fields come first, in\n"
     "                    text order\n"
     "      --header      keep the first row on top\n"
     "Text is compared by character codes with A..Z and a..z alike (so e comes\n"
     "before Z and z before é). The sort is not stable: rows whose keys compare\n"
     "equal come out in no fixed order.\n"
     "Rows are held in the library's string table (TStringArray), whose cells keep\n"
     "255 characters of Windows-1252. sort never changes a field to make it fit: a\n"
     "character outside Windows-1252 or a field of more than 255 characters stops\n"
     "it with exit status 1, naming the field. Input that is not valid UTF-8 is\n"
     "read and written as Windows-1252.\n",
     kFile, &RunSort},
    {"color", "NAME|HEX", "show a colour in every form: hex, name, RGB, HSI, CMYK",
     "Print a colour as its $00BBGGRR value (red in the low byte), its name in the\n"
     "library's colour table, its red, green and blue, its HSI form (hue in\n"
     "degrees, -1 for a gray), its CMYK form and its gray value.\n"
     "  NAME  a colour name such as SkyBlue or \"dark slate gray\" (case and blanks\n"
     "        ignored)\n"
     "  HEX   1 to 8 hexadecimal digits, optionally after $: $F0CAA6 is SkyBlue\n",
     "", &RunColor},
    {"palette", "[--size N] [--levels N] [--png FILE] [PRESET|FILE]",
     "print a colour palette file, or draw it as a strip",
     "Print a palette file as the library stores it: \"1 N\", then N colours as 8\n"
     "hexadecimal digits, lines ended by CR LF.\n"
     "  PRESET      Geo1, Geo2, Geo3, Rainbow, Circle, MorgenStemning or Contrast:\n"
     "              a palette interpolated through that list of key colours\n"
     "  FILE        a palette file: its colours alone, numbered from 1 (refused\n"
     "              when it holds fewer than its header declares); with --size or\n"
     "              --levels they are the key colours of a new palette (a file\n"
     "              named like a preset is reached with a path: ./rainbow)\n"
     "  --size N    entries, 1..1048576 (default 1000 for a preset, the file's\n"
     "              own for a file)\n"
     "  --levels N  bands of equal colour, 0 for none (the default)\n"
     "  --png FILE  write the palette as a PNG strip instead, entry 1 at the left,\n"
     "              48 pixels high and at least 512 wide (at most 4096); FILE is\n"
     "              written whole or not at all\n",
     kFile, &RunPalette},
    {"cpuinfo", "[--wait MS]", "identify the processor and measure its clock",
     "Print what the processor reports through CPUID: vendor, marketing name,\n"
     "signature and its fields, brand index, the serial-number text (signature and\n"
     "feature words), whether it has the Pentium division flaw, and the 32 bits of\n"
     "the feature word with their descriptions (the historic ones: on current\n"
     "processors bit 28 means several logical processors and bit 31 is Intel's\n"
     "pending break enable). A query the processor cannot answer shows the\n"
     "library's message in parentheses. Also the number of processors, and the\n"
     "clock of the time-stamp counter measured against the millisecond clock, with\n"
     "the thread's scheduling raised as far as the process may.\n"
     "  -w, --wait=MS  measure the clock over MS milliseconds (default 200,\n"
     "                 0..60000; 0 skips the measurement and shows 0)\n",
     "", &RunCpuInfo},
    {"html", "TEMPLATE [NAME=VALUE...] [--out FILE]", "fill the <#name> tags of an HTML template",
     "Print the page made from TEMPLATE with each tag <#name parameters> whose name\n"
     "was given as NAME=VALUE replaced by VALUE as it stands (markup and all). NAME\n"
     "matches the tag's name with A..Z and a..z alike; other tags stay as written.\n"
     "A tag runs from <# to the next > (or the end). The template is read as UTF-8\n"
     "(a byte that is not UTF-8 counts as its Windows-1252 character), the page is\n"
     "written as UTF-8 with its line ends as in the template.\n"
     "  -o, --out=FILE  write the page to FILE instead, replacing it whole; when\n"
     "                  that fails an existing FILE stays as it was\n",
     "With TEMPLATE -, read standard input.\n", &RunHtml},
    {"copy", "SOURCE DESTINATION", "copy a file, showing its progress",
     "Copy the file SOURCE to DESTINATION, or into DESTINATION when that is a\n"
     "directory (the library's FileCopyFeedBk, in blocks of 8192 bytes). When\n"
     "standard error is a terminal a progress bar is drawn there; otherwise\n"
     "nothing is printed but failures. The copy is written under a temporary name\n"
     "and takes DESTINATION's name only when complete: a failed or interrupted\n"
     "(Ctrl-C) copy leaves DESTINATION as it was. The copy gets SOURCE's\n"
     "modification time and permission bits (with write permission for the\n"
     "owner). Standard input cannot be copied: - is refused (./- names a file).\n",
     "", &RunCopy},
    {"tree-copy", "SOURCE DESTINATION", "copy a directory tree",
     "Copy the directory SOURCE with everything in it to DESTINATION (made with\n"
     "its parents). When standard error is a terminal, the file being copied is\n"
     "shown there. Symbolic links are copied as links, never followed; FIFOs and\n"
     "devices are not copied. A file that fails is skipped and the copy goes on;\n"
     "each failure is reported and the exit status is then 1. A DESTINATION\n"
     "inside SOURCE is refused, and so is - (./- names a directory).\n",
     "", &RunTreeCopy},
    {"count", "[-r] MASK", "count the files matching a mask",
     "Print the number of files (entries that are not directories) matching MASK,\n"
     "a path whose last component may hold * and ? (compared without regard to\n"
     "case): count '/data/*.txt'; a MASK without / is in the working directory.\n"
     "Each directory that cannot be read is reported and the exit status is then\n"
     "1.\n"
     "  -r, --recursive  also in every subdirectory (hidden ones not entered,\n"
     "                   symbolic links counted as files, never followed)\n",
     "", &RunCount},
    {"find", "NAME DIR", "find a file in a directory tree, depth first",
     "Print the path of the first file named NAME (without regard to case, * and ?\n"
     "allowed) in DIR, else in its subdirectories, depth first (the library's\n"
     "FileDetect), as the host stores it, byte for byte. Hidden files and\n"
     "directories, read-only directories and symbolic links are not searched.\n"
     "Exit status: 0 found, 1 nowhere (silently, as grep), 2 an error: DIR is\n"
     "missing or no directory, or bad arguments.\n",
     "", &RunFind},
    {"trash", "FILE...", "move files to the desktop's trash",
     "Move each FILE (or directory) to the freedesktop.org trash, from where the\n"
     "desktop can restore it. A FILE that cannot be moved is reported and the\n"
     "others are still moved; the exit status is then 1. - is refused (./- names\n"
     "a file).\n",
     "", &RunTrash},
    {"delete", "DIR...", "delete directory trees",
     "Delete each DIR with everything in it (the library's DelDirTree). Symbolic\n"
     "links are removed themselves, never followed: a DIR that is a link loses\n"
     "just the link. A DIR that is a file of another kind is removed alone. As on\n"
     "Windows a read-only file is not deleted, so the directories that hold it\n"
     "stay. Each entry that cannot be deleted is reported and the others are still\n"
     "deleted; the exit status is then 1. - is refused (./- names a directory).\n",
     "", &RunDelete},
    {"tail", "[-n N] [FILE]", "print the last lines of a text file",
     "Print the last N lines (default 10, at most 1000000) of the text file FILE\n"
     "as UTF-8, each ended by LF. Lines end at CR LF, LF or CR; bytes that are not\n"
     "UTF-8 read as Windows-1252.\n",
     kFile, &RunTail},
    {"crlf", "[IN [OUT]]", "make every CR in a file followed by LF",
     "Copy IN to OUT byte for byte, putting an LF after every CR that lacks one\n"
     "(a lone LF stays as it is). Without OUT, IN is repaired in place; the file\n"
     "is replaced only when the repaired copy is complete. An IN of - is standard\n"
     "input and an OUT of - standard output; without IN, or with IN - alone,\n"
     "standard input is repaired onto standard output.\n",
     "", &RunCrlf},
    {"filetype", "[FILE]", "tell a text file's encoding by its first bytes",
     "Print what the first four bytes of FILE say it holds: a byte-order mark of\n"
     "UTF-8, UTF-16 or UTF-32, rich text, or tftUnknown.\n",
     kFile, &RunFileType},
    {"drives", "", "list the drives: letter, kind, free bytes, directory",
     "List the drives the library knows (C: is the root directory) with their\n"
     "kind (fixed, removable, remote, cd-rom, ram-disk, from the mount table),\n"
     "the bytes free to this user and the directory each letter stands for.\n",
     "", &RunDrives},
    {"assoc", "EXT", "print the program associated with a file extension",
     "Print the command line of the desktop's default application for files\n"
     "ending in .EXT, as its desktop entry writes it (field codes such as %f\n"
     "included). Exit status 1 when there is none.\n",
     "", &RunAssoc},
    {"password", "[LEN] [--mixed] [--special]", "invent a pronounceable password",
     "Print a pronounceable password of LEN characters (4..14, default 8):\n"
     "consonant-vowel pairs with two digits after the sixth letter, drawn from\n"
     "the system's cryptographic generator.\n"
     "  -m, --mixed    each letter upper case with probability 1/2\n"
     "  -s, --special  each character one of _!$%#= or a digit with probability\n"
     "                 1/5\n",
     "", &RunPassword},
    {"save-dialog", "[OPTION...] [PARAMETERS]", "ask for a file name to save, and print it",
     "Run the universal save dialog and print the chosen name (in the library's\n"
     "Windows form) and the chosen type index, one per line. PARAMETERS is the\n"
     "dialog's attribute text, e.g.\n"
     "  'filter=\"Text|*.txt|All|*.*\" ext=\"txt\" caption=\"Save\" initialdir=\"/tmp\"'\n"
     "  -b, --backend=KIND    auto (GTK on a display, else the terminal), gtk or\n"
     "                        terminal\n"
     "  -f, --forbid=DIR      refuse names in DIR and below (the dialog asks again)\n"
     "  -o, --overwrite=WHAT  for an existing file: ask (the default, on the\n"
     "                        terminal), yes, or no (the dialog asks again)\n"
     "Exit status 1 when the dialog is cancelled or fails.\n",
     "", &RunSaveDialog},
    {"draw-test", "--png FILE [--pdf FILE]", "draw a sheet of the canvas's primitives and text",
     "Draw a sheet of 960 by 680 pixels with the canvas's primitives (lines of\n"
     "every slope, pen widths and styles, rectangles, ellipses, polygons, a\n"
     "magnified corner to count pixels in) and text in several fonts, sizes and\n"
     "styles, to look at.\n"
     "  --png FILE  write the sheet as a PNG file\n"
     "  --pdf FILE  print the sheet through the printer into a one-page A4 PDF\n"
     "              file (300 pixels per inch)\n"
     "FILE is written whole or not at all; an existing FILE is replaced.\n",
     "", &RunDrawTest},
    {"markers", "--png FILE [--scale N]", "draw a gallery of every marker symbol",
     "Draw every marker code 0..51 and some character codes (65 A, 120 x,\n"
     "176 the degree sign, 200 205 209 the digits 0 5 9), each as the library\n"
     "makes it into a bitmap (CreateMarkAsBitmap: navy on white), magnified N\n"
     "times in a lowered frame with its code below, and write the gallery as a\n"
     "PNG file.\n"
     "  --png FILE   the PNG file, written whole or not at all\n"
     "  --scale N    magnification, 1..16 (default 4)\n",
     "", &RunMarkers},
    {"print-test", "--pdf FILE", "print a page of marker symbols and a framed caption",
     "Print one A4 page at 300 pixels per inch into a PDF file: framed captions,\n"
     "the marker gallery at scale 2 copied pixel for pixel (PrintBitmap), and every\n"
     "marker code 0..51 drawn directly on the printer's canvas, where the pluses,\n"
     "crosses and the checkerboard take their printer forms, with pens 1 and 3\n"
     "pixels wide.\n"
     "  --pdf FILE   the PDF file, written whole or not at all\n",
     "", &RunPrintTest},
};
// clang-format on

void PrintOverview() {
  // The version is joined to the header by literal concatenation, so VYN_VERSION_STRING has to
  // expand to a string literal for this to compile. The command lines are added below and the
  // closing notes after them, so the whole overview is built before anything is written.
  std::string Text = "vyn " VYN_VERSION_STRING
                     " - command-line tool of the vyn base library\n\n"
                     "Usage: vyn COMMAND [ARGUMENT...]\n"
                     "       vyn help COMMAND    (or vyn COMMAND --help) for its options\n\n"
                     "Commands:\n";
  // Appends one overview line: two blanks, the name padded to 12 columns, then the summary. For
  // example, "crc32" (5 characters) gets 7 blanks, so its summary starts at column 15. The count
  // 12 - Name.size() is unsigned, so a name must stay at most 12 characters. The longest in the
  // table, save-dialog (11), still gets one blank.
  const auto Line = [&Text](std::string_view Name, std::string_view Summary) {
    Text +=
        "  " + std::string(Name) + std::string(12 - Name.size(), ' ') + std::string(Summary) + "\n";
  };
  // The table commands come in kCommands order. help and version are not in the table, so they are
  // added by hand after it, in the same column layout.
  for (const Command& C : Commands()) Line(C.Name, C.Summary);
  Line("help", "show this overview, or the help of one command");
  Line("version", "show the version of the library");
  // This paragraph repeats, for the whole tool, the rules about - and the exit statuses that each
  // command's help gives on its own.
  Text +=
      "\nA FILE of - means standard input; commands that read files read standard\n"
      "input when none is given. Commands that act on files by name (copy,\n"
      "tree-copy, find, trash, delete) refuse -.\n"
      "Exit status: 0 success, 1 failure, 2 bad arguments (grep and find: 0 found,\n"
      "1 none, 2 an error).\n";
  // The overview goes out in a single Out call, only after the whole text has been assembled.
  Out(Text);
}

// Prints "Usage: vyn NAME SYNOPSIS", then Help, then Input (kFiles, kFile, html's own sentence, or
// nothing). The blank before the synopsis is left out when the synopsis is empty. For example,
// info prints "Usage: vyn info" with no trailing blank, and crc32 prints "Usage: vyn crc32
// [FILE...]".
void PrintCommandHelp(const Command& C) {
  Out("Usage: vyn " + std::string(C.Name) + (C.Synopsis.empty() ? "" : " ") +
      std::string(C.Synopsis) + "\n" + std::string(C.Help) + std::string(C.Input));
}

// Looks up a name by exact, case-sensitive comparison in a linear scan of the table; the first
// entry with that name wins. The returned pointer points into the static table, so it stays valid
// for the whole run. help and version are not in the table and give nullptr, as does any unknown
// name.
const Command* FindCommand(std::string_view Name) {
  for (const Command& C : Commands()) {
    if (C.Name == Name) return &C;
  }
  return nullptr;
}

// A usage error: the message and where to find help on standard error; exit code 2.
// Command is empty for the errors of the command line itself.
int Usage(std::string_view Command, const std::string& Message) {
  // An empty Command means the command line itself is wrong, for example no command or an unknown
  // one. The message is then prefixed with "vyn:" and the hint points to the global help.
  if (Command.empty()) {
    std::fprintf(stderr, "vyn: %s\nTry 'vyn --help'.\n", Message.c_str());
    return kExitUsage;
  }
  // The command name is set first, and then Complain reports the message, so the error is reported
  // under the command it concerns.
  SetCommandName(Command);
  Complain(Message);
  // A string_view need not end in a NUL, so it is printed with %.*s. The printf precision argument
  // must be an int, hence the cast of size().
  std::fprintf(stderr, "Try 'vyn %.*s --help'.\n", static_cast<int>(Command.size()),
               Command.data());
  return kExitUsage;
}

// The built-in commands help and version.
int RunBuiltIn(const std::string& Name, const std::vector<std::string>& Args) {
  // vyn version checks only its first argument for --help. Any other argument list is a usage
  // error (exit 2), and no arguments prints the version. Every path except the error returns
  // kExitOk.
  if (Name == "version") {
    if (!Args.empty() && Args[0] == "--help") {
      Out("Usage: vyn version\nShow the version of the library.\n");
    } else if (!Args.empty()) {
      return Usage("version", "takes no arguments");
    } else {
      Out("vyn " VYN_VERSION_STRING "\n");
    }
    return kExitOk;
  }
  // Everything after this point is the help built-in. main rewrites --help and -h to help, so
  // those also arrive here with empty Args and print the overview.
  if (Args.empty()) {
    PrintOverview();
    return kExitOk;
  }
  // Both built-ins handle their own --help here, because they have no Command entry that
  // PrintCommandHelp could use.
  if (Args[0] == "--help") {
    Out("Usage: vyn help [COMMAND]\n"
        "Show the overview of every command, or the usage and options of COMMAND.\n");
    return kExitOk;
  }
  // Only one COMMAND is allowed; "vyn help grep sort" gives exit 2 with the hint for help.
  if (Args.size() > 1) return Usage("help", "takes at most one COMMAND");
  // "vyn help help" and "vyn help version" call this function again with --help. That argument
  // stops the recursion at the next level, so it is at most one call deep.
  if (Args[0] == "help" || Args[0] == "version") return RunBuiltIn(Args[0], {"--help"});
  const Command* C = FindCommand(Args[0]);
  // An unknown name here is reported as an error of the help command, so the hint printed is "Try
  // 'vyn help --help'", not the global one.
  if (C == nullptr) return Usage("help", "unknown command '" + Args[0] + "'");
  PrintCommandHelp(*C);
  return kExitOk;
}

// Runs one command; failures to write standard output end it here.
int Run(const std::string& Name, const std::vector<std::string>& Args) {
  // Built-ins are checked by name because FindCommand returns nullptr for them; C is non-null only
  // for table commands.
  const Command* C = FindCommand(Name);
  const bool BuiltIn = Name == "help" || Name == "version";
  if (C == nullptr && !BuiltIn) {
    // A leading - is read as an option, not a command, which gives a clearer message: "vyn -x"
    // reports "unknown option '-x'". main has already rewritten --help, -h and --version into
    // command names, so those never reach this.
    if (Name.starts_with("-")) return Usage("", "unknown option '" + Name + "'");
    return Usage("", "unknown command '" + Name + "'");
  }
  // The name is recorded before the command runs, so that the Complain calls below, and those made
  // while it runs, are reported under this command.
  SetCommandName(Name);
  // Code is left uninitialised on purpose: every path through the try block below either assigns
  // it or returns.
  int Code;
  // The outer handler turns a WriteFailure into an exit code. It covers the built-ins, the help
  // printed by the HelpRequested handler, and CloseOut.
  try {
    if (BuiltIn) {
      Code = RunBuiltIn(Name, Args);
    } else {
      try {
        // Each command parses its own Args. The handlers below turn what it throws into an exit
        // code: help text with exit 0, a usage error with exit 2, or a reported failure.
        Code = C->Run(Args);
      } catch (const HelpRequested&) {
        // A command asks for its own help by throwing HelpRequested; the usage then comes from its
        // table entry, and the exit code is 0.
        PrintCommandHelp(*C);
        Code = kExitOk;
      } catch (const UsageError& E) {
        // A usage error returns at once through Usage with exit 2, without calling CloseOut.
        return Usage(Name, E.Message);
      } catch (const std::exception& E) {
        Complain(E.what());
        // Any other exception is reported with its what() text. The exit code is 1, except for
        // grep: grep uses 1 for "no line matched", so its errors must be 2.
        Code = Name == "grep" ? kExitUsage : kExitFailure;
      }
    }
    // CloseOut runs after every path that does not return, inside the outer try, so that a
    // WriteFailure it throws is reported by the handler below.
    CloseOut();
  } catch (const WriteFailure& E) {
    // E.Error is passed to strerror, so it holds an errno-style code. Writing to standard error is
    // still attempted even though the write to standard output failed.
    Complain("write error: " + std::string(std::strerror(E.Error)));
    // grep keeps 1 for "no line matched"; its errors are 2.
    return Name == "grep" ? kExitUsage : kExitFailure;
  }
  return Code;
}

}  // namespace

// Exposes the table outside the unnamed namespace as a read-only span. The span refers to the
// static constexpr array, so it stays valid for the whole run, and its order is the order the
// overview lists.
std::span<const Command> Commands() {
  return kCommands;
}

}  // namespace vyn::cli

// The first argument picks the command, and argv[2] to the end are passed to it unchanged. For
// example, "vyn grep -i foo a.txt" runs grep with {"-i", "foo", "a.txt"}.
int main(int argc, char** argv) {
  using namespace vyn::cli;
  // With no arguments at all, the tool prints "vyn: no command given" with the global hint and
  // exits with 2.
  if (argc < 2) return Usage("", "no command given");
  std::string Name = argv[1];
  // --help, -h and --version are recognised only in first position. "vyn crc32 --help" is passed
  // to crc32 with --help as its argument, and crc32's own parsing decides what to do with it.
  if (Name == "--help" || Name == "-h") Name = "help";
  if (Name == "--version") Name = "version";
  // The return value of Run becomes the process exit status, following the codes listed in the
  // file's header comment.
  return Run(Name, std::vector<std::string>(argv + 2, argv + argc));
}
