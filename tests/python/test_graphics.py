# Bitmaps: pixels, the NumPy view of them, PNG files.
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
