/*
 * Implements the text-only name functions declared in filenames.h, plus helpers shared with the
 * unit's other sources for splitting masks, joining names, filtering directory entries and
 * recording failures. Names beginning with kHostPathPrefix are verbatim: they are cut and joined
 * at "/", while every other name is cut after its last "\" or ":". DirPart and NamePart underlie
 * most of the public functions. DOSToWinPath, MaskDirHost and HostMask are the places where a name
 * meets the host, through ExpandFileName, FindFirst and HostPath.
 */
#include "vyn/filesys/filenames.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "vyn/filesys/detail/names.h"
#include "vyn/platform/exceptions.h"
#include "vyn/platform/findfile.h"
#include "vyn/platform/paths.h"
#include "vyn/platform/strings.h"

namespace vyn {

namespace {

// Passed to erase as a count: erase stops at the end of the string, so a shorter extension is
// removed whole.
constexpr std::size_t kMaxExtension = 255;  // characters StripExtension removes from the dot on
constexpr std::size_t kMax83Piece = 9;      // characters of a short-name piece, delimiter included
constexpr std::u16string_view k83Forbidden = u"\"*+,/;<=>?[]|";

// "/" is not a delimiter here, so "a/b.txt" is a single file-name part.
bool IsDirDelim(char16_t C) {
  return C == u'\\' || C == u':';
}

bool IsSlash(char16_t C) {
  return C == u'\\' || C == u'/';
}

}  // namespace

// ---- Shared with the unit's other sources ----------------------------------------------------

String detail::DirPart(const String& FileName) {
  // Scans back to just after the last "\" or ":": "C:\x\a.txt" gives "C:\x\", "C:a" gives "C:",
  // and "a" gives "".
  std::size_t I = FileName.size();
  while (I > 0 && !IsDirDelim(FileName[I - 1])) --I;
  return FileName.substr(0, I);
}

String detail::NamePart(const String& FileName) {
  std::size_t I = FileName.size();
  while (I > 0 && !IsDirDelim(FileName[I - 1])) --I;
  return FileName.substr(I);
}

bool detail::IsVerbatim(const String& Name) {
  return Name.starts_with(kHostPathPrefix);
}

String detail::WithSeparator(const String& Dir) {
  const char16_t Sep = IsVerbatim(Dir) ? u'/' : u'\\';
  // An empty directory or the bare prefix gets no separator, so joining "" with a name gives just
  // the name.
  return Dir.empty() || Dir.back() == Sep || Dir == kHostPathPrefix ? Dir : Dir + Sep;
}

String detail::JoinName(const String& Dir, const String& Name) {
  return WithSeparator(Dir) + Name;
}

void detail::SplitMask(const String& Mask, String (*Fold)(std::u16string_view), String& Dir,
                       String& Name) {
  if (IsVerbatim(Mask)) {
    const auto Slash = Mask.rfind(u'/');
    // A verbatim mask without "/" leaves Dir as the bare prefix, which MaskDirHost turns into ".".
    const std::size_t Cut = Slash == String::npos ? kHostPathPrefix.size() : Slash + 1;
    Dir = Mask.substr(0, Cut);
    Name = Mask.substr(Cut);
    return;
  }
  // Fold applies only to Windows-form masks; verbatim ones keep their bytes exactly.
  const String M = Fold != nullptr ? Fold(Mask) : Mask;
  Dir = DirPart(M);
  Name = NamePart(M);
}

String detail::TrimBlanks(const String& Text) {
  const auto First = Text.find_first_not_of(u' ');
  if (First == String::npos) return {};
  // Only spaces are trimmed: "  a b " gives "a b"; an all-blank text gives "".
  return Text.substr(First, Text.find_last_not_of(u' ') - First + 1);
}

String detail::HostMask(const std::string& HostDir, const String& Pattern) {
  // The root "/" gets no second slash, so the mask becomes "/" followed by Pattern.
  return HostPathName(HostDir == "/" ? HostDir : HostDir + "/") + Pattern;
}

std::string detail::MaskDirHost(const String& Dir) {
  if (Dir == kHostPathPrefix) return ".";  // a verbatim name without a directory part
  std::string Host = HostPath(Dir.empty() ? String(u".") : Dir);
  while (Host.size() > 1 && Host.back() == '/') Host.pop_back();
  return Host;
}

String detail::EntryName(const std::string& Host, bool Verbatim) {
  return Verbatim ? HostPathName(Host).substr(kHostPathPrefix.size()) : Utf8ToString(Host);
}

void detail::KeepMatching(std::vector<TDirEntry>& Entries, const String& Pattern, bool Verbatim) {
  std::vector<String> Names;
  Names.reserve(Entries.size());
  for (const TDirEntry& E : Entries) Names.push_back(EntryName(E.Name, Verbatim));
  std::vector<TDirEntry> Kept;
  // With a wildcard, every match is kept in its original order. Without one, at most one entry
  // survives: the exact name if present, otherwise the first one MatchesMask accepts.
  if (Pattern.find_first_of(u"*?") != String::npos) {
    for (std::size_t I = 0; I < Entries.size(); ++I) {
      if (MatchesMask(Names[I], Pattern)) Kept.push_back(std::move(Entries[I]));
    }
  } else {
    auto Found = std::find(Names.begin(), Names.end(), Pattern);
    if (Found == Names.end()) {
      Found = std::find_if(Names.begin(), Names.end(),
                           [&](const String& N) { return MatchesMask(N, Pattern); });
    }
    if (Found != Names.end()) Kept.push_back(std::move(Entries[Found - Names.begin()]));
  }
  Entries = std::move(Kept);
}

void detail::NoteFailure(TFileOpFailure* Failure, const String& Name, int Error,
                         const String& Reason) {
  if (Failure == nullptr) return;
  const String Why = Reason.empty() ? ErrnoText(Error) : Reason;
  // Count grows with every failure, but only the first failure fills the fields; OnFailure hears
  // every failure.
  if (Failure->Count++ == 0) {
    Failure->FileName = Name;
    Failure->ErrorCode = Error;
    Failure->Reason = Why;
  }
  if (Failure->OnFailure) Failure->OnFailure(Name, Error, Why);
}

std::string detail::EntryHostPath(const TSearchRec& F) {
  // Keeps an entry in the root from getting a "//" prefix.
  return (F.HostDir == "/" ? std::string() : F.HostDir) + "/" + F.HostName;
}

// ---- Names ----------------------------------------------------------------------------------

String StripExtension(const String& FileName) {
  const String Dir = detail::DirPart(FileName);
  String Name = detail::NamePart(FileName);
  const auto Dot = Name.rfind(u'.');
  // The dot is searched for in the file-name part only, so "C:\a.b\file" stays unchanged.
  if (Dot != String::npos) Name.erase(Dot, kMaxExtension);
  return Dir + Name;
}

String StripPath(const String& FileName) {
  return detail::NamePart(FileName);
}

String ParentDir(const String& Path) {
  std::size_t N = Path.size();
  // One trailing separator is dropped first. For "C:\a\b\", N goes to 6, the scan stops after the
  // "\" at index 4, and the result is "C:\a\".
  if (N > 0 && IsSlash(Path[N - 1])) --N;
  while (N > 0 && !IsSlash(Path[N - 1])) --N;
  return Path.substr(0, N);
}

bool IsRootDir(const String& Path) {
  const String S = detail::TrimBlanks(LowerCase(Path));
  // S[0] is not checked, so "1:\" is also true.
  return S.size() == 3 && S[1] == u':' && S[2] == u'\\';
}

Integer ExtractDrive(const String& Path) {
  if (Path.size() < 2 || Path[1] != u':') return -1;
  const char16_t L = AsciiUpper(Path[0]);
  // A non-letter before ":" gives 0, the same as A.
  return L >= u'A' && L <= u'Z' ? L - u'A' : 0;
}

String AbridgeFilePath(const String& Path, Integer Limit) {
  char16_t Sep;
  if (Path.find(u'\\') != String::npos) {
    Sep = u'\\';
  } else if (Path.find(u'/') != String::npos) {
    Sep = u'/';
  } else {
    return Path;
  }
  String Result = Path;
  // Each pass turns the component after P into ".." and moves P past it. For
  // "C:\dir1\dir2\file.txt" with a limit of 20: length 21, "dir1" becomes "..", and the length of
  // 19 ends the loop.
  std::size_t P = Result.find(Sep);  // 0-based index of the separator before the next component
  for (;;) {
    // The length is compared as a signed value, so a limit of 0 or below never ends the loop here.
    if (static_cast<Int64>(Result.size()) < Limit) break;
    const std::size_t Q = Result.find(Sep, P + 1);
    if (Q == String::npos) break;
    Result.replace(P + 1, Q - P - 1, u"..");
    P += 3;
  }
  return Result;
}

String DOSToWinPath(const String& Path) {
  String Rest = ExpandFileName(Path);
  const auto Colon = Rest.find(u':');
  if (Colon == String::npos) return Rest;
  String Result = Rest.substr(0, Colon + 1);
  // Drops the ":" and the separator after it, leaving the first component at the front of Rest.
  Rest.erase(0, Colon + 2);
  for (;;) {
    const auto S = Rest.find(u'\\');
    const String Component = Rest.substr(0, S);
    TSearchRec F;
    // F.Name carries the component's stored form, which replaces the given one.
    if (Component.find_first_of(u"*?") != String::npos ||
        FindFirst(Result + u'\\' + Component, faDirectory | faHidden, F) != 0) {
      // Not found: the rest stays as given.
      return Result + u'\\' + Rest;
    }
    Result += u'\\' + F.Name;
    if (S == String::npos) return Result;
    Rest.erase(0, S + 1);
  }
}

bool IsDOS83Path(const String& Path) {
  for (const char16_t C : Path) {
    if (C < 0x21 || C > 0x7E || k83Forbidden.find(C) != std::u16string_view::npos) return false;
  }
  std::size_t I = 0;
  while (I < Path.size()) {
    // A piece ends at each "\"; once no "\" is left, pieces end at ".". "DOCUME~1\FILE.TXT" gives
    // pieces of 9, 5 and 3 characters.
    auto End = Path.find(u'\\', I);
    if (End == String::npos) End = Path.find(u'.', I);
    End = End == String::npos ? Path.size() : End + 1;
    if (End - I > kMax83Piece) return false;
    I = End;
  }
  return true;
}

String InsertBeforeFileExt(const String& Insertion, const String& FileName) {
  String Name = detail::NamePart(FileName);
  // Uses the first dot, unlike StripExtension, so "data.tar.gz" becomes "data_old.tar.gz".
  const auto Dot = Name.find(u'.');
  Name.insert(Dot == String::npos ? Name.size() : Dot, Insertion);
  return detail::DirPart(FileName) + Name;
}

String EnsureDefaultFileExt(const String& FileName, const String& DefaultExt) {
  if (DefaultExt.empty() || detail::NamePart(FileName).find(u'.') != String::npos) return FileName;
  // The name part has no dot at this point, so StripExtension returns FileName unchanged.
  return StripExtension(FileName) + (DefaultExt[0] == u'.' ? String() : String(u".")) + DefaultExt;
}

}  // namespace vyn
