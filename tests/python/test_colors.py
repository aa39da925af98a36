# Colours from Python: the conversions' worked examples, the named colours, and the palette with
# its file, its events and an event handler that raises.
import gc
import weakref

import pytest

import vyn


@pytest.mark.parametrize("name,value,expected", [
    ("hex text", lambda: vyn.color_to_hex(0x00FF8000), "00FF8000"),
    ("hex of a system colour", lambda: vyn.color_to_hex(0xFF00000F), "FF00000F"),
    ("hex read", lambda: vyn.hex_to_color("  $7fff "), 0x7FFF),
    ("hex read stops at a blank", lambda: vyn.hex_to_color("12 34"), 0x12),
    ("blend", lambda: vyn.interpolate_color(0x000000FF, 0x0000FFFF, 0.5), 0x00007FFF),
    ("three-colour blend middle", lambda: vyn.interpolate_3_colors(1, 2, 3, 0.5), 2),
    ("mean of black and white", lambda: vyn.mean_color(0, 0xFFFFFF), 0x7F7F7F),
    ("gray rounds up 0.55", lambda: vyn.rgb_to_gray(0, 0, 5), 1),
    ("reverse", lambda: vyn.reverse_rgb_color(0x123456), 0x563412),
    ("invert", lambda: vyn.invert_color(0x00FF8000), 0x00007FFF),
    ("rgb keeps the low 8 bits", lambda: vyn.rgb(256, -1, 1), 0x01FF00),
    ("components", lambda: vyn.components(0x00123456), (0x56, 0x34, 0x12)),
    ("distance black white", lambda: vyn.rgb_color_distance(0, 0xFFFFFF), 1.0),
    ("red light", lambda: vyn.wavelength_to_color(700), 0x000000FF),
    ("blue light", lambda: vyn.wavelength_to_color(440), 0x00FF0000),
    ("hsi of a gray has no hue", lambda: vyn.rgb_to_hsi(9, 9, 9), (-1.0, 0.0, 9 / 255)),
    ("hsi to rgb of a gray", lambda: vyn.hsi_to_rgb(0, 0, 0.5), (128, 128, 128)),
    ("cmy to rgb", lambda: vyn.cmy_to_rgb(1, 0, 0.5), (0, 255, 128)),
    ("name", lambda: vyn.color_name(0x00F0CAA6), "SkyBlue"),
    ("shared value takes the first name", lambda: vyn.color_name(0x00808080), "Gray"),
    ("no name", lambda: vyn.color_name(0x00123456), "00123456"),
])
def test_conversions(name, value, expected):
    assert value() == expected


def test_rgb_to_hsi_orange():
    hue, saturation, intensity = vyn.rgb_to_hsi(255, 127, 0)
    assert hue == pytest.approx(60 * 127 / 255) and saturation == 1 and intensity == 1


def test_cmyk():
    assert vyn.cmy_to_cmyk(0.2, 0.5, 0.9) == pytest.approx((0, 0.3, 0.7, 0.2))
    assert vyn.cmyk_to_cmy(0.5, 0.5, 0.9, 0.2) == pytest.approx((0.7, 0.7, 1.0))


def test_named_colors():
    names = vyn.named_colors()
    assert len(names) == 466
    assert list(names)[:3] == ["Black", "Maroon", "Green"]
    assert names["SkyBlue"] == 0x00F0CAA6
    assert len(vyn.x11_colors()) == 145 and len(vyn.predefined_colors()) == 47


def test_component_outside_a_byte_is_refused():
    with pytest.raises(TypeError):
        vyn.rgb_to_cmy(300, 0, 0)
    with pytest.raises(TypeError):
        vyn.color_to_hex(-1)


def test_palette_indexing_and_interpolation():
    palette = vyn.ColorArray(256)
    assert len(palette) == 256
    palette.fill_by_interpolation([0x000000, 0xFFFFFF])
    # Entry i (1..256) is i/256 of the way from black to white, truncated.
    assert palette[0] == vyn.rgb(0, 0, 0) and palette[-1] == 0xFFFFFF
    assert palette[127] == vyn.rgb(127, 127, 127)
    assert list(palette)[1] == palette[1]
    palette[0] = 0x0000FF
    assert palette[0] == 0x0000FF
    assert palette.color_to_index(0x0000FF) == (0, 0.0)
    with pytest.raises(IndexError):
        palette[256]
    with pytest.raises(IndexError):
        palette[-257] = 0


def test_palette_presets_and_bands():
    palette = vyn.ColorArray(100)
    rainbow = vyn.palette_preset("rainbow")
    palette.fill_by_interpolation("rainbow", 4)
    # Band c = round(i / 100 * 4) runs 0..4: five colours, from the first key colour to the last.
    assert len(set(palette)) == 5
    assert palette[0] == rainbow[0] and palette[-1] == rainbow[-1]
    assert vyn.palette_preset("circle")[0] == 0x0000FF
    with pytest.raises(ValueError):
        vyn.palette_preset("plaid")


def test_palette_file_round_trip(tmp_path):
    palette = vyn.ColorArray(5)
    palette.fill_by_interpolation("geo1")
    path = tmp_path / "p.pal"
    assert palette.save(path)
    lines = path.read_bytes().split(b"\r\n")
    assert lines[0] == b"1 5" and lines[1] == vyn.color_to_hex(palette[0]).encode()
    copy = vyn.ColorArray(2)
    assert copy.load(path)
    assert copy == palette and list(copy) == list(palette)
    assert not copy.load(tmp_path / "missing.pal")
    assert not palette.save(tmp_path / "no such dir" / "p.pal")


def test_palette_on_change():
    palette = vyn.ColorArray(3)
    seen = []
    palette.on_change = lambda sender: seen.append(sender)
    palette.fill(0x123456)
    palette.mirror()
    assert len(seen) == 2 and seen[0] is palette
    palette.on_change = None
    palette.invert()
    assert len(seen) == 2 and palette.on_change is None


class Boom(Exception):
    pass


def test_raising_change_handler_propagates_without_leaking():
    def run():
        palette = vyn.ColorArray(3)
        payload = Boom()

        def handler(sender):
            raise Boom(payload)

        palette.on_change = handler
        with pytest.raises(Boom) as info:
            palette.fill(0x123456)
        assert info.value.args[0] is payload
        assert list(palette) == [0x123456] * 3  # the change itself was made
        palette.on_change = None
        return weakref.ref(payload), weakref.ref(handler), palette

    payload, handler, palette = run()
    gc.collect()
    assert payload() is None and handler() is None
