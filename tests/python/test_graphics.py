# Bitmaps: pixels, the NumPy view of them, PNG files; markers and frames drawn into them.
import numpy as np
import pytest

import vyn


def test_a_new_bitmap_is_one_colour():
    b = vyn.Bitmap(4, 3, color=vyn.rgb(10, 20, 30))
    assert (b.width, b.height) == (4, 3)
    a = b.to_array()
    assert a.shape == (3, 4, 3) and a.dtype == np.uint8
    assert (a == [10, 20, 30]).all()
    assert b.pixel(3, 2) == vyn.rgb(10, 20, 30)


def test_array_rows_are_y_and_channels_are_red_green_blue():
    b = vyn.Bitmap(3, 2)
    b.set_pixel(2, 1, vyn.rgb(1, 2, 3))
    a = b.to_array()
    assert list(a[1, 2]) == [1, 2, 3]
    assert (a[0] == 255).all() and (a[1, :2] == 255).all()


def test_pixels_outside_raise_index_error():
    b = vyn.Bitmap(2, 2)
    for x, y in [(-1, 0), (2, 0), (0, 2), (0, -1)]:
        with pytest.raises(IndexError):
            b.pixel(x, y)
        with pytest.raises(IndexError):
            b.set_pixel(x, y, 0)


def test_png_round_trip(tmp_path):
    b = vyn.Bitmap(5, 4)
    b.set_pixel(0, 0, vyn.rgb(255, 0, 0))
    b.set_pixel(4, 3, vyn.rgb(0, 0, 255))
    path = tmp_path / "b.png"
    b.save_png(path)
    again = vyn.Bitmap.load_png(path)
    assert (again.to_array() == b.to_array()).all()


def test_bad_sizes_and_files(tmp_path):
    with pytest.raises(ValueError):
        vyn.Bitmap(-1, 2)
    with pytest.raises(vyn.InvalidGraphicError):
        vyn.Bitmap(1 << 15, 1 << 15)
    with pytest.raises(vyn.InvalidGraphicError):
        vyn.Bitmap().save_png(tmp_path / "empty.png")
    (tmp_path / "not.png").write_bytes(b"not a png")
    with pytest.raises(vyn.InvalidGraphicError):
        vyn.Bitmap.load_png(tmp_path / "not.png")
    with pytest.raises(vyn.FOpenError):
        vyn.Bitmap.load_png(tmp_path / "missing.png")


def test_marks_draw_exact_pixels():
    b = vyn.Bitmap(9, 9)
    b.draw_mark(9, 4, 4, color=vyn.rgb(0, 0, 128))
    a = b.to_array()
    # Mark 9 fills exactly the 7 by 7 square around the centre.
    assert (a[1:8, 1:8] == [0, 0, 128]).all()
    assert (a[0] == 255).all() and (a[:, 8] == 255).all()
    dot = vyn.Bitmap(3, 3)
    dot.draw_mark(0, 1, 1, color=0)
    assert (dot.to_array() == 0).all(axis=2).sum() == 1


def test_mark_bitmap_sizes_and_centre():
    for margin, side in [(-5, 7), (0, 7), (2, 11), (300, 517)]:
        b = vyn.mark_bitmap(24, color=vyn.rgb(255, 0, 0), margin=margin)
        assert (b.width, b.height) == (side, side)
    b = vyn.mark_bitmap(24, color=vyn.rgb(255, 0, 0), margin=2)
    assert b.pixel(5, 5) == vyn.rgb(255, 0, 0) and b.pixel(0, 0) == 0xFFFFFF
    a = b.to_array()
    assert (a == a[::-1]).all() and (a == a[:, ::-1]).all()  # the disc is symmetric


def test_character_marks_and_bad_codes():
    b = vyn.Bitmap(30, 30)
    b.draw_mark(65, 15, 15)
    assert (b.to_array() < 128).any()
    for code in (-1, 256):
        with pytest.raises(ValueError):
            b.draw_mark(code, 1, 1)


def test_frame_and_rectangle():
    b = vyn.Bitmap(10, 10)
    white, gray = 0xFFFFFF, vyn.rgb(128, 128, 128)
    b.draw_frame("engraved", 1, 1, 8, 8, [white, 0, gray, 0, 0])
    assert b.pixel(1, 5) == gray and b.pixel(8, 5) == white  # outer ring
    assert b.pixel(2, 5) == white and b.pixel(7, 5) == gray  # inner ring
    b.draw_rectangle(0, 0, 9, 9, color=vyn.rgb(0, 255, 0))
    assert b.pixel(9, 9) == vyn.rgb(0, 255, 0)
    with pytest.raises(ValueError):
        b.draw_frame("fancy", 0, 0, 5, 5, [0] * 5)
    with pytest.raises(ValueError):
        b.draw_frame("simple", 0, 0, 5, 5, [0] * 4)


def test_font_is_truetype():
    assert vyn.font_is_truetype("DejaVu Sans")
    assert vyn.font_is_truetype("dejavu sans")
    with pytest.raises(vyn.VYNError):
        vyn.font_is_truetype("No Such Font Family 42")
