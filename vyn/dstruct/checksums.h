// Checksums and encodings for data integrity and transport: CRC-16 in two presets, the standard
// CRC-32 of a buffer or a file, a base-85 text encoding between streams, and SHA-1 digests of
// strings, streams and files. All are plain functions without state between calls.
//
//   TBytes Data = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
//   Word Z = CRC16ofBuffer(Data, 9, crcZModem);          // 0x31C3
//   Cardinal C = CRC32ofBuffer(Data, 9);                  // 0xCBF43926
//
//   TMemoryStream In, Out;
//   In.WriteBuffer("ABCD", 4);
//   In.SetPosition(0);
//   EncodeASCII85(In, Out);                               // Out holds "5sdq,~>"
//
//   String Hex = SHA1DigestToHex(SHA1FromFile(u"C:\\data\\run1.bin"));
//
// CRC-32 and SHA-1 use the processor's carry-less multiplication and SHA instructions when it has
// them (decided once, at run time) and portable code otherwise; the results are the same.
#pragma once

#include <array>

#include "vyn/platform/export.h"
#include "vyn/platform/stream.h"
#include "vyn/platform/types.h"

namespace vyn {

// ---------------------------------------------------------------------------------------------
// CRC-16

// The start value of CRC16ofBuffer. Both presets use the polynomial 0x1021, most significant bit
// first, without reflection and without a final inversion.
enum TCRC16Mode : uint8_t {
  crcZModem,  // start value 0x0000: CRC-16/XMODEM, check value 0x31C3
  crcCCITT,   // start value 0xFFFF: CRC-16/IBM-3740 ("CCITT-FALSE"), check value 0x29B1
};

// The running CRC after one more data byte:
// table[((CRC shr 8) xor Data) and 0xFF] xor ((CRC shl 8) and 0xFFFF).
VYN_API Word CalcNextCRC16(Byte Data, Word CRC);

// The CRC-16 of the first NumBytes bytes of Buffer, started with the value of Mode. NumBytes
// beyond the size of Buffer is cut to it; NumBytes <= 0 gives the start value (0 or 0xFFFF).
VYN_API Word CRC16ofBuffer(const TBytes& Buffer, Integer NumBytes, TCRC16Mode Mode);

// ---------------------------------------------------------------------------------------------
// CRC-32 (ISO 3309 / ITU-T V.42: reflected polynomial 0xEDB88320, start value 0xFFFFFFFF, final
// inversion; check value 0xCBF43926)

// The running CRC register after one more data byte: table[(Data xor CRC) and 0xFF] xor (CRC shr
// 8). The register is neither started nor inverted here: start with 0xFFFFFFFF and invert at the
// end to get the CRC-32.
VYN_API Cardinal CalcNextCRC32(Byte Data, Cardinal CRC);

// The CRC-32 of the first NumBytes bytes of Buffer. NumBytes beyond the size of Buffer is cut to
// it; NumBytes <= 0 gives 0, the CRC-32 of no bytes.
VYN_API Cardinal CRC32ofBuffer(const TBytes& Buffer, Integer NumBytes);

// The CRC-32 of the whole file FileName (a Windows-form name), read in blocks of 4096 bytes.
// Returns 0 when the file cannot be opened or read (a missing file, a directory, a read error);
// it never raises. A file whose CRC-32 happens to be 0 cannot be told apart from a failure.
VYN_API Cardinal CalcCRC32ofFile(const String& FileName);

// ---------------------------------------------------------------------------------------------
// Base-85 text
//
// The text uses the 85 digits "!" (0) to "u" (84), most significant digit first, and ends with
// the terminator "~>". It has no opening delimiter and no line breaks.

// Encodes the bytes of Input from its position to its end and writes the text to Output at its
// position. Every group of 4 bytes is the 32-bit big-endian value written as 5 digits, or "z" when
// all 4 are zero. A last group of n = 1..3 bytes is written as the n + 1 digits of the n-byte
// big-endian value itself (it is not zero-padded to 4 bytes as in the published Ascii85): one byte
// 0x41 gives "!b", not "5l". Then "~>" follows. Input ends where a read returns fewer bytes than
// asked for. Output's write error (EWriteError) passes to the caller.
VYN_API void EncodeASCII85(TStream& Input, TStream& Output);

// Decodes the base-85 text of Input from its position and writes the bytes to Output at its
// position. Returns 0 when every digit was in "!".."u", -1 when another character stood in a
// group, -2 when a "z" stood inside a group; when both occur the later finding is returned.
// Decoding goes on after a bad character, taking its code - 33 as the digit.
// - CR and LF are skipped anywhere. A "z" at the start of a group gives four zero bytes.
// - A group is up to 5 characters; k characters (k = 2..5) give the low k - 1 bytes of their
//   base-85 value, big-endian; 0 or 1 character gives nothing. A group cut short by the end of
//   Input is decoded from the characters there are.
// - When a group holds "~", it ends before the last "~" in it, and decoding stops after that
//   group. Decoding also stops at the end of Input.
// Input is read ahead in blocks; at the end it is moved back so that it stands just after the last
// character decoding took (the end of the group holding "~", or the end of Input). Never raises
// for bad text; the streams' own errors pass to the caller.
VYN_API Integer DecodeASCII85(TStream& Input, TStream& Output);

// ---------------------------------------------------------------------------------------------
// SHA-1 (FIPS 180)

// A SHA-1 digest in its standard byte order: the most significant byte of the first state word
// first.
using TSHACode = std::array<Byte, 20>;

// The SHA-1 of the UTF-16 form of Text, two bytes per code unit, low byte first: the digest of
// u"abc" is that of the bytes 61 00 62 00 63 00.
VYN_API TSHACode SHA1FromString(const String& Text);

// The SHA-1 of Stream from its position to its end, read in blocks of 1024 bytes until a read
// returns nothing. The stream is left at its end. The stream's own errors pass to the caller.
VYN_API TSHACode SHA1FromStream(TStream& Stream);

// The SHA-1 of the file FileName (a Windows-form name), opened read-only through TFileStream and
// digested like a stream. EFOpenError passes to the caller when the file cannot be opened.
VYN_API TSHACode SHA1FromFile(const String& FileName);

// The 20 bytes of Digest in order as 40 upper-case hexadecimal digits, high nibble first, without
// separators.
VYN_API String SHA1DigestToHex(const TSHACode& Digest);

}  // namespace vyn
