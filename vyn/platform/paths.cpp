#include "vyn/platform/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "vyn/platform/detail/hostnames.h"
#include "vyn/platform/detail/utf8.h"
#include "vyn/platform/strings.h"

namespace vyn {

namespace {

constexpr char16_t kSep = u'\\';
constexpr std::u16string_view kDelims = u"\\/:";  // end the directory part
constexpr std::u16string_view kExtDelims =
    u".\\/:";  // the last of them starts an extension, if "."
constexpr char16_t kRootDrive = u'C';

bool IsSep(char16_t C) {
  return C == u'\\' || C == u'/';
}
bool IsDelim(char16_t C) {
  return IsSep(C) || C == u':';
}
bool IsLetter(char16_t C) {
  return (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z');
}

// A name taken apart: a drive (or a UNC prefix "\\server\share") and its components below the
// root, with "." and ".." already resolved.
struct TName {
  char16_t Drive = 0;  // 'A'..'Z', or 0 for a UNC name
  String Unc;
  std::vector<String> Parts;
  bool Trailing = false;  // the name ended with a separator
};

String Format(const TName& N) {
  String R = N.Drive != 0 ? String{N.Drive, u':'} : N.Unc;
  if (N.Drive != 0 && N.Parts.empty()) R += kSep;
  for (std::size_t I = 0; I < N.Parts.size(); ++I) {
    if (N.Drive != 0 || I > 0 || !N.Unc.empty()) R += kSep;
    R += N.Parts[I];
  }
  if (N.Trailing && !N.Parts.empty()) R += kSep;
  return R;
}

// Adds the components of Rest to Parts, resolving "." and "..".
template <typename TStr, typename IsSepFn>
void AddParts(std::vector<TStr>& Parts, std::basic_string_view<typename TStr::value_type> Rest,
              IsSepFn IsSeparator) {
  std::size_t I = 0;
  while (I < Rest.size()) {
    std::size_t J = I;
    while (J < Rest.size() && !IsSeparator(Rest[J])) ++J;
    const auto Part = Rest.substr(I, J - I);
    const bool Dot = Part.size() == 1 && Part[0] == '.';
    const bool DotDot = Part.size() == 2 && Part[0] == '.' && Part[1] == '.';
    if (DotDot) {
      if (!Parts.empty()) Parts.pop_back();
    } else if (!Part.empty() && !Dot) {
      Parts.emplace_back(Part);
    }
    I = J + 1;
  }
}

// ---- Drive table --------------------------------------------------------------------------------

struct TDriveTable {
  std::mutex Lock;
  // The host directory of each drive, "" standing for the root; C: is fixed to the root.
  std::array<std::optional<std::string>, 26> Dirs;
};

TDriveTable& Drives() {
  static TDriveTable Table;
  return Table;
}

std::optional<std::string> DriveDir(char16_t Drive) {
  if (Drive == kRootDrive) return std::string();
  auto& T = Drives();
  std::lock_guard<std::mutex> Guard(T.Lock);
  return T.Dirs[Drive - u'A'];
}

// ---- Host side ----------------------------------------------------------------------------------

// The components of a host path, "." and ".." resolved on the text.
std::vector<std::string> SplitHost(std::string_view Path) {
  std::vector<std::string> Parts;
  AddParts(Parts, Path, [](char C) { return C == '/'; });
  return Parts;
}

std::string HostCwd() {
  std::string Buf(256, '\0');
  for (;;) {
    if (::getcwd(Buf.data(), Buf.size()) != nullptr) {
      Buf.resize(std::strlen(Buf.c_str()));
      return Buf.starts_with('/') ? Buf : std::string();
    }
    if (errno != ERANGE) return {};
    Buf.resize(Buf.size() * 2);
  }
}

std::optional<TName> HostToName(std::string Host) {
  if (Host.empty()) return std::nullopt;
  if (Host[0] != '/') {
    const std::string Cwd = HostCwd();
    if (Cwd.empty()) return std::nullopt;
    Host = Cwd + '/' + Host;
  }
  const auto Parts = SplitHost(Host);

  TName N;
  N.Drive = kRootDrive;
  std::size_t Depth = 0;  // components taken by the drive's directory
  {
    auto& T = Drives();
    std::lock_guard<std::mutex> Guard(T.Lock);
    for (char16_t L = u'A'; L <= u'Z'; ++L) {
      const auto& Dir = T.Dirs[L - u'A'];
      if (L == kRootDrive || !Dir) continue;
      const auto DirParts = SplitHost(*Dir);
      if (DirParts.size() > Depth && DirParts.size() <= Parts.size() &&
          std::equal(DirParts.begin(), DirParts.end(), Parts.begin())) {
        N.Drive = L;
        Depth = DirParts.size();
      }
    }
  }
  for (std::size_t I = Depth; I < Parts.size(); ++I) N.Parts.push_back(Utf8ToString(Parts[I]));
  N.Trailing = Host.size() > 1 && Host.back() == '/';
  return N;
}

std::optional<TName> CurrentName() {
  auto N = HostToName(HostCwd());
  if (N) N->Trailing = false;
  return N;
}

using detail::FoldName;

// The entry of host directory Dir whose name matches Name without regard to case; "" when none.
std::string FindFolded(const std::string& Dir, const String& Name) {
  std::unique_ptr<DIR, int (*)(DIR*)> D(::opendir(Dir.empty() ? "/" : Dir.c_str()), ::closedir);
  if (!D) return {};
  const auto Want = FoldName(Name);
  std::string Best;
  while (const dirent* E = ::readdir(D.get())) {
    const std::string_view Entry = E->d_name;
    if (Entry == "." || Entry == "..") continue;
    const String Decoded = Utf8ToString(Entry);
    if (Decoded == Name) return std::string(Entry);  // equal characters, other bytes
    if ((Best.empty() || Entry < Best) && FoldName(Decoded) == Want) Best = Entry;
  }
  return Best;
}

bool Exists(const std::string& Host) {
  struct stat St;
  return ::lstat(Host.c_str(), &St) == 0;
}

// Base (a host directory, "" for the root) followed by Parts, each found with the case lookup.
std::string Resolve(const std::string& Base, const std::vector<String>& Parts, bool Trailing) {
  std::string Full = Base;
  for (const auto& P : Parts) Full += '/' + StringToUtf8(P);
  if (Full.empty()) return "/";
  const std::string Tail = Trailing && !Parts.empty() ? "/" : "";
  if (Exists(Full)) return Full + Tail;

  std::string Cur = Base;
  bool Search = true;  // false once a component is missing: nothing below it exists
  for (const auto& P : Parts) {
    const std::string Exact = Cur + '/' + StringToUtf8(P);
    if (Search) {
      if (Exists(Exact)) {
        Cur = Exact;
        continue;
      }
      if (errno == ENOENT) {
        if (const auto Found = FindFolded(Cur, P); !Found.empty()) {
          Cur += '/' + Found;
          continue;
        }
      }
      Search = false;
    }
    Cur = Exact;
  }
  return Cur + Tail;
}

std::optional<TName> Expand(const String& FileName) {
  if (FileName.empty() || FileName.find(u'\0') != String::npos) return std::nullopt;
  TName N;
  std::u16string_view Rest = FileName;
  if (FileName.size() >= 2 && IsSep(FileName[0]) && IsSep(FileName[1])) {
    // \\server\share: the two components are the root and stay as written.
    N.Unc = u"\\\\";
    std::size_t I = 2;
    for (int Piece = 0; Piece < 2 && I < FileName.size(); ++Piece) {
      std::size_t J = I;
      while (J < FileName.size() && !IsSep(FileName[J])) ++J;
      if (Piece > 0) N.Unc += kSep;
      N.Unc.append(FileName, I, J - I);
      I = J + 1;
    }
    Rest = I < FileName.size() ? Rest.substr(I) : std::u16string_view();
  } else if (FileName.size() >= 2 && IsLetter(FileName[0]) && FileName[1] == u':') {
    N.Drive = AsciiUpper(FileName[0]);
    Rest.remove_prefix(2);
    if (Rest.empty() || !IsSep(Rest[0])) {
      // Relative to the drive: its working directory is the host's one on the current drive
      // and the root elsewhere.
      if (auto Cwd = CurrentName(); Cwd && Cwd->Drive == N.Drive) N.Parts = std::move(Cwd->Parts);
    }
  } else if (IsSep(FileName[0])) {
    const auto Cwd = CurrentName();
    N.Drive = Cwd ? Cwd->Drive : kRootDrive;
  } else {
    auto Cwd = CurrentName();
    if (!Cwd) return std::nullopt;
    N = std::move(*Cwd);
  }
  AddParts(N.Parts, Rest, IsSep);
  N.Trailing = !Rest.empty() && IsSep(Rest.back());
  return N;
}

// HostPath, with errno ENOENT when the name names no host file.
std::string HostOrFail(const String& FileName) {
  std::string Host = HostPath(FileName);
  if (Host.empty()) errno = ENOENT;
  return Host;
}

std::string WithoutTrailingSlash(std::string S) {
  while (S.size() > 1 && S.back() == '/') S.pop_back();
  return S;
}

}  // namespace

// Simple case folding of whole characters: lower(upper(c)) puts every member of a case class onto
// one character (long s, Kelvin sign and final sigma included).
std::u32string detail::FoldName(std::u16string_view S) {
  std::u32string R;
  R.reserve(S.size());
  for (std::size_t I = 0; I < S.size();) {
    if (S[I] < 0x80) {  // most names are ASCII: no need to ask the locale
      R.push_back(AsciiLower(S[I++]));
      continue;
    }
    R.push_back(AnsiLowerChar(AnsiUpperChar(detail::NextCodePoint(S, I))));
  }
  return R;
}

// ---- Mapping ------------------------------------------------------------------------------------

namespace {

// Host bytes that are not valid UTF-8 travel in a verbatim name as U+DC80..U+DCFF.
constexpr char16_t kEscapedByte = 0xDC00;

bool IsVerbatim(const String& FileName) {
  return FileName.starts_with(kHostPathPrefix);
}

// The host bytes of the path of a verbatim name; empty when it holds U+0000 or a surrogate that
// HostPathName cannot have made.
std::string VerbatimHostPath(std::u16string_view Path) {
  std::string Out;
  for (std::size_t I = 0; I < Path.size();) {
    const char32_t Cp = detail::NextCodePoint(Path, I);
    if (Cp == 0) return {};
    if (detail::IsSurrogate(Cp)) {
      if (Cp < kEscapedByte + 0x80 || Cp > kEscapedByte + 0xFF) return {};
      Out.push_back(static_cast<char>(Cp - kEscapedByte));
      continue;
    }
    unsigned char Bytes[detail::kMaxUtf8Sequence];
    Out.append(reinterpret_cast<const char*>(Bytes), detail::EncodeUtf8(Cp, Bytes));
  }
  return Out;
}

}  // namespace

String HostPathName(const std::string& HostPath) {
  String Out(kHostPathPrefix);
  const auto* P = reinterpret_cast<const unsigned char*>(HostPath.data());
  for (std::size_t I = 0; I < HostPath.size();) {
    char32_t Cp;
    const std::size_t Len = detail::DecodeUtf8(P + I, HostPath.size() - I, Cp);
    if (Len == 1 && P[I] >= 0x80) Cp = kEscapedByte + P[I];  // not UTF-8: the byte itself
    detail::AppendCodePoint(Out, Cp);
    I += Len;
  }
  return Out;
}

std::string HostPath(const String& FileName) {
  if (IsVerbatim(FileName))
    return VerbatimHostPath(std::u16string_view(FileName).substr(kHostPathPrefix.size()));
  const auto N = Expand(FileName);
  if (!N || N->Drive == 0) return {};
  const auto Dir = DriveDir(N->Drive);
  if (!Dir) return {};
  return Resolve(*Dir, N->Parts, N->Trailing);
}

String WindowsPath(const std::string& HostPath) {
  const auto N = HostToName(HostPath);
  return N ? Format(*N) : String();
}

String ExactWindowsPath(const std::string& HostPath) {
  if (HostPath.empty()) return {};
  std::string Absolute = HostPath;
  if (Absolute[0] != '/') {
    const std::string Cwd = HostCwd();
    if (Cwd.empty()) return HostPathName(HostPath);
    Absolute = Cwd + '/' + HostPath;
  }
  while (Absolute.size() > 1 && Absolute.back() == '/') Absolute.pop_back();
  String Name = WindowsPath(Absolute);
  if (!Name.empty() && vyn::HostPath(Name) == Absolute) return Name;
  return HostPathName(Absolute);
}

bool MapDrive(WideChar Drive, const std::string& HostDir) {
  if (!IsLetter(Drive) || AsciiUpper(Drive) == kRootDrive) return false;
  if (!HostDir.empty() && HostDir[0] != '/') return false;
  std::optional<std::string> Dir;
  if (!HostDir.empty()) {
    Dir.emplace();
    for (const auto& P : SplitHost(HostDir)) *Dir += '/' + P;
  }
  auto& T = Drives();
  std::lock_guard<std::mutex> Guard(T.Lock);
  T.Dirs[AsciiUpper(Drive) - u'A'] = std::move(Dir);
  return true;
}

// ---- Taking names apart -------------------------------------------------------------------------

String ExpandFileName(const String& FileName) {
  const auto N = Expand(FileName);
  return N ? Format(*N) : String();
}

String ExtractFilePath(const String& FileName) {
  const auto I = FileName.find_last_of(kDelims);
  return I == String::npos ? String() : FileName.substr(0, I + 1);
}

String ExtractFileDir(const String& FileName) {
  const auto I = FileName.find_last_of(kDelims);
  if (I == String::npos) return {};
  const bool KeepSep = I == 0 || !IsSep(FileName[I]) || IsDelim(FileName[I - 1]);
  return FileName.substr(0, KeepSep ? I + 1 : I);
}

String ExtractFileName(const String& FileName) {
  const auto I = FileName.find_last_of(kDelims);
  return I == String::npos ? FileName : FileName.substr(I + 1);
}

String ExtractFileExt(const String& FileName) {
  const auto I = FileName.find_last_of(kExtDelims);
  return I != String::npos && FileName[I] == u'.' ? FileName.substr(I) : String();
}

String ExtractFileDrive(const String& FileName) {
  return FileName.size() >= 2 && IsLetter(FileName[0]) && FileName[1] == u':'
             ? FileName.substr(0, 2)
             : String();
}

String ChangeFileExt(const String& FileName, const String& Extension) {
  const auto I = FileName.find_last_of(kExtDelims);
  const bool HasExt = I != String::npos && FileName[I] == u'.';
  return (HasExt ? FileName.substr(0, I) : FileName) + Extension;
}

// ---- File operations ----------------------------------------------------------------------------

bool FileExists(const String& FileName) {
  const std::string Host = HostPath(FileName);
  struct stat St;
  return !Host.empty() && ::stat(Host.c_str(), &St) == 0 && !S_ISDIR(St.st_mode);
}

bool DirectoryExists(const String& Directory) {
  const std::string Host = HostPath(Directory);
  struct stat St;
  return !Host.empty() && ::stat(Host.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

bool DeleteFile(const String& FileName) {
  const std::string Host = HostOrFail(FileName);
  return !Host.empty() && ::unlink(Host.c_str()) == 0;
}

bool RenameFile(const String& OldName, const String& NewName) {
  const std::string From = WithoutTrailingSlash(HostOrFail(OldName));
  std::string To = WithoutTrailingSlash(HostOrFail(NewName));
  if (From.empty() || To.empty()) return false;
  if (!Exists(From)) return false;
  if (To == From && IsVerbatim(NewName)) return true;
  if (To == From) {
    // NewName reaches the old entry itself: a change of case, or no change at all. The new name's
    // last component replaces the one the lookup found.
    const auto N = Expand(NewName);
    if (N->Parts.empty()) return true;  // a root onto itself
    const auto Slash = To.rfind('/');
    To = To.substr(0, Slash) + '/' + StringToUtf8(N->Parts.back());
    if (To == From) return true;
  }
  if (::renameat2(AT_FDCWD, From.c_str(), AT_FDCWD, To.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems that cannot rename without replacing: test first.
  if (Exists(To)) {
    errno = EEXIST;
    return false;
  }
  return ::rename(From.c_str(), To.c_str()) == 0;
}

bool CreateDir(const String& Directory) {
  const std::string Host = HostOrFail(Directory);
  return !Host.empty() && ::mkdir(Host.c_str(), 0777) == 0;
}

bool RemoveDir(const String& Directory) {
  const std::string Host = HostOrFail(Directory);
  return !Host.empty() && ::rmdir(Host.c_str()) == 0;
}

String GetCurrentDir() {
  const auto N = CurrentName();
  return N ? Format(*N) : String();
}

bool SetCurrentDir(const String& Directory) {
  const std::string Host = HostOrFail(Directory);
  return !Host.empty() && ::chdir(Host.c_str()) == 0;
}

}  // namespace vyn
