// Text-file helpers: a file's encoding from its first bytes, line ends repaired, lines appended,
// the last lines, a line count with progress, a text searched for, a word read, and the header of
// an ASC data file.
//
//   if (CheckTextFileType(u"C:\\data\\in.txt") == tftUTF8) ...
//   EnsureCRLFInFile(u"C:\\data\\in.txt", u"C:\\data\\in.txt");   // repaired in place
//   Integer Total = 0;
//   TStrArray Tail = ReadLastNLinesOfTextFile(u"C:\\data\\log.txt", 10, Total);
//
// Text files are the platform's TextFile (vyn/platform/textfile.h): UTF-8 with the Windows-1252
// fallback, lines ending at CR LF, LF or CR, written lines ending in CR LF. Functions that take a
// name open and close the file themselves; a file that cannot be opened, read or closed raises
// EInOutError naming it, except where a status or result is stated. A read error is never taken
// for the end of the file.
#pragma once

#include <cstdint>

#include "vyn/core/sharedtypes.h"
#include "vyn/platform/export.h"
#include "vyn/platform/stream.h"
#include "vyn/platform/stringlist.h"
#include "vyn/platform/textfile.h"
#include "vyn/platform/types.h"

namespace vyn {

// What the first bytes of a file say it holds.
enum TTextfileType : std::uint8_t {
  tftUnicode_le,   // FF FE: UTF-16, little-endian
  tftUnicode_be,   // FE FF: UTF-16, big-endian
  tftUnicode4_le,  // FF FE 00 00: UTF-32, little-endian
  tftUnicode4_be,  // 00 00 FE FF: UTF-32, big-endian
  tftRTF,          // "{\r": rich text
  tftUTF8,         // EF BB BF: UTF-8 with a byte-order mark
  tftUnknown       // anything else (UTF-8 without a mark, ANSI, empty)
};

// The type by the first four bytes of the file (at most four are read; missing bytes of a shorter
// file count as 00, so a file holding only FF FE is tftUnicode4_le). The first rule that fits
// decides: EF BB BF, FF FE 00 00, 00 00 FE FF, FF FE, FE FF, 7B 5C 72, else tftUnknown.
VYN_API TTextfileType CheckTextFileType(const String& FileName);

// Copies InFile to OutFile byte for byte and makes every CR followed by LF: a CR whose next byte
// is not LF gets an LF after it, a CR at the end becomes CR LF. The byte after a CR is copied
// without being looked at itself, so of "CR CR x" only the first CR gets its LF. Every byte other
// than the added LFs is kept (a lone LF too). The output replaces OutFile only when complete (see
// WriteTextFileReplacing), so InFile and OutFile may name the same file: it is then repaired in
// place, and a failure leaves it as it was.
VYN_API void EnsureCRLFInFile(const String& InFile, const String& OutFile);

// Appends the line, or each string of Lines in order, as a line of its own to the file; a file
// that does not exist is created. Any other failure to open it (no permission, ...) raises and
// never truncates the file. A null Lines appends nothing.
// The lines end as the file's lines do: its last line break decides (LF, CR LF, or a CR not
// followed by LF), and a new or empty file, or one without any line break, gets CR LF. When the
// file's last line has no line end, a line break of that kind is written first, so the appended
// text never joins that line.
VYN_API void AppendToTextFile(const String& FileName, const String& Line);
VYN_API void AppendToTextFile(const String& FileName, const TStringList* Lines);

// The most empty entries ReadLastNLinesOfTextFile puts before the lines of a short file.
inline constexpr Integer kMaxLastLinesPadding = 65536;

// The last Count lines of the file, oldest first, and in TotalLines the number of lines (a count
// beyond 2147483647 stays there). The result has exactly Count entries: a file of fewer lines
// gives Count - lines empty strings first, as long as they are at most kMaxLastLinesPadding. When
// Count exceeds the file's lines by more (a Count meant as "every line", such as 2147483647), the
// result is just the file's lines, without empty strings, so memory follows the file and never
// the Count asked for. A Count of 0 or less gives no entries (the lines are still counted). Only
// the last min(Count, lines) lines are held while reading. The open-file form rewinds F (Reset)
// before and after; the file must be assigned.
VYN_API TStrArray ReadLastNLinesOfTextFile(TextFile& F, Integer Count, Integer& TotalLines);
VYN_API TStrArray ReadLastNLinesOfTextFile(const String& FileName, Integer Count,
                                           Integer& TotalLines);

// The number of lines of the file (a last line without a line end counts; a count beyond
// 2147483647 stays there), rewinding F before and after. After every 1000th line a non-null
// Callback is called with Sender null, StateCnt the lines so far and PercentDone 0.
VYN_API Integer CountLinesInTextFile(TextFile& F, TFeedbackProc Callback);
VYN_API Integer CountLinesInTextFile(const String& FileName, TFeedbackProc Callback);

// Status values of ReadHeaderOfASC.
inline constexpr Integer kAscHeaderOk = 0;
inline constexpr Integer kAscBadFirstNumber = -1;   // line 2 does not start with an integer
inline constexpr Integer kAscBadSecondNumber = -2;  // line 3 does not start with an integer
inline constexpr Integer kAscBadFlag = -3;  // a flag word of the first three is not TRUE/FALSE
inline constexpr Integer kAscLineFeedInTitle = -4;  // the title holds an LF

// Reads the four-line header of an ASC file: the title (line 1), two integers (lines 2 and 3, each
// the first token of its line, the rest of the line skipped; the platform's integer reading skips
// blanks and line ends before the number) and four flag words (line 4, "TRUE" or "FALSE" without
// regard to case, separated by blanks or tabs). Returns 0 or a status above. The title and the
// first number are always set (a number that cannot be read as 0); the flags only when both numbers
// were read, and then in order as far as they are read (the fourth is true only for "TRUE",
// anything else leaves it false). A file that cannot be opened or read raises EInOutError.
VYN_API Integer ReadHeaderOfASC(const String& FileName, String& Title, Integer& First,
                                Integer& Second, bool& Flag1, bool& Flag2, bool& Flag3,
                                bool& Flag4);
// The same from the position of a stream, lines ending at LF (a CR before it dropped): the numbers
// are read with ScanStreamDecimal (so a line without a number gives 0, never -1 or -2) and tabs on
// line 4 are not blanks. When the byte that ends a number is the line's LF, the line is done (the
// rest of the line is not read again, which would swallow the next line). The stream must allow
// going back one byte (every stream of the platform does). The stream's errors pass.
VYN_API Integer ReadHeaderOfASC(TStream& Stream, String& Title, Integer& First, Integer& Second,
                                bool& Flag1, bool& Flag2, bool& Flag3, bool& Flag4);

// The offset of the first occurrence of Text, counted over the file's lines without their line
// ends (1 for the first character of the file), when the line that holds it is the first one to
// hold it and the offset does not exceed Limit; 0 otherwise (also for an empty Text). With
// IgnoreCase A..Z are folded.
VYN_API Integer DetectStringInFile(const String& FileName, const String& Text, bool IgnoreCase,
                                   Integer Limit);

// The 1-based position of Text in the first line that holds it, that line (as it stands) in Line;
// 0 and an empty Line when no line holds it (also for an empty Text). With IgnoreCase the locale's
// case mapping folds both.
VYN_API Integer FindFirstMatchInTextFile(const String& FileName, const String& Text,
                                         bool IgnoreCase, String& Line);

// The next word of the open file: characters of code 32 or less are skipped, then the characters
// above 32 are taken up to the next one of 32 or less, which is consumed, or the end of the file.
// "" at the end of the file.
VYN_API String ReadNextWordInTextFile(TextFile& F);

}  // namespace vyn
