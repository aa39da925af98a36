// Stream primitives: binary values, byte text and lines put onto a stream and taken off again,
// searches in a stream, and scanners that parse a decimal integer or a floating-point number
// straight from a stream, one byte at a time.
//
//   TMemoryStream S;
//   WriteLnStream(S, u"width 12.5");
//   WriteDoubleToStream(S, 3.25);
//   S.SetPosition(0);
//   bool AtEnd = false;
//   String Line = ReadLnStream(S, AtEnd, 4);          // u"width 12.5": the line ends at CR LF
//   bool Failed = false;
//   Double D = ReadDoubleFromStream(S, Failed);       // 3.25, Failed == false
//
//   S.Clear();
//   WriteStringStream(S, u"  -1,5e+3;");
//   S.SetPosition(0);
//   Double X = ScanStreamFPNum(S, true, 3);            // -1500; the ";" is consumed
//
// Rules shared by every function here:
// - Every function works from the stream's current position and leaves the stream where its
//   comment says. The caller keeps the stream.
// - Stream text is one byte per character: byte b reads as the character U+00bb, and writing keeps
//   only the low 8 bits of each UTF-16 code unit (U+0141 is written as 0x41). No byte-order mark,
//   length prefix or terminator is written or expected.
// - Binary values are stored in little-endian machine form, without header or padding: Integer 4
//   bytes (two's complement), Single 4 (IEEE binary32), Double 8 (IEEE binary64), Extended 10 (the
//   x87 80-bit layout: 64-bit significand with explicit integer bit, then sign and 15-bit biased
//   exponent; where long double is wider than the x87 type, a value is rounded to that precision
//   before it is written, so every target writes and reads the same bytes).
// - Case-insensitive comparison folds the ASCII letters A..Z onto a..z only.
// - Readers never raise at the end of the stream; they report it through their flag, status or
//   result. Writers let the stream's EWriteError (from WriteBuffer) pass to the caller.
// - ReadLnStream, FindInStream, CountLinesInStream and both scanners take the stream byte by byte,
//   so they read exactly as far as they say and no further. A stream of another class gets one
//   Read call per byte; the platform's TFileStream, TMemoryStream and TStringStream lend their
//   buffers (Buffered/Skip/ReadByte), which reads the same bytes without a call per byte.
#pragma once

#include "vyn/platform/export.h"
#include "vyn/platform/stream.h"
#include "vyn/platform/stringlist.h"
#include "vyn/platform/types.h"

namespace vyn {

// The callback of SearchAndReplace for a command of the replacement text that SearchAndReplace
// does not know. Command is the command's name as written between the brackets; Substring comes
// in as the matched text and what it holds on return is inserted in place of the command.
using TSRUnknownModifierEvent = void (*)(String Command, String& Substring);

// ---------------------------------------------------------------------------------------------
// Writing

// Writes the low byte of every code unit of Text: Length(Text) bytes, handed to WriteBuffer in
// blocks of 4096 bytes and one last shorter block (none when the length is a multiple of 4096;
// nothing at all for an empty Text).
VYN_API void WriteStringStream(TStream& Stream, const String& Text);

// WriteStringStream of Text, then CR LF (13, 10) in one WriteBuffer call.
VYN_API void WriteLnStream(TStream& Stream, const String& Text);

// Each writes the value's 4, 4, 8 or 10 bytes in one WriteBuffer call.
VYN_API void WriteLongintToStream(TStream& Stream, Integer Value);
VYN_API void WriteSingleToStream(TStream& Stream, Single Value);
VYN_API void WriteDoubleToStream(TStream& Stream, Double Value);
VYN_API void WriteExtendedToStream(TStream& Stream, Extended Value);

// ---------------------------------------------------------------------------------------------
// Reading values

// Each reads the value's 4, 4, 8 or 10 bytes with one ReadBuffer call and sets ReadFailed false.
// When ReadBuffer raises anything (EReadError when the stream ends first, or any other error of
// the stream), the error is absorbed, ReadFailed is set true and the value returned is made of
// the bytes that did arrive (the low-order ones) followed by zero bytes: 0 when none arrived. The
// stream stands after the bytes that arrived.
VYN_API Integer ReadLongintFromStream(TStream& Stream, bool& ReadFailed);
VYN_API Single ReadSingleFromStream(TStream& Stream, bool& ReadFailed);
VYN_API Double ReadDoubleFromStream(TStream& Stream, bool& ReadFailed);
VYN_API Extended ReadExtendedFromStream(TStream& Stream, bool& ReadFailed);

// ---------------------------------------------------------------------------------------------
// Reading text

// Reads one line, one byte at a time, and returns it. Mode chooses what ends the line:
//   0  LF;   1  CR;   2  CR or LF;   3  the pair LF CR;   4  the pair CR LF;
//   any other value: nothing, the rest of the stream is one line.
// The pairs are looked for within this call only: the first byte read never completes a pair.
// When the terminator is found, the line loses its last character (the terminator) and then, if
// that leaves a CR or LF at its end, that one too; no more than two. EndOfStream is set true when
// the stream ended before a terminator (the line then keeps every byte read, CR and LF included)
// and false otherwise. The stream stands just after the terminator, or at its end. So in mode 2
// the LF of a CR LF pair is a line of its own (an empty one), and a stream ending in a terminator
// gives one more, empty, line with EndOfStream true.
VYN_API String ReadLnStream(TStream& Stream, bool& EndOfStream, Integer Mode);
// The same line read into Line, whose contents it replaces and whose capacity it keeps: a loop
// that reads every line into one String allocates only for a line longer than all before it.
VYN_API void ReadLnStream(TStream& Stream, String& Line, bool& EndOfStream, Integer Mode);

// Everything from the position to the end of the stream, read in blocks of 256 bytes; reading
// stops after the first block that brings fewer than 256. The stream is left at its end.
VYN_API String StreamAsString(TStream& Stream);

// Reads bytes until one equals Wanted: true, with the stream just after it. False when the stream
// ends first; the stream is then at its end.
VYN_API bool FindInStream(TStream& Stream, Byte Wanted);

// The text from the position up to and including the first occurrence of EndText, compared with
// ASCII case folded; the occurrence keeps the case it has in the stream. The stream is read in
// blocks of 256 bytes until a block completes an occurrence or a block brings fewer than 256
// bytes, so an occurrence that straddles two blocks is found.
// Found: Status is 0 and the stream stands just after the occurrence (bytes read beyond it are
// given back by setting the position).
// Not found, and always for an empty EndText: Status is -1, the whole rest of the stream is
// returned and the stream is left at its end.
// Costs time linear in the bytes read (times 1 + Length(EndText)/256 for very long end texts).
VYN_API String ReadStreamUntil(TStream& Stream, const String& EndText, Integer& Status);

// The number of LF (10) bytes from the position to the end of the stream: a last line without LF
// is not counted, and CR counts nothing. The stream is left at its end. A count beyond the
// Integer range gives 2147483647.
VYN_API Integer CountLinesInStream(TStream& Stream);

// ---------------------------------------------------------------------------------------------
// Scanning numbers

// Parses an optionally signed decimal integer. Blanks, LF and CR before it are skipped (tab is
// not); then one "-" or "+", then the digits. The first byte that is not a digit is consumed; an
// input without digits gives 0 (the sign alone, or nothing). The arithmetic is 32-bit two's
// complement and wraps silently: "2147483648" gives -2147483648.
VYN_API Integer ScanStreamDecimal(TStream& Stream);

// clang-format off
// Parses a floating-point number with a state machine that reads one byte per step.
// Byte classes (ASCII letters upper-cased first; the end of the stream counts as OTHER):
//   SEP    the decimal separator: SepMode 1 ".", 2 ",", 3 "," or ".", any other mode none (then
//          "." and "," are OTHER). SEP is tested before the other classes.
//   WS     tab, LF, CR, blank;   SIGN "+" or "-";   DIGIT 0..9;   EXP "E" or "e";   OTHER the rest.
// States: 1 start, 2 after the leading sign, 3 integer digits, 4 after the separator, 5 fraction
// digits, 6 after the exponent letter, 7 after the exponent sign, 8 exponent digits, 9 accepted,
// -1 rejected. "6/9" is 6 when ExpAllowed, else 9.
//            SEP   WS   SIGN  DIGIT  EXP   OTHER
//     1       4     1    2     3     -1    -1
//     2       4    -1   -1     3     -1    -1
//     3       4     9    9     3     6/9    9
//     4      -1     9    9     5     6/9    9
//     5      -1     9    9     5     6/9    9
//     6      -1    -1    7     8     -1    -1
//     7      -1    -1   -1     8     -1    -1
//     8       9     9    9     8      9     9
// The byte that moves the machine to 9 or -1 is consumed. The bytes that lead to states 1..8 make
// up the number's text, "," taken as "."; the white space before the number is left out, and
// exponent digits are left out once the exponent's digits read so far exceed 4200 (they are still
// consumed), so "1E5000" reads as 1E500. Accepted: the text is converted to the nearest double
// (a mantissa ending in "." is read with a 0 after it: "7." is 7, "." is 0). Rejected: 0. The
// result is clamped to -uc_MaxDouble..+uc_MaxDouble (1.7E308); magnitudes too small for a normal
// double round to the nearest subnormal or to 0. Examples with SepMode 3 and ExpAllowed:
//   "  -1,5e+3;" gives -1500,   "+-1" gives 0,   "1e " gives 0,   "1E400" gives uc_MaxDouble.
// clang-format on
VYN_API Double ScanStreamFPNum(TStream& Stream, bool ExpAllowed, Integer SepMode);

// ---------------------------------------------------------------------------------------------
// Copying with replacements and extracting parts

// Copies all of In (from its beginning, whatever its position) to Out, replacing occurrences of
// Search, and returns the number of replacements (at most 2147483647).
// - The search starts at the byte offset StartOffset (0-based; a negative one counts as 0, one
//   beyond the end replaces nothing); the bytes before it are copied unchanged. It runs left to
//   right and resumes just after each occurrence, so occurrences never overlap and inserted text
//   is never searched again. IgnoreCase folds ASCII case. At most MaxCount occurrences are
//   replaced (0 or less: all of them); the rest is copied unchanged. An empty Search, or one with
//   a character above U+00FF, replaces nothing.
// - Replace is written in place of each occurrence, one byte per character. Brackets, when it
//   holds exactly two characters (an opening and a closing one, which may be the same), turns on
//   commands: a command is the opening bracket, a name and the closing bracket, e.g. "{upper}"
//   with Brackets u"{}". Names are compared with ASCII case folded:
//     match   the occurrence as it stands in In;
//     upper   the occurrence with ASCII letters upper-cased;
//     lower   the occurrence with ASCII letters lower-cased;
//     count   the number of this replacement, 1 for the first, in decimal;
//   the opening bracket written twice stands for itself ("{{" gives "{"). Any other name is
//   handed to OnUnknown with the occurrence as Substring, and what Substring holds on return is
//   inserted; without OnUnknown the command is copied as written, brackets included. An opening
//   bracket without a closing one after it is copied as written. With any other Brackets (""
//   for instance) Replace is taken literally.
// - Out's contents are replaced by the result and its position set to 0; In's position is kept
//   (unless In is Out, which is allowed). When memory runs out, the error passes on
//   (std::bad_alloc, or EStreamError from Out) and Out is unchanged.
// Time is linear in the size of In plus the size of the result.
//
//   In holds "Hello world, hello moon"
//   SearchAndReplace(In, Out, u"hello", u"<{upper}>", true, 0, 0, u"{}", nullptr);   // 2
//   Out holds "<HELLO> world, <HELLO> moon"
VYN_API Integer SearchAndReplace(TMemoryStream& In, TMemoryStream& Out, const String& Search,
                                 const String& Replace, bool IgnoreCase, Integer StartOffset,
                                 Integer MaxCount, const String& Brackets,
                                 TSRUnknownModifierEvent OnUnknown);

// Copies to Out the parts of Stream that lie between a start and an end marker, and returns how
// many parts were copied (at most 2147483647).
// - Markers (left unchanged) holds pairs: items 0 and 1 are the first start and end marker, items 2
// and 3 the
//   second pair, and so on; an odd last item, and a pair with an empty marker, are ignored.
//   Markers are compared exactly (case included), one byte per character; a marker with a
//   character above U+00FF never occurs.
// - Stream is read from its position to its end and scanned left to right. At each step the
//   earliest start marker of any pair is taken (on a tie, the pair listed first); its part runs
//   from just after it to the first occurrence of the same pair's end marker after it. The part,
//   without its markers, is appended to Out and the scan goes on after the end marker. A start
//   marker that its pair's end marker does not follow is ignored, as are the pair's later start
//   markers (none of them can be closed either).
// - The parts are written one after another with nothing between them. Out's contents are
//   replaced by them and its position set to 0 (Stream may be Out itself); Stream is left at its
//   end. When memory runs out, the error passes on (std::bad_alloc, or EStreamError from Out) and
//   Out is unchanged.
// Time is linear in the stream's length for a fixed list of markers.
//
//   Stream holds "a<b>1</b>c<i>2</i><b>3</b>"
//   Markers: u"<b>", u"</b>", u"<i>", u"</i>"
//   ExtractFromStream(Stream, Out, Markers);   // 3; Out holds "123"
VYN_API Integer ExtractFromStream(TStream& Stream, TMemoryStream& Out, TStringList& Markers);

}  // namespace vyn
