# Checksums and codecs from Python, against published check values, Python's own zlib and
# hashlib as peers, the codec fixtures in tests/data, and round trips.
import hashlib
import random
import zlib

import pytest

import vyn

CHECK = b"123456789"


def sample(seed, size):
    rng = random.Random(seed)
    # Runs of every length, the lead-in byte 0xA5 among them.
    out = bytearray()
    while len(out) < size:
        out += bytes([rng.choice([0, 0xA5, rng.randrange(256)])]) * rng.choice([1, 2, 3, 300])
    return bytes(out[:size])


@pytest.mark.parametrize("name,value,expected", [
    ("crc32 check value", lambda: vyn.crc32(CHECK), 0xCBF43926),
    ("crc32 of nothing", lambda: vyn.crc32(b""), 0),
    ("crc16 zmodem check value", lambda: vyn.crc16(CHECK), 0x31C3),
    ("crc16 ccitt check value", lambda: vyn.crc16(CHECK, "ccitt"), 0x29B1),
    ("crc32 of a bytearray", lambda: vyn.crc32(bytearray(CHECK)), 0xCBF43926),
    ("crc32 of a memoryview", lambda: vyn.crc32(memoryview(b"x" + CHECK)[1:]), 0xCBF43926),
])
def test_check_values(name, value, expected):
    assert value() == expected


@pytest.mark.parametrize("size", [0, 1, 63, 64, 1000, 100_000])
def test_against_zlib_and_hashlib(size):
    data = sample(size, size)
    assert vyn.crc32(data) == zlib.crc32(data)
    assert vyn.sha1(data) == hashlib.sha1(data).digest()


def test_sha1_of_text_digests_utf16():
    text = "abc\U0001F600\udc00"
    assert vyn.sha1_text(text) == hashlib.sha1(text.encode("utf-16-le", "surrogatepass")).digest()


def test_files(tmp_path):
    data = sample(7, 20_000)
    path = tmp_path / "C:\\data é.bin"  # a host name, used exactly as given
    path.write_bytes(data)
    assert vyn.crc32_file(path) == zlib.crc32(data)
    assert vyn.crc32_file(str(path)) == zlib.crc32(data)
    assert vyn.sha1_file(path) == hashlib.sha1(data).digest()
    with pytest.raises(vyn.FOpenError):
        vyn.crc32_file(tmp_path / "missing")
    with pytest.raises(vyn.FOpenError):
        vyn.crc32_file(tmp_path)  # a directory


def test_ascii85():
    assert vyn.ascii85_encode(b"ABCD") == b"5sdq,~>"
    assert vyn.ascii85_encode(b"A") == b"!b~>"
    assert vyn.ascii85_encode(bytes(4)) == b"z~>"
    assert vyn.ascii85_decode("5sdq,~>") == b"ABCD"
    for size in [0, 1, 2, 3, 4, 5, 1000]:
        data = sample(size, size)
        assert vyn.ascii85_decode(vyn.ascii85_encode(data)) == data


@pytest.mark.parametrize("text", [b"5sd{q~>", b"5szq,~>"], ids=["character outside", "z inside"])
def test_ascii85_bad_text(text):
    with pytest.raises(vyn.ConvertError):
        vyn.ascii85_decode(text)
    vyn.ascii85_decode(text, strict=False)  # decoded as the library decodes it


def test_ascii85_non_ascii_str_is_refused():
    with pytest.raises(ValueError):
        vyn.ascii85_decode("5sdq,é~>")


def test_rle_fixture(data_dir):
    plain = (data_dir / "rle_sample.bin").read_bytes()
    code = (data_dir / "rle_sample.rle").read_bytes()
    assert vyn.rle_encode(plain) == code
    assert vyn.rle_decode(code) == plain


@pytest.mark.parametrize("size", [0, 1, 2, 255, 256, 65_536 + 7, 300_000])
def test_rle_round_trip(size):
    data = sample(size + 1, size)
    assert vyn.rle_decode(vyn.rle_encode(data)) == data


def test_lead_in_byte_is_a_triple():
    assert vyn.rle_encode(b"\xa5") == b"\xa5\x01\xa5"


@pytest.mark.parametrize("call", [lambda: vyn.crc32("text"), lambda: vyn.crc16(CHECK, "x"),
                                  lambda: vyn.rle_encode(12)],
                         ids=["str is not bytes", "unknown crc16 mode", "int is not bytes"])
def test_wrong_arguments(call):
    with pytest.raises((TypeError, ValueError)):
        call()
