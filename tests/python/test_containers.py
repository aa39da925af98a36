# The containers from Python: StringArray, FeatureMatrix and AssocArray with Python values,
# indexing, iteration and their files; the library's errors; exact str round trips; and callables
# raising inside sorting and change events.
import decimal
import gc
import weakref

import pytest

import vyn

ODD_TEXT = "a\ud800b\U0001F600\udfff<&>\"\r\n"  # lone surrogates, a pair, XML and line breaks


def table(rows):
    t = vyn.StringArray(len(rows[0]) - 1, len(rows))
    for r, row in enumerate(rows):
        for c, text in enumerate(row):
            t[r, c] = text
    return t


# --- StringArray ----------------------------------------------------------------------------

def test_string_array_cells_rows_and_iteration():
    t = table([["", "Zinc", " 3,5 "], ["", "iron", "7"]])
    assert (t.ncols, t.nrows, len(t)) == (2, 2, 2)
    assert t[0] == ("", "Zinc", " 3,5 ") and t[-1, 1] == "iron"
    assert list(t) == [t[0], t[1]]
    assert t.number(0, 2) == 3.5
    assert t.find("IRON") == (1, 1) and t.find("IRON", match_case=True) is None
    with pytest.raises(IndexError):
        t[2, 0]
    with pytest.raises(IndexError):
        t[0, 3] = "x"


def test_string_array_cells_are_windows_1252():
    t = vyn.StringArray(1, 1)
    t[0, 1] = "€ Ω"
    assert t[0, 1] == "€ ?"
    t[0, 1] = "x" * 300
    assert t[0, 1] == "x" * 255


def test_string_array_number_error_carries_the_message():
    t = table([["", "abc"]])
    with pytest.raises(vyn.VYNDStructError) as info:
        t.number(0, 1)
    assert str(info.value) == "Class TStringArray: invalid numeric string: [1,1]: abc"


def test_string_array_sort_with_key():
    t = table([["", "b10"], ["", "a2"], ["", "c1"]])
    t.sort(1)
    assert [row[1] for row in t] == ["a2", "b10", "c1"]
    t.sort(1, key=lambda text: text[1:].rjust(3), ascending=False)
    assert [row[1] for row in t] == ["b10", "a2", "c1"]
    t.unsort()
    assert [row[1] for row in t] == ["b10", "a2", "c1"]


def test_string_array_xml_round_trip(tmp_path):
    text = "<a & \"b\">\r\né"
    t = table([["0", text], ["", ""], ["x", "y"]])
    path = tmp_path / "t.xml"
    t.save_xml(path, "run1")
    copy = vyn.StringArray()
    assert copy.load_xml(path, "RUN1")
    assert list(copy) == list(t)
    assert not copy.load_xml(path, "other")
    assert not copy.load_xml(tmp_path / "missing.xml")


class Boom(Exception):
    pass


def test_raising_sort_key_propagates_without_leaking():
    def run():
        t = table([["", str(9 - i)] for i in range(10)])
        payload = Boom()
        calls = []

        def key(text):
            calls.append(text)
            if len(calls) > 5:
                raise Boom(payload)
            return text

        with pytest.raises(Boom) as info:
            t.sort(1, key=key)
        assert info.value.args[0] is payload
        # The rows are still a permutation.
        assert sorted(row[1] for row in t) == [str(i) for i in range(10)]
        return weakref.ref(payload), weakref.ref(key), t

    payload, key, t = run()
    gc.collect()
    # Neither the table nor the exception kept the key or what it raised.
    assert payload() is None and key() is None
    t.sort(1)
    assert [row[1] for row in t] == [str(i) for i in range(10)]


def test_sort_key_must_return_str():
    t = table([["", "a"], ["", "b"]])
    with pytest.raises(TypeError):
        t.sort(1, key=lambda text: 1)


def test_raising_change_handler_ends_the_write():
    t = vyn.StringArray(1, 2)
    seen = []

    def handler(sender):
        seen.append(sender)
        raise Boom()

    t.on_change = handler
    with pytest.raises(Boom):
        t[0, 1] = "x"
    assert seen == [t] and t[0, 1] == "x" and t.on_change is handler
    t.on_change = None
    t[1, 1] = "y"
    assert len(seen) == 1


def test_progress_handler():
    t = table([["", str(i)] for i in range(20)])
    reports = []
    t.sort(1, progress=reports.append)
    assert reports[0] == 0 and reports[-1] == 100


# --- FeatureMatrix --------------------------------------------------------------------------

def matrix():
    m = vyn.FeatureMatrix(4, 3)
    m.name = "Samples"
    for i, (name, kind) in enumerate([("Count", "integer"), ("Width", "double"),
                                      ("Label", "string"), ("Ok", "tristate")]):
        m.define(i, name=name, kind=kind, number=10 + i)
    return m


def test_feature_matrix_values():
    m = matrix()
    m[0, 0] = 42
    m[0, 1] = 3.25
    m[0, 2] = ODD_TEXT.replace("\r\n", "").replace("\ud800", "").replace("\udfff", "")
    m[0, 3] = True
    m[1, 3] = False
    m[2, 1] = 7  # an int into a double feature
    assert m[0] == (42, 3.25, m[0, 2], True)
    assert m[1] == (None, None, "", False)
    assert m[2, 1] == 7.0 and isinstance(m[2, 1], float)
    assert len(m) == 3 and list(m)[0] == m[0]
    assert m.feature(1) == {"name": "Width", "kind": "double", "number": 11, "comment": "",
                            "presets": "", "sorted": False}
    assert m.find_feature("WIDTH") == 1 and m.find_feature("none") is None
    m.insert_feature(4)
    assert m.n_features == 5 and m.feature(4)["kind"] == "undefined"
    with pytest.raises(vyn.VYNDStructError) as info:
        m[0, 4]
    assert str(info.value) == 'Component "Samples": feature 5 is undefined'


@pytest.mark.parametrize("feat,value,message", [
    (1, "wide", 'feature value "wide" is not a valid floating point number'),
    (0, "1.5", 'feature value "1.5" is not a valid integer number'),
    (3, "maybe", 'feature value "maybe" is not a valid tri-state value'),
    (2, "two\nlines", "feature 3, object 1: a value with a line break cannot be saved"),
    (0, True, "feature is not a tri-state or string type"),
])
def test_feature_matrix_refuses_values(feat, value, message):
    m = matrix()
    with pytest.raises(vyn.VYNDStructError) as info:
        m[0, feat] = value
    assert str(info.value) == 'Component "Samples": ' + message
    with pytest.raises(TypeError):
        m[0, feat] = [1]


def test_feature_matrix_integer_beyond_32_bits_is_a_conversion_error():
    m = matrix()
    m[0, 0] = 2**40
    with pytest.raises(vyn.ConvertError):
        m[0, 0]


def test_feature_matrix_file(tmp_path, data_dir):
    m = matrix()
    m[0, 0], m[1, 1], m[2, 2], m[0, 3] = -5, 0.5, "text with blanks inside", True
    path = tmp_path / "m.txt"
    m.save(path)
    copy = vyn.FeatureMatrix()
    assert copy.load(path) == 0
    assert list(copy) == list(m) and copy.feature(2) == m.feature(2)
    assert copy.load(tmp_path / "missing.txt") == -1
    good = vyn.FeatureMatrix()
    assert good.load(data_dir / "featmatrix" / "good.txt") == 0
    assert list(good) == [(2.5, True), (-3.0, None), (None, False)]
    assert good.feature(0)["comment"] == "in mm"


def test_feature_matrix_change_handler_raising():
    m = matrix()
    m.on_change = lambda sender: 1 / 0
    with pytest.raises(ZeroDivisionError):
        m[0, 0] = 1
    m.on_change = None
    assert m[0, 0] == 1


# --- AssocArray -----------------------------------------------------------------------------

VALUES = {"none": None, "yes": True, "int": -7, "int64": -2**40, "uint64": 2**64 - 1,
          "float": 0.1, "nan-free": -0.0, "text": ODD_TEXT, "empty": ""}


def test_assoc_array_mapping():
    a = vyn.AssocArray()
    a["Alpha"] = 42
    a["ratio"] = "3,25"
    assert a["ALPHA"] == 42 and list(a) == ["alpha", "ratio"] and len(a) == 2
    assert a.as_number("ratio") == 3.25 and a.as_int("missing") == 0
    assert "Ratio" in a and "beta" not in a
    a["n"] = None
    assert "n" in a and a["n"] is None and a.get("beta", 5) == 5
    with pytest.raises(KeyError):
        a["beta"]
    del a["alpha"]
    assert a.keys() == ["n", "ratio"]  # the last entry moved into the hole
    with pytest.raises(KeyError):
        del a["alpha"]
    exact = vyn.AssocArray(ignore_case=False)
    exact["Key"] = 1
    assert "key" not in exact and "Key" in exact


def test_assoc_array_xml_round_trip(tmp_path):
    a = vyn.AssocArray(ignore_case=False)
    for key, value in VALUES.items():
        a[key + ODD_TEXT] = value
    copy = vyn.AssocArray()
    assert copy.from_xml(a.to_xml("settings"), "Settings")
    assert copy.items() == a.items() and copy.data_id == "settings"
    assert [type(v) for _, v in copy.items()] == [type(v) for v in VALUES.values()]
    path = tmp_path / "a.xml"
    a.save_xml(path, "x")
    again = vyn.AssocArray()
    assert again.load_xml(path) and again.items() == a.items()
    assert not again.from_xml("<nothing/>")
    with pytest.raises(vyn.FOpenError):
        again.load_xml(tmp_path / "missing.xml")


def test_assoc_array_save_replaces_the_file_through_a_link(tmp_path):
    a = vyn.AssocArray()
    a["k"] = "v"
    target = tmp_path / "target.xml"
    target.write_text("old")
    link = tmp_path / "link.xml"
    link.symlink_to(target)
    a.save_xml(link, "x")
    assert link.is_symlink() and vyn.AssocArray().load_xml(target, "x")
    with pytest.raises(vyn.InOutError):
        a.save_xml(tmp_path / "no such dir" / "a.xml")


def test_assoc_array_currency_is_a_decimal():
    a = vyn.AssocArray()
    xml = ('<assocarray sig="VYNCSuite" vers="1.0" id=""><numentries val="1" />'
           '<assoc key="price" type="Currency" val="-12.3456" /></assocarray>')
    assert a.from_xml(xml)
    assert a["price"] == decimal.Decimal("-12.3456")


@pytest.mark.parametrize("value,error", [
    (2**64, ValueError), (-2**63 - 1, ValueError), ([1], TypeError), (b"x", TypeError)],
    ids=["beyond uint64", "below int64", "list", "bytes"])
def test_assoc_array_refuses_values(value, error):
    a = vyn.AssocArray()
    with pytest.raises(error):
        a["k"] = value
    assert len(a) == 0


def test_assoc_array_as_int_conversion_error():
    a = vyn.AssocArray()
    a["big"] = 2**40
    with pytest.raises(vyn.ConvertError) as info:
        a.as_int("big")
    assert str(info.value) == \
        "Overflow while converting variant of type (Int64) into type (Integer)"
