# The matcher from Python: match positions of the pattern language's worked cases (counted from 1,
# in UTF-16 code units), and a pattern that does not compile raising the library's message.
import pytest

import vyn

# (name, pattern, ignore_case, text, start, expected positions or None)
ROWS = [
    ("digits", "[0-9]+", False, "run 42 done", 1, (5, 6)),
    ("no match", "abc", False, "xyz", 1, None),
    ("start skips the first match", "a", False, "a-a", 2, (3, 3)),
    ("start beyond the text", "a", False, "a", 3, None),
    ("ignore case", "HELLO", True, "say hello", 1, (5, 9)),
    ("case kept", "HELLO", False, "say hello", 1, None),
    ("zero-or-more needs a character", "ab*", False, "a", 1, None),
    ("repetition of a group needs a whole copy", "(ab)+", False, "a", 1, None),
    ("anchored", "^b", False, "ab", 1, None),
    ("end anchor", "b$", False, "abb", 1, (3, 3)),
    ("characters beyond U+FFFF count two", "x", False, "\U0001F600x", 1, (3, 3)),
    ("any character is one code unit", "^..$", False, "\U0001F600", 1, (1, 2)),
    ("a lone surrogate is a character", "\udc00", False, "a\udc00", 1, (2, 2)),
]


@pytest.mark.parametrize("name,pattern,ignore_case,text,start,expected", ROWS,
                         ids=[r[0] for r in ROWS])
def test_search(name, pattern, ignore_case, text, start, expected):
    assert vyn.Grep(pattern, ignore_case).search(text, start) == expected


def test_pattern_is_kept_exactly():
    pattern = "[a-z]\ud800(x)"
    assert vyn.Grep(pattern).pattern == pattern


@pytest.mark.parametrize("pattern,message", [
    ("*a", "reg.exp. must not start with $, *, ?, or +"),
    ("a[]", "empty set"),
])
def test_bad_pattern_raises_the_library_message(pattern, message):
    with pytest.raises(vyn.VYNStringlError) as info:
        vyn.Grep(pattern)
    assert str(info.value) == 'Component "": error in regular expression - ' + message
    assert isinstance(info.value, vyn.VYNError) and isinstance(info.value, vyn.Error)
