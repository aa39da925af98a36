#include "vyn/filesys/textfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <limits>
#include <vector>

#include "vyn/filesys/detail/names.h"
#include "vyn/platform/detail/hostdir.h"
#include "vyn/platform/detail/replacing.h"
#include "vyn/platform/exceptions.h"
#include "vyn/platform/paths.h"
#include "vyn/platform/strings.h"
#include "vyn/streams/primitives.h"
#include "vyn/text/toolbox.h"

namespace vyn {

namespace {

constexpr unsigned char kCR = 13;
constexpr unsigned char kLF = 10;
constexpr std::size_t kTypeBytes = 4;      // CheckTextFileType reads no more
constexpr std::size_t kBlock = 64 * 1024;  // EnsureCRLFInFile reads and writes in blocks
constexpr Integer kCountStep = 1000;       // CountLinesInTextFile reports after so many lines
constexpr int kBadNumber = 106;            // TextFile's code for a token that is no integer
constexpr WideChar kBlank = 32;
constexpr Integer kMaxInteger = std::numeric_limits<Integer>::max();  // line counts stop there

// A host file open for reading, closed on leaving.
class TInput {
 public:
  explicit TInput(const String& FileName) : FName(FileName) {
    const std::string Host = HostPath(FileName);
    do {
      FFd = Host.empty() ? -1 : ::open(Host.c_str(), O_RDONLY | O_CLOEXEC);
    } while (FFd < 0 && errno == EINTR);
    if (FFd < 0)
      throw EInOutError::FromErrno(Host.empty() ? ENOENT : errno, u"Cannot open file", FName);
    struct stat St;
    if (::fstat(FFd, &St) == 0 && S_ISDIR(St.st_mode)) {
      ::close(FFd);
      throw EInOutError::FromErrno(EISDIR, u"Cannot open file", FName);
    }
  }
  ~TInput() { ::close(FFd); }
  TInput(const TInput&) = delete;
  TInput& operator=(const TInput&) = delete;

  // Up to N bytes; fewer only at the end of the file. Raises at a read error.
  std::size_t Read(unsigned char* P, std::size_t N) {
    std::size_t Got = 0;
    while (Got < N) {
      const ssize_t R = ::read(FFd, P + Got, N - Got);
      if (R > 0) {
        Got += static_cast<std::size_t>(R);
      } else if (R == 0) {
        break;
      } else if (errno != EINTR) {
        throw EInOutError::FromErrno(errno, u"Cannot read file", FName);
      }
    }
    return Got;
  }

 private:
  String FName;
  int FFd = -1;
};

void WriteAll(int Fd, const unsigned char* P, std::size_t N, const String& FileName) {
  while (N > 0) {
    const ssize_t W = ::write(Fd, P, N);
    if (W < 0 && errno == EINTR) continue;
    if (W <= 0)
      throw EInOutError::FromErrno(W < 0 ? errno : ENOSPC, u"Cannot write file", FileName);
    P += W;
    N -= static_cast<std::size_t>(W);
  }
}

// The 1-based position of Text in Line; 0 when absent or Text is empty.
Integer Pos(const String& Text, const String& Line) {
  if (Text.empty()) return 0;
  const auto At = Line.find(Text);
  return At == String::npos ? 0 : static_cast<Integer>(At) + 1;
}

// Steps 6 and 7 of the flag line: "TRUE" or "FALSE" three times, then the fourth word.
Integer ReadFlags(String Line, bool& Flag1, bool& Flag2, bool& Flag3, bool& Flag4) {
  Flag1 = Flag2 = Flag3 = Flag4 = false;
  bool* Flags[] = {&Flag1, &Flag2, &Flag3};
  for (bool* Flag : Flags) {
    if (Line.starts_with(u"TRUE")) {
      *Flag = true;
      Line.erase(0, 4);
    } else if (Line.starts_with(u"FALSE")) {
      Line.erase(0, 5);
    } else {
      return kAscBadFlag;
    }
    Line = detail::TrimBlanks(Line);
  }
  Flag4 = Line.starts_with(u"TRUE");
  return kAscHeaderOk;
}

// A TextFile opened for reading by name and closed on leaving (errors while closing pass when no
// other exception is on its way).
class TReadingFile {
 public:
  explicit TReadingFile(const String& FileName) {
    F.AssignFile(FileName);
    F.Reset();
  }
  void Close() { F.CloseFile(); }

  TextFile F;
};

// A number of the stream form of the ASC header and the rest of its line. The number's scanner
// consumes the byte that ends it; when that byte is the LF ending the line, the line is done (else
// reading the "rest" would swallow the next line of a file with LF line ends).
Integer ScanNumberLine(TStream& Stream) {
  const Int64 Before = Stream.Position();
  const Integer N = ScanStreamDecimal(Stream);
  if (Stream.Position() > Before) {
    Stream.Seek(-1, soCurrent);
    Byte Last = 0;
    Stream.ReadBuffer(&Last, 1);
    if (Last == kLF) return N;
  }
  bool AtEnd = false;
  ReadLnStream(Stream, AtEnd, 0);
  return N;
}

}  // namespace

TTextfileType CheckTextFileType(const String& FileName) {
  unsigned char B[kTypeBytes] = {};
  TInput(FileName).Read(B, kTypeBytes);
  if (B[0] == 0xEF && B[1] == 0xBB && B[2] == 0xBF) return tftUTF8;
  if (B[0] == 0xFF && B[1] == 0xFE && B[2] == 0 && B[3] == 0) return tftUnicode4_le;
  if (B[0] == 0 && B[1] == 0 && B[2] == 0xFE && B[3] == 0xFF) return tftUnicode4_be;
  if (B[0] == 0xFF && B[1] == 0xFE) return tftUnicode_le;
  if (B[0] == 0xFE && B[1] == 0xFF) return tftUnicode_be;
  if (B[0] == 0x7B && B[1] == 0x5C && B[2] == 0x72) return tftRTF;
  return tftUnknown;
}

void EnsureCRLFInFile(const String& InFile, const String& OutFile) {
  TInput In(InFile);
  detail::TReplacingFile Out(OutFile);
  std::vector<unsigned char> Src(kBlock);
  std::vector<unsigned char> Dst;
  Dst.reserve(2 * kBlock);
  bool AfterCR = false;  // the last byte was a CR whose follower is still to come
  for (;;) {
    const std::size_t Got = In.Read(Src.data(), Src.size());
    for (std::size_t I = 0; I < Got; ++I) {
      const unsigned char C = Src[I];
      if (AfterCR) {
        if (C != kLF) Dst.push_back(kLF);
        Dst.push_back(C);  // written without being looked at
        AfterCR = false;
        continue;
      }
      Dst.push_back(C);
      AfterCR = C == kCR;
    }
    if (Got < Src.size() && AfterCR) Dst.push_back(kLF);
    WriteAll(Out.Fd(), Dst.data(), Dst.size(), OutFile);
    Dst.clear();
    if (Got < Src.size()) break;
  }
  Out.Commit(false);
}

namespace {

// How the lines of an existing file end: the line break to append with, and whether the file's
// last byte ends a line.
struct TLineEnds {
  String Break = u"\r\n";
  bool LastLineEnded = true;
};

// Reads Count bytes at Offset; false when they cannot all be read.
bool ReadAt(int Fd, unsigned char* P, std::size_t Count, off_t Offset) {
  while (Count > 0) {
    const ssize_t R = detail::RetryOnEintr([&] { return ::pread(Fd, P, Count, Offset); });
    if (R <= 0) return false;
    P += R;
    Count -= static_cast<std::size_t>(R);
    Offset += R;
  }
  return true;
}

// The line ends of the file FileName, found by reading back from its end to its last line break.
// A file that cannot be read as a regular file gives the defaults (CR LF); opening it for
// appending then reports what is wrong.
TLineEnds LineEndsOf(const String& FileName) {
  TLineEnds Ends;
  const std::string Host = HostPath(FileName);
  if (Host.empty()) return Ends;
  const int Fd = detail::RetryOnEintr([&] {
    return ::open(Host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // a FIFO must not block
  });
  if (Fd < 0) return Ends;
  struct stat St;
  if (::fstat(Fd, &St) != 0 || !S_ISREG(St.st_mode) || St.st_size == 0) {
    ::close(Fd);
    return Ends;
  }
  std::vector<unsigned char> Block(kBlock);
  off_t End = St.st_size;
  bool Last = true;
  while (End > 0) {
    const std::size_t N = static_cast<std::size_t>(std::min<off_t>(End, kBlock));
    End -= static_cast<off_t>(N);
    if (!ReadAt(Fd, Block.data(), N, End)) break;
    if (Last) {
      Ends.LastLineEnded = Block[N - 1] == kLF || Block[N - 1] == kCR;
      Last = false;
    }
    for (std::size_t I = N; I-- > 0;) {
      if (Block[I] == kCR) {  // read backwards, so no LF follows it
        Ends.Break = u"\r";
        ::close(Fd);
        return Ends;
      }
      if (Block[I] == kLF) {
        unsigned char Before = 0;
        if (I > 0) {
          Before = Block[I - 1];
        } else if (End > 0) {
          ReadAt(Fd, &Before, 1, End - 1);
        }
        Ends.Break = Before == kCR ? u"\r\n" : u"\n";
        ::close(Fd);
        return Ends;
      }
    }
  }
  ::close(Fd);
  return Ends;
}

// Opens FileName for appending, creating the file when it does not exist, and gives the line
// break to end lines with. Any other failure raises: falling back to creating would truncate a
// file that exists. A last line without its line end gets one first.
String OpenForAppending(TextFile& F, const String& FileName) {
  const TLineEnds Ends = LineEndsOf(FileName);
  F.AssignFile(FileName);
  try {
    F.Append();
  } catch (const EInOutError& E) {
    if (E.ErrorCode() != ENOENT) throw;
    F.Rewrite();
    return Ends.Break;
  }
  if (!Ends.LastLineEnded) F.Write(Ends.Break);
  return Ends.Break;
}

}  // namespace

void AppendToTextFile(const String& FileName, const String& Line) {
  TextFile F;
  const String Break = OpenForAppending(F, FileName);
  F.Write(Line);
  F.Write(Break);
  F.CloseFile();
}

void AppendToTextFile(const String& FileName, const TStringList* Lines) {
  TextFile F;
  const String Break = OpenForAppending(F, FileName);
  if (Lines != nullptr) {
    for (const String& S : *Lines) {
      F.Write(S);
      F.Write(Break);
    }
  }
  F.CloseFile();
}

TStrArray ReadLastNLinesOfTextFile(TextFile& F, Integer Count, Integer& TotalLines) {
  TotalLines = 0;
  F.Reset();
  std::deque<String> Last;  // the last min(Count, lines) lines, oldest first
  String Line;
  while (!F.Eof()) {
    if (Count > 0) {
      F.ReadLn(Line);
      if (static_cast<Integer>(Last.size()) == Count) Last.pop_front();
      Last.push_back(std::move(Line));
    } else {
      F.ReadLn();
    }
    if (TotalLines < kMaxInteger) ++TotalLines;
  }
  F.Reset();
  TStrArray Result;
  if (Count <= 0) return Result;
  const std::size_t Missing = static_cast<std::size_t>(Count) - Last.size();
  const std::size_t Padding =
      Missing <= static_cast<std::size_t>(kMaxLastLinesPadding) ? Missing : 0;
  Result.reserve(Padding + Last.size());
  Result.resize(Padding);
  for (auto& S : Last) Result.push_back(std::move(S));
  return Result;
}

TStrArray ReadLastNLinesOfTextFile(const String& FileName, Integer Count, Integer& TotalLines) {
  TReadingFile R(FileName);
  TStrArray Result = ReadLastNLinesOfTextFile(R.F, Count, TotalLines);
  R.Close();
  return Result;
}

Integer CountLinesInTextFile(TextFile& F, TFeedbackProc Callback) {
  F.Reset();
  Integer Lines = 0;
  while (!F.Eof()) {
    F.ReadLn();
    if (Lines == kMaxInteger) continue;
    ++Lines;
    if (Callback != nullptr && Lines % kCountStep == 0) Callback(nullptr, Lines, 0);
  }
  F.Reset();
  return Lines;
}

Integer CountLinesInTextFile(const String& FileName, TFeedbackProc Callback) {
  TReadingFile R(FileName);
  const Integer Lines = CountLinesInTextFile(R.F, Callback);
  R.Close();
  return Lines;
}

Integer ReadHeaderOfASC(const String& FileName, String& Title, Integer& First, Integer& Second,
                        bool& Flag1, bool& Flag2, bool& Flag3, bool& Flag4) {
  TReadingFile R(FileName);
  TextFile& F = R.F;
  F.ReadLn(Title);
  Integer Status = Title.find(u'\n') != String::npos ? kAscLineFeedInTitle : kAscHeaderOk;
  // Reads one number and skips the rest of its line; false when the token is no integer.
  const auto ReadNumber = [&F](Integer& N) {
    bool Ok = true;
    try {
      F.Read(N);
    } catch (const EInOutError& E) {
      if (E.ErrorCode() != kBadNumber) throw;
      N = 0;
      Ok = false;
    }
    F.ReadLn();
    return Ok;
  };
  if (!ReadNumber(First)) Status = kAscBadFirstNumber;
  if (Status == kAscHeaderOk && !ReadNumber(Second)) Status = kAscBadSecondNumber;
  if (Status == kAscHeaderOk) {
    String Line;
    F.ReadLn(Line);
    Line = detail::TrimBlanks(UpperCase(ReplaceCharInString(Line, u'\t', kBlank)));
    Status = ReadFlags(Line, Flag1, Flag2, Flag3, Flag4);
  }
  R.Close();
  return Status;
}

Integer ReadHeaderOfASC(TStream& Stream, String& Title, Integer& First, Integer& Second,
                        bool& Flag1, bool& Flag2, bool& Flag3, bool& Flag4) {
  constexpr Integer kLineEndsAtLF = 0;
  bool AtEnd = false;
  Title = ReadLnStream(Stream, AtEnd, kLineEndsAtLF);
  Integer Status = Title.find(u'\n') != String::npos ? kAscLineFeedInTitle : kAscHeaderOk;
  First = ScanNumberLine(Stream);
  if (Status == kAscHeaderOk) Second = ScanNumberLine(Stream);
  if (Status == kAscHeaderOk) {
    const String Line = detail::TrimBlanks(UpperCase(ReadLnStream(Stream, AtEnd, kLineEndsAtLF)));
    Status = ReadFlags(Line, Flag1, Flag2, Flag3, Flag4);
  }
  return Status;
}

Integer DetectStringInFile(const String& FileName, const String& Text, bool IgnoreCase,
                           Integer Limit) {
  const String Wanted = IgnoreCase ? LowerCase(Text) : Text;
  TReadingFile R(FileName);
  bool Found = false;
  Int64 Offset = 0;
  String Line;
  while (!R.F.Eof() && !Found && Offset < Limit) {
    R.F.ReadLn(Line);
    if (IgnoreCase) Line = LowerCase(Line);
    const Integer P = Pos(Wanted, Line);
    if (P == 0) {
      Offset += static_cast<Int64>(Line.size());
    } else {
      Offset += P;
      Found = Offset <= Limit;
    }
  }
  R.Close();
  return Found ? static_cast<Integer>(Offset) : 0;
}

Integer FindFirstMatchInTextFile(const String& FileName, const String& Text, bool IgnoreCase,
                                 String& Line) {
  const String Wanted = IgnoreCase ? AnsiLowerCase(Text) : Text;
  TReadingFile R(FileName);
  Integer Result = 0;
  Line.clear();
  String Read;
  while (Result == 0 && !R.F.Eof()) {
    R.F.ReadLn(Read);
    Result = Pos(Wanted, IgnoreCase ? AnsiLowerCase(Read) : Read);
    if (Result != 0) Line = Read;
  }
  R.Close();
  return Result;
}

String ReadNextWordInTextFile(TextFile& F) {
  String Word;
  WideChar C = 0;
  while (!F.Eof()) {
    F.Read(C);
    if (C > kBlank) {
      Word += C;
      break;
    }
  }
  while (!Word.empty() && !F.Eof()) {
    F.Read(C);
    if (C <= kBlank) break;
    Word += C;
  }
  return Word;
}

}  // namespace vyn
