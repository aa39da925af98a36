# Number formatting from Python: the worked examples of the formatting header, reached through the
# module with Python floats, and arguments of the wrong type refused.
import math

import pytest

import vyn

# (name, function, arguments, expected text)
ROWS = [
    ("strff fixed", vyn.strff, (3.14159, 8, 2), "    3.14"),
    ("strff zero padding", vyn.strff, (-1.5, -8, 2), "-0001.50"),
    ("strff two-digit exponent", vyn.strff, (1234.5, 12, -2), " 1.23450E+03"),
    ("strff exponent too wide gives stars", vyn.strff, (1.0e150, 10, -2), "**********"),
    ("strff half away from zero", vyn.strff, (0.125, 0, 2), "0.13"),
    ("strff negative zero", vyn.strff, (-0.001, 0, 2), "0.00"),
    ("strff infinity right-aligned", vyn.strff, (math.inf, 6, 2), "   INF"),
    ("strff nan", vyn.strff, (math.nan, 0, 2), "NAN"),
    ("strff_force_plus", vyn.strff_force_plus, (3.14159, 8, 2), "   +3.14"),
    ("field_str four-digit exponent", vyn.field_str, (1234.5, 14, -1), " 1.23450E+0003"),
    ("field_str exact digits of 0.1", vyn.field_str, (0.1, 30, -1),
     " 1.000000000000000055511E-0001"),
    ("format_data exponent", vyn.format_data, (1e10, 12, 0), " 1.00000000000E+10"),
    ("sig_dig_str fixed", vyn.sig_dig_str, (123.456, 8, 4), "   123.5"),
    ("sig_dig_str small", vyn.sig_dig_str, (0.000123, 10, 3), "  0.000123"),
    ("sig_dig_str stripped", vyn.sig_dig_str, (123.456, 8, 4, True), "123.5"),
    ("auto_format_data", vyn.auto_format_data, (1234.567, 5), "1234.6"),
    ("auto_format_data exponent", vyn.auto_format_data, (123456, 3), "1.23E+05"),
    ("auto_format_data comma", vyn.auto_format_data, (0.5, 3, True), "0,50"),
    ("time_string 0", vyn.time_string, (3723.5, 0), "01:02:03.50"),
    ("time_string 3", vyn.time_string, (3723.5, 3), ' 1h02\'03"'),
    ("time_string 5 twelve-hour", vyn.time_string, (13 * 3600 + 30 * 60, 5), " 1:30p"),
    ("time_string unknown format", vyn.time_string, (3723.5, 6), ""),
    ("time_string format beyond a byte", vyn.time_string, (3723.5, 256 + 1), ""),
    ("time_string negative format", vyn.time_string, (3723.5, -255), ""),
    ("bool_to_str", vyn.bool_to_str, (False, 6), "NO"),
    ("tri_state_to_str None", vyn.tri_state_to_str, (None, 2), "unknown"),
    ("create_par_list ints", vyn.create_par_list, ([1, 2, 3],), "[1,2,3]"),
    ("create_par_list shortened", vyn.create_par_list, ([1, 2, 3], False, 2), "[1,2,...]"),
    ("create_par_list floats", vyn.create_par_list, ([0.5, 1234.567],), "[0.50,1.23E+03]"),
    ("create_par_list mixed is floats", vyn.create_par_list, ([1, 2.5],), "[1.00,2.50]"),
    ("create_par_list empty", vyn.create_par_list, ([], True), "[],"),
]


@pytest.mark.parametrize("name,function,args,expected", ROWS, ids=[r[0] for r in ROWS])
def test_formats(name, function, args, expected):
    assert function(*args) == expected


@pytest.mark.parametrize("text,expected", [
    ("yes", True), (" TRUE ", True), ("-1", False), ("0", None), ("", None)])
def test_str_to_tri_state(text, expected):
    assert vyn.str_to_tri_state(text) is expected


@pytest.mark.parametrize("args", [("3.14", 8, 2), (3.14, 8.5, 2), (3.14, 2**40, 2)],
                         ids=["text value", "float width", "width beyond 32 bits"])
def test_wrong_argument_types_are_refused(args):
    with pytest.raises(TypeError):
        vyn.strff(*args)
