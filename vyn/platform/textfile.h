// TextFile: a text file read or written line by line, character by character or number by number,
// in the manner of the Pascal text file.
//
//   TextFile F;
//   F.AssignFile(u"C:\\tmp\\run1.txt");
//   F.Rewrite();                        // create or truncate
//   F.WriteLn(u"1 fplFeatKind fkDouble");
//   F.CloseFile();                      // flushes
//
//   F.Reset();                          // open for reading
//   Integer Index;
//   String Rest;
//   F.Read(Index);                      // 1
//   F.ReadLn(Rest);                     // u" fplFeatKind fkDouble"
//   while (!F.Eof()) { F.ReadLn(Rest); ... }
//   F.CloseFile();
//
// Encoding. Text is written as UTF-8 and every WriteLn ends its line with CR LF, so the files
// keep their Windows line ends. Reading decodes UTF-8; a byte that is not part of a valid UTF-8
// sequence reads as its Windows-1252 character, so files written in the Windows ANSI code page read
// correctly and no byte is ever dropped. A UTF-8 byte-order mark (EF BB BF) at the start of the
// file is skipped by Reset and never written. Characters beyond U+FFFF travel as two UTF-16 code
// units (a surrogate pair); written units that do not form a pair are written as U+FFFD, and a
// pair may be split over two calls of Write(WideChar) (so copying text character by character
// keeps it). Ctrl-Z (U+001A) is an ordinary character.
//
// Lines. A line ends at CR LF, LF or CR: "a" CR "b" CR LF "c" LF LF "d" reads as the lines "a",
// "b", "c", "" and "d". A last line without a line end is a line; an empty file holds no line
// (Eof and Eoln are true at once and ReadLn gives "").
//
// State. A TextFile is unassigned until AssignFile, then closed, open for input (Reset) or open
// for output (Rewrite, Append). Reading or writing in the wrong state raises EInOutError with the
// Pascal codes; failures of the host raise EInOutError carrying the errno and a message naming the
// operation and the file:
//   102 "File not assigned"        Reset, Rewrite, Append, Erase or Rename before AssignFile;
//   103 "File not open"            reading, writing, Flush, Eof, Eoln or CloseFile when not open;
//   104 "File not open for input"  reading, Eof or Eoln on a file open for output;
//   105 "File not open for output" writing or Flush on a file open for input;
//   106 "Invalid numeric format"   Read(Integer&) on a token that is not a 32-bit decimal number.
// Writes are buffered: a failure to write may surface at a later Write, at Flush or at CloseFile,
// and the text held back at that moment is dropped (not retried) once the error has reported it.
// The destructor closes an open file and swallows any error; call CloseFile to see it.
//
// Reading is buffered in blocks of BufferSize bytes and scans the bytes directly, so reading a
// file line by line costs about as much as reading it whole. Names are Windows-form names mapped
// onto the host as described in paths.h. A TextFile is neither copied nor moved.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "vyn/platform/export.h"
#include "vyn/platform/types.h"

namespace vyn {

class VYN_API TextFile {
 public:
  // Bytes read from the host in one call, and the most bytes a TextFile holds back before writing.
  static constexpr std::size_t BufferSize = 64 * 1024;

  TextFile() = default;
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Names the file for the next Reset, Rewrite, Append, Erase or Rename. An open file is closed
  // first (as CloseFile, so its errors are raised). The empty name names no file: opening it fails
  // with ENOENT (standard input and output are not offered).
  void AssignFile(const String& FileName);
  // Opens the file for reading at its start, skipping a UTF-8 byte-order mark. An open file is
  // closed first, so Reset also rewinds a file being read. Raises EInOutError with the errno
  // (ENOENT, EACCES, EISDIR for a directory, ...).
  void Reset();
  // Creates the file, or truncates an existing one, and opens it for writing. An open file is
  // closed first.
  void Rewrite();
  // Opens an existing file for writing at its end (ENOENT when it does not exist). Writes go to
  // the end even when another writer has extended the file meanwhile. An open file is closed first.
  void Append();
  // Writes what is buffered and closes the file; it is closed afterwards even when that raised.
  void CloseFile();
  // Writes what is buffered to the host (open for output).
  void Flush();
  // Removes the file from the host. It must be closed: an open file gives EBUSY, as Windows would
  // refuse to remove it.
  void Erase();
  // Renames the closed file and makes NewName its name (EBUSY when open). An existing file under
  // NewName is not replaced (EEXIST); see RenameFile in paths.h.
  void Rename(const String& NewName);

  bool IsOpen() const noexcept;
  // The size of the file in bytes: of the open file, else of the file the name gives on the host;
  // -1 when it cannot be determined. Bytes still held back by writing are not counted.
  Int64 FileSize() const noexcept;
  // The name given to AssignFile (or Rename), as given.
  const String& FileName() const noexcept { return FName; }

  // ---- Reading (open for input) ----

  // Reads the rest of the line into S and consumes its line end; at the end of the file S is "".
  void ReadLn(String& S);
  // Reads the rest of the line as ReadLn does, appending it to S, which keeps what it held: a
  // reader can gather many lines in one String without copying each.
  void ReadLnAppend(String& S);
  // Skips the rest of the line and its line end.
  void ReadLn();
  // Reads the rest of the line into S without consuming the line end, so a second Read gives "".
  void Read(String& S);
  // Reads the next character, CR and LF included. At the end of the file C is U+001A and nothing
  // is consumed.
  void Read(WideChar& C);
  // Reads a decimal integer: skips every character of code 32 or less (blanks, tabs, line ends),
  // then takes the token of characters above 32 up to, not including, the next one of 32 or less.
  // The token is an optional "+" or "-" and decimal digits within the 32-bit range; anything else
  // raises code 106 with the token consumed and I unchanged. At the end of the file I is 0 and no
  // error is raised.
  void Read(Integer& I);
  // True when no character is left (a character beyond U+FFFF counts as two).
  bool Eof();
  // True at the end of the file or when the next character is CR or LF.
  bool Eoln();

  // ---- Writing (open for output) ----

  void Write(const String& S);
  void Write(WideChar C);
  // Writes S and ends the line with CR LF.
  void WriteLn(const String& S = {});

 private:
  enum class TMode : unsigned char { Unassigned, Closed, Input, Output };

  // Internals, not exported.
  [[gnu::visibility("hidden")]] void OpenHost(int Flags, const char16_t* Action, TMode Mode);
  [[gnu::visibility("hidden")]] void CheckOpen() const;
  [[gnu::visibility("hidden")]] void CheckInput() const;
  [[gnu::visibility("hidden")]] void CheckOutput() const;
  [[gnu::visibility("hidden")]] void CheckClosedAndAssigned(const char16_t* Action) const;
  [[gnu::visibility("hidden")]] bool Fill();
  [[gnu::visibility("hidden")]] void EnsureBytes(std::size_t N);
  [[gnu::visibility("hidden")]] char32_t DecodeNext();  // the character at FPos, consumed
  [[gnu::visibility("hidden")]] void ReadLine(String& S, bool Consume);  // appends to S
  [[gnu::visibility("hidden")]] void Put(const char16_t* P, std::size_t N);
  [[gnu::visibility("hidden")]] void PutCodePoint(char32_t Cp);
  [[gnu::visibility("hidden")]] int WriteOut() noexcept;

  String FName;
  TMode FMode = TMode::Unassigned;
  int FHandle = -1;
  std::vector<unsigned char> FBuf;  // BufferSize bytes while open
  std::size_t FPos = 0;             // input: next byte to decode
  std::size_t FEnd = 0;             // input: end of the bytes read; output: bytes held back
  char16_t FPendingLow = 0;         // input: second half of a pair already returned by Read
  char16_t FPendingHigh = 0;        // output: first half of a pair waiting for its partner
};

// Writes the text file FName through Write, which receives a TextFile open for output on a new
// temporary file in the same directory; when Write returns, the file is closed, synced to the disk
// and renamed over FName, so readers see the old file or the new one whole, and a failure (an
// exception from Write, a full disk, a failed rename) removes the temporary file and leaves an
// existing FName as it was. The new file takes the permission bits of the file it replaces, or
// those of a new file.
// Links stay what they are: a symbolic link is followed (to the file it names, which is created if
// missing), so the link stays and its target gets the new content; a file with several hard links
// gets the complete new content written over it in place, so it stays one file under every name
// (a failure while doing that can leave it partly written). Raises EInOutError naming FName when
// the file cannot be created or replaced (ELOOP for a cycle of links); Write's exceptions pass.
VYN_API void WriteTextFileReplacing(const String& FName,
                                    const std::function<void(TextFile& F)>& Write);

// Writes Bytes as the whole content of the file FName, replacing it as WriteTextFileReplacing
// does (an existing FName stays as it was when the write fails). Raises EInOutError naming FName.
VYN_API void WriteFileReplacing(const String& FName, std::span<const Byte> Bytes);

}  // namespace vyn
