#!/usr/bin/env python3
"""The text of HTML pages as ConvertHTMLBodyToText gives it, against Python's html.parser.

Usage:
  real_pages_check.py PAGE_TEXT references        character references against html.unescape
  real_pages_check.py PAGE_TEXT pages [DIR...]    the pages under DIR (default /usr/share/doc)

PAGE_TEXT is the test program tests/html/page_text_main.cpp. Exit status 0 when everything
agrees, 1 on a difference (each one printed with its context), 77 when no page is found.

references: every name of the HTML5 list (html.entities.html5, with and without ";") and numeric
references around every boundary of the HTML standard's rules, converted as a body by the library
and by html.unescape, the standard library's reader of character references.

pages: every *.html and *.htm file under the directories. A page's bytes are read as the library's
text files read them (UTF-8; a byte that is not UTF-8 is its Windows-1252 character), its text is
taken once by the library (ExtractHTMLBody, then ConvertHTMLBodyToText) and once by PageText
below, an html.parser.HTMLParser that applies the rules the library's header states: the body is
what lies between the first body start tag and the next body end tag outside comments, script
and style; what is text and what is dropped (comments, declarations, script and style with their
content); which tags break lines (br, the block elements) and which set words apart (td, th); how
white space collapses and how pre keeps it. The two texts must give the same words in the same
order, words being what lies between runs of the white space the header names (blank, tab, CR,
LF, form feed), and the same words on each line (white space collapsed, empty lines left out).

Known differences, each allowed only where its rule explains it:
  numeric-controls   html.unescape drops a numeric reference to a control character or a
                     noncharacter ("&#1;", "&#xFFFF;"); the HTML standard and browsers keep the
                     character, and so does the library. Both checks read references with
                     unescape() below, which is html.unescape keeping these characters.
Where the two parsers read markup differently they are not made to agree, and a page that shows
one of these fails the check, to be looked at; none occurs in Debian's pages today:
  - html.parser (3.11) ends a comment at "--" white space ">" and reads "<!-->" and "<!--->" as
    the start of a longer comment; the library follows the HTML standard ("-->" or "--!>" ends a
    comment, "<!-->" and "<!--->" are empty ones), as browsers do.
  - html.parser ends a script or style element only at "</script>" with nothing but white space
    before the ">"; the library also at "</script" followed by white space and attributes.
  - "</" before a character that is no letter ("</3>") is a bogus comment for html.parser and
    browsers, and text for the library (its header: only "</" and a letter begins an end tag).
  - A tag name is what runs up to white space, "/" or ">" for html.parser; the library reads
    its letters and digits ("<p:x>" is a p element for the library, an unknown one for
    html.parser).
"""

import codecs
import difflib
import html
import html.entities
import html.parser
import os
import re
import subprocess
import sys

SKIPPED = 77
WHITE = " \t\r\n\f"
WHITE_RUN = re.compile(f"[{re.escape(WHITE)}]+")
BLOCK_ELEMENTS = {
    "address", "article", "aside", "blockquote", "caption", "dd", "div", "dl", "dt", "fieldset",
    "figcaption", "figure", "footer", "form", "h1", "h2", "h3", "h4", "h5", "h6", "header", "hr",
    "li", "main", "nav", "ol", "p", "pre", "section", "table", "tr", "ul",
}
HIDDEN_ELEMENTS = {"script", "style"}


def unescape(text):
    """html.unescape, except that a numeric reference to a character it drops gives that
    character (numeric-controls)."""

    def replace(match):
        result = html.unescape(match.group(0))
        reference = match.group(1)
        if result == "" and reference.startswith("#"):
            digits = reference[1:].rstrip(";")
            return chr(int(digits[1:], 16) if digits[:1] in "xX" else int(digits))
        return result

    # pylint: disable-next=protected-access
    return html._charref.sub(replace, text)


# html.parser reads the references of text with the unescape of its own module.
html.parser.unescape = unescape


def windows_1252_fallback(error):
    """Each byte of a bad UTF-8 sequence as its Windows-1252 character (undefined: its code)."""
    chars = []
    for byte in error.object[error.start:error.end]:
        try:
            chars.append(bytes([byte]).decode("cp1252"))
        except UnicodeDecodeError:
            chars.append(chr(byte))
    return "".join(chars), error.end


codecs.register_error("vyn-windows-1252", windows_1252_fallback)


def run_library(program, mode, text):
    result = subprocess.run([program, mode], input=text.encode("utf-8"), capture_output=True,
                            check=False)
    if result.returncode != 0:
        raise RuntimeError(f"{program} {mode} failed ({result.returncode}): "
                           f"{result.stderr.decode(errors='replace')}")
    return result.stdout.decode("utf-8")


def words(text):
    return [w for w in WHITE_RUN.split(text) if w]


def lines(text):
    """The lines of a text that hold words, with white space collapsed."""
    return [" ".join(words(line)) for line in text.split("\n") if words(line)]


class TextWriter:
    """The library's writer: pending blanks, line breaks only where a line has begun."""

    def __init__(self):
        self.out = []
        self.at_line_start = True
        self.pending_space = False

    def char(self, c):
        if self.pending_space and not self.at_line_start:
            self.out.append(" ")
        self.pending_space = False
        self.at_line_start = False
        self.out.append(c)

    def space(self):
        self.pending_space = True

    def line_break(self):
        self.out.append("\n")
        self.at_line_start = True
        self.pending_space = False

    def block_break(self):
        if not self.at_line_start:
            self.line_break()

    def text(self):
        return "".join(self.out)


class PageText(html.parser.HTMLParser):
    """The events of a page as html.parser reads it; text() renders those of its body."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.events = []
        self.hidden = None

    def handle_starttag(self, tag, attrs):
        self.events.append(("start", tag))
        if tag in HIDDEN_ELEMENTS:
            self.hidden = tag

    def handle_startendtag(self, tag, attrs):
        # "<br/>" is one tag, not a start and an end tag.
        self.handle_starttag(tag, attrs)

    def handle_endtag(self, tag):
        if tag == self.hidden:
            self.hidden = None
            return
        self.events.append(("end", tag))

    # Markup that shows nothing still stands between a pre start tag and a line end after it.
    def handle_comment(self, data):
        self.events.append(("markup", None))

    handle_decl = handle_pi = unknown_decl = handle_comment

    def handle_data(self, data):
        if self.hidden is None:
            self.events.append(("data", data))

    def body_events(self):
        """The events between the first body start tag and the next body end tag; without a
        start tag, those before the first body end tag."""
        events = self.events
        start = next((i for i, e in enumerate(events) if e == ("start", "body")), None)
        first = 0 if start is None else start + 1
        end = next((i for i in range(first, len(events)) if events[i] == ("end", "body")),
                   len(events))
        return events[first:end]

    def text(self):
        """The text of the body; line ends in the page must have been made LF (reference_text),
        so a CR in the data comes from a reference."""
        out = TextWriter()
        pre = 0
        after_pre_start = False
        for kind, value in self.body_events():
            if kind == "data":
                if after_pre_start and value.startswith("\n"):
                    value = value[1:]
                for c in value:
                    if pre and c == "\n":
                        out.line_break()
                    elif pre and c == "\r":
                        out.char(" ")
                    elif not pre and c in WHITE:
                        out.space()
                    else:
                        out.char(c)
            elif value == "br":
                out.line_break()
            elif value in ("td", "th"):
                out.space()
            elif value in BLOCK_ELEMENTS:
                out.block_break()
                if value == "pre":
                    pre = pre + 1 if kind == "start" else max(pre - 1, 0)
            after_pre_start = kind == "start" and value == "pre"
        return out.text()


def reference_text(body):
    parser = PageText()
    # Line ends become LF before anything else, as a browser's input stream makes them.
    parser.feed(body.replace("\r\n", "\n").replace("\r", "\n"))
    parser.close()
    return parser.text()


def first_difference(ours, theirs, context=8, window=200):
    """A short report of where two word lists first part, or None when they agree."""
    if ours == theirs:
        return None
    start = next((i for i, (a, b) in enumerate(zip(ours, theirs)) if a != b),
                 min(len(ours), len(theirs)))
    a_words, b_words = ours[start:start + window], theirs[start:start + window]
    matcher = difflib.SequenceMatcher(a=a_words, b=b_words, autojunk=False)
    tag, a1, a2, b1, b2 = next(op for op in matcher.get_opcodes() if op[0] != "equal")
    before = " ".join(ours[max(0, start - context):start] + a_words[:a1])
    return (f"  at word {start + a1}: ...{before[-200:]}\n"
            f"  library: {' '.join(a_words[a1:a2])!r}\n"
            f"  python:  {' '.join(b_words[b1:b2])!r}")


# ------------------------------------------------------------------------------------------------
# references


def numeric_samples():
    """Code points at every boundary of the numeric rules."""
    ranges = [(0, 0x2FF), (0xD7F0, 0xE010), (0xFDC0, 0xFFFF), (0x1FFF0, 0x20010),
              (0x10FFF0, 0x110010)]
    for low, high in ranges:
        yield from range(low, high + 1)
    yield from (0x7FFFFFFF, 0xFFFFFFFF, 10**20)


def check_references(program):
    cases = []  # (what, reference, expected text)
    for name in sorted(html.entities.html5):
        reference = "&" + name
        cases.append((name, reference, unescape(reference)))
        # A legacy name is read without ";" before any character; other names are not.
        cases.append((name + " + x", reference + "x", unescape(reference + "x")))
        if name.endswith(";"):
            # Without its ";" only a legacy name at its start is read ("&notit" is "\u00ACit").
            cases.append((name + " without ;", reference[:-1], unescape(reference[:-1])))
    for number in numeric_samples():
        for reference in (f"&#{number};", f"&#x{number:X};", f"&#X{number:x}", f"&#{number}"):
            cases.append((reference, reference, unescape(reference)))
    for reference in ("&#;", "&#x;", "&#", "&#xg;", "&;", "&bogus;", "&notit;", "&ampx;",
                      "&CounterClockwiseContourIntegralX;", "&amp;amp;", "&&lt;"):
        cases.append((reference, reference, unescape(reference)))

    # One case per line, set apart by a marker that no reference produces.
    body = "<br>".join(f"[{reference}]" for _, reference, _ in cases)
    lines = run_library(program, "body", body).split("\n")
    failures = 0
    if len(lines) != len(cases):
        print(f"references: {len(lines)} lines for {len(cases)} cases")
        return 1
    for (what, reference, expected), line in zip(cases, lines):
        # White space collapses in the library's text; so it does in the expectation.
        want = WHITE_RUN.sub(" ", f"[{expected}]")
        if line != want:
            failures += 1
            if failures <= 20:
                print(f"references: {what}: {reference!r} gives {line!r}, python {want!r}")
    print(f"references: {len(cases)} cases, {failures} differences")
    return 1 if failures else 0


# ------------------------------------------------------------------------------------------------
# pages


def find_pages(directories):
    pages = set()
    for directory in directories:
        for root, _, files in os.walk(directory):
            for name in files:
                path = os.path.join(root, name)
                if name.lower().endswith((".html", ".htm")) and os.path.isfile(path):
                    pages.add(os.path.realpath(path))
    return sorted(pages)


def check_pages(program, directories):
    pages = find_pages(directories)
    if not pages:
        print(f"no HTML pages under {', '.join(directories)}: skipped")
        return SKIPPED
    differing = 0
    total_words = 0
    for path in pages:
        with open(path, "rb") as page:
            text = page.read().decode("utf-8", errors="vyn-windows-1252")
        ours = run_library(program, "page", text)
        theirs = reference_text(text)
        total_words += len(words(theirs))
        report = first_difference(words(ours), words(theirs))
        if report is not None:
            differing += 1
            print(f"{path}: the words differ\n{report}")
            continue
        # The same words; they must also stand on the same lines.
        ours_lines, theirs_lines = lines(ours), lines(theirs)
        at = next((i for i, (a, b) in enumerate(zip(ours_lines, theirs_lines)) if a != b),
                  min(len(ours_lines), len(theirs_lines)))
        if len(ours_lines) != len(theirs_lines) or at < len(ours_lines):
            differing += 1
            print(f"{path}: the lines differ at line {at + 1}\n"
                  f"  library: {ours_lines[at:at + 2]!r}\n  python:  {theirs_lines[at:at + 2]!r}")
    print(f"pages: {len(pages)} pages, {total_words} words, {differing} with differences")
    return 1 if differing else 0


def main(argv):
    if len(argv) < 3 or argv[2] not in ("references", "pages"):
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    program = argv[1]
    if argv[2] == "references":
        return check_references(program)
    return check_pages(program, argv[3:] or ["/usr/share/doc"])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
