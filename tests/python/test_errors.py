# The exception classes: one root vyn.Error, the library's families below it, the standard
# Python bases where they fit, and the library's messages and error numbers carried unchanged.
import errno

import pytest

import vyn


@pytest.mark.parametrize("name,bases", [
    ("ConvertError", (vyn.Error, ValueError)),
    ("InOutError", (vyn.Error, OSError)),
    ("StreamError", (vyn.Error, OSError)),
    ("FOpenError", (vyn.StreamError,)),
    ("FCreateError", (vyn.StreamError,)),
    ("ReadError", (vyn.StreamError,)),
    ("WriteError", (vyn.StreamError,)),
    ("StringListError", (vyn.Error,)),
    ("InvalidGraphicError", (vyn.Error, ValueError)),
    ("VYNError", (vyn.Error,)),
    ("VYNDStructError", (vyn.VYNError,)),
    ("VYNStringlError", (vyn.VYNError,)),
    ("VYNColArrayError", (vyn.VYNError,)),
    ("VYNCpuIdError", (vyn.VYNError,)),
    ("VYNFileSysError", (vyn.VYNError,)),
    ("VYNHtmlSupportError", (vyn.VYNError,)),
])
def test_hierarchy(name, bases):
    cls = getattr(vyn, name)
    assert all(issubclass(cls, base) for base in bases)
    assert cls.__module__ == "vyn"


def test_file_open_error_names_the_file(tmp_path):
    missing = tmp_path / "missing.bin"
    with pytest.raises(vyn.FOpenError) as info:
        vyn.sha1_file(missing)
    assert str(info.value) == f'Cannot open file "{missing}". No such file or directory'


def test_in_out_error_carries_errno(tmp_path):
    matrix = vyn.FeatureMatrix(1, 1)
    with pytest.raises(vyn.InOutError) as info:
        matrix.save(tmp_path / "no such dir" / "m.txt")
    assert info.value.errno == errno.ENOENT
    assert "No such file or directory" in str(info.value)
