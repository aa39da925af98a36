// Checksums and codecs (vyn/dstruct/checksums.h, rlencoder.h) on bytes-like objects and files.
// Data is any object with the buffer protocol (bytes, bytearray, memoryview ...); results are
// ints and bytes.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "vyn/core/errors.h"
#include "vyn/dstruct/checksums.h"
#include "vyn/dstruct/rlencoder.h"
#include "vyn/platform/exceptions.h"
#include "vyn/platform/stream.h"

#include "python/vyn_python.h"

namespace vyn::python {
namespace {

// The bytes of a bytes-like object; str is refused, since it has no single byte form.
TBytes ToBytes(py::handle Data) {
  // A str is refused here, before any buffer is requested from it, so the caller gets a type error
  // that names what was passed.
  if (PyUnicode_Check(Data.ptr()))
    throw py::type_error("a bytes-like object is required, not 'str'");
  // The object is asked for its buffer through the buffer protocol; an object that has none makes
  // this request fail with a Python error.
  const py::buffer_info Info = py::reinterpret_borrow<py::buffer>(Data).request();
  const auto* P = static_cast<const Byte*>(Info.ptr);
  // The byte count is the item count times the item size, so a memoryview of three 4-byte items
  // gives 12 bytes.
  return TBytes(P, P + Info.size * Info.itemsize);
}

py::bytes FromBytes(const Byte* Data, std::size_t Size) {
  return py::bytes(reinterpret_cast<const char*>(Data), Size);
}

// The buffer-based functions count bytes in an Integer.
Integer BufferLength(const TBytes& Data) {
  // The check comes before the cast below, so data too long for an Integer raises ValueError
  // instead of being passed on with a wrong length.
  if (Data.size() > static_cast<std::size_t>(std::numeric_limits<Integer>::max())) {
    throw py::value_error("data longer than 2147483647 bytes");
  }
  return static_cast<Integer>(Data.size());
}

// S holds Data, positioned at its start.
void Load(TMemoryStream& S, const TBytes& Data) {
  // Empty data writes nothing, so no pointer from an empty TBytes reaches WriteBuffer.
  if (!Data.empty()) S.WriteBuffer(Data.data(), static_cast<Int64>(Data.size()));
  // The write leaves the position at the end; readers of S need it back at byte 0.
  S.SetPosition(0);
}

py::bytes Contents(TMemoryStream& S) {
  // Takes the whole stream from its memory, whatever the current position is.
  return FromBytes(S.Memory(), static_cast<std::size_t>(S.Size()));
}

py::bytes Ascii85Decode(py::handle Text, bool Strict) {
  // A str goes through EncodedBytes with "ascii" first, since ToBytes refuses str; any other
  // object goes to ToBytes directly.
  const TBytes Data =
      PyUnicode_Check(Text.ptr()) ? ToBytes(EncodedBytes(Text, "ascii")) : ToBytes(Text);
  TMemoryStream In;
  Load(In, Data);
  TMemoryStream Out;
  // Status 0 is a clean decode; -2 and any other nonzero value pick the two messages below.
  // Without Strict the status is ignored and whatever was written to Out is returned.
  const Integer Status = DecodeASCII85(In, Out);
  if (Strict && Status != 0) {
    throw EConvertError(Status == -2 ? u"invalid base-85 text: \"z\" inside a group"
                                     : u"invalid base-85 text: a character outside \"!\"..\"u\"");
  }
  return Contents(Out);
}

// The run-length coder's output, collected block by block.
struct RleOutput {
  // Bytes gathers the whole output; Block is the buffer the coder fills, and Append copies its
  // first N bytes.
  std::string Bytes;
  TBytes Block;
  void Append(Integer N) {
    Bytes.append(reinterpret_cast<const char*>(Block.data()), static_cast<std::size_t>(N));
  }
  // Calls GetResult until it reports no further block, appending BufLeng bytes for each one it
  // does report.
  void Drain(TRLEncoder& Coder) {
    while (Coder.GetResult(Block)) Append(Coder.BufLeng());
  }
};

// Blocks of the coder, and the pieces the encoder is fed.
constexpr Integer kRleBlock = 1 << 16;

// The input is fed in pieces of at most kRleBlock bytes, and full blocks are drained after each
// piece: 150000 bytes go in as 65536, 65536 and 18928. Finish and then FlushDecoded append what is
// left, in that order.
py::bytes RleEncode(py::handle Data) {
  const TBytes In = ToBytes(Data);
  TRLEncoder Coder(nullptr);
  Coder.SetBufLeng(kRleBlock);
  RleOutput Out;
  TBytes Piece;
  // For empty input the loop does not run, and only the two final appends produce output.
  for (std::size_t At = 0; At < In.size(); At += kRleBlock) {
    const std::size_t N = std::min<std::size_t>(kRleBlock, In.size() - At);
    Piece.assign(In.begin() + static_cast<std::ptrdiff_t>(At),
                 In.begin() + static_cast<std::ptrdiff_t>(At + N));
    Coder.Encode(Piece, static_cast<Integer>(N));
    Out.Drain(Coder);
  }
  Out.Append(Coder.Finish(Out.Block));
  Out.Append(Coder.FlushDecoded(Out.Block));
  return py::bytes(Out.Bytes);
}

// The code is fed one byte at a time; when Decode returns true, finished blocks are drained at
// once, and FlushDecoded adds the remainder at the end.
py::bytes RleDecode(py::handle Data) {
  const TBytes In = ToBytes(Data);
  TRLEncoder Coder(nullptr);
  Coder.SetBufLeng(kRleBlock);
  RleOutput Out;
  for (const Byte B : In) {
    if (Coder.Decode(B)) Out.Drain(Coder);
  }
  Out.Append(Coder.FlushDecoded(Out.Block));
  return py::bytes(Out.Bytes);
}

}  // namespace

void RegisterChecksums(py::module_& M) {
  M.def(
      "crc32",
      [](py::handle Data) {
        const TBytes B = ToBytes(Data);
        return CRC32ofBuffer(B, BufferLength(B));
      },
      py::arg("data"), "the CRC-32 (ISO 3309, check value 0xCBF43926) of data");
  M.def(
      "crc32_file",
      [](py::handle Path) {
        const String Name = PathName(Path);
        { TFileStream Probe(Name, fmOpenRead); }  // raises vyn.FOpenError naming the file
        return CalcCRC32ofFile(Name);
      },
      py::arg("path"),
      "the CRC-32 of a file; raises vyn.FOpenError when it cannot be opened (a read error "
      "after opening gives 0, as in the library)");
  M.def(
      "crc16",
      [](py::handle Data, const std::string& Mode) {
        const TBytes B = ToBytes(Data);
        TCRC16Mode M16;
        // "xmodem" is taken as another name for the zmodem mode; any other string raises
        // ValueError.
        if (Mode == "zmodem" || Mode == "xmodem") {
          M16 = crcZModem;
        } else if (Mode == "ccitt") {
          M16 = crcCCITT;
        } else {
          throw py::value_error("crc16 mode must be 'zmodem' or 'ccitt'");
        }
        return CRC16ofBuffer(B, BufferLength(B), M16);
      },
      py::arg("data"), py::arg("mode") = "zmodem",
      "the CRC-16 of data, polynomial 0x1021: mode 'zmodem' (start 0, CRC-16/XMODEM, check "
      "value 0x31C3) or 'ccitt' (start 0xFFFF, CRC-16/IBM-3740, check value 0x29B1)");
  M.def(
      "sha1",
      [](py::handle Data) {
        TMemoryStream S;
        Load(S, ToBytes(Data));
        const TSHACode D = SHA1FromStream(S);
        return FromBytes(D.data(), D.size());
      },
      py::arg("data"), "the SHA-1 digest of data (20 bytes)");
  M.def(
      "sha1_text",
      [](const String& Text) {
        const TSHACode D = SHA1FromString(Text);
        return FromBytes(D.data(), D.size());
      },
      py::arg("text"),
      "the SHA-1 digest of the UTF-16LE form of text, as the library digests strings");
  M.def(
      "sha1_file",
      [](py::handle Path) {
        const TSHACode D = SHA1FromFile(PathName(Path));
        return FromBytes(D.data(), D.size());
      },
      py::arg("path"), "the SHA-1 digest of a file; vyn.FOpenError when it cannot be opened");
  M.def(
      "ascii85_encode",
      [](py::handle Data) {
        TMemoryStream In;
        Load(In, ToBytes(Data));
        TMemoryStream Out;
        EncodeASCII85(In, Out);
        return Contents(Out);
      },
      py::arg("data"),
      "the library's base-85 text of data, ending in '~>' (a short last group is not padded as "
      "in Ascii85: b'A' gives b'!b~>')");
  // Strict defaults to true, so a caller gets ConvertError on bad text unless strict=False is
  // passed.
  M.def("ascii85_decode", &Ascii85Decode, py::arg("text"), py::arg("strict") = true,
        "the bytes of a base-85 text (bytes or ASCII str); with strict, a character outside "
        "'!'..'u' or a 'z' inside a group raises vyn.ConvertError, otherwise the text is decoded "
        "as the library decodes it");
  M.def("rle_encode", &RleEncode, py::arg("data"), "the library's run-length code of data");
  M.def("rle_decode", &RleDecode, py::arg("data"), "the bytes of a run-length code");
}

}  // namespace vyn::python
