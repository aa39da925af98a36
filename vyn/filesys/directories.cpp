#include "vyn/filesys/directories.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "vyn/filesys/detail/names.h"
#include "vyn/platform/desktop.h"
#include "vyn/platform/drives.h"
#include "vyn/platform/exceptions.h"
#include "vyn/platform/findfile.h"
#include "vyn/platform/paths.h"
#include "vyn/platform/strings.h"

extern char** environ;

namespace vyn {

namespace {

constexpr Byte kLastDrive = 25;  // Z:

String DriveRoot(Byte Drive) {
  return String{static_cast<char16_t>(u'A' + Drive), u':', u'\\'};
}

// Creates the probe file in the host directory Dir, never over an existing file: the fixed probe
// name, else a fresh one. Gives its host path, or "" when no file can be created there.
std::string CreateProbe(const std::string& Dir) {
  const std::string Prefix = (Dir == "/" ? std::string() : Dir) + "/";
  std::string Name = Prefix + StringToUtf8(kReadOnlyProbeName);
  int Fd = ::open(Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (Fd < 0 && errno == EEXIST) {
    Name = Prefix + "$%$LO%$.XXXXXX";
    Fd = ::mkostemp(Name.data(), O_CLOEXEC);
  }
  if (Fd < 0) return {};
  ::close(Fd);
  return Name;
}

// True when the probe could not be created in Directory. A probe that cannot be removed raises.
bool ProbeReadOnly(const String& Directory) {
  std::string Dir = HostPath(detail::WithSeparator(Directory));
  while (Dir.size() > 1 && Dir.back() == '/') Dir.pop_back();
  if (Dir.empty()) return true;
  const std::string Probe = CreateProbe(Dir);
  if (Probe.empty()) return true;
  if (::unlink(Probe.c_str()) != 0) {
    throw EInOutError::FromErrno(errno, u"Cannot erase file", HostPathName(Probe));
  }
  return false;
}

// ---- The cryptographic generator --------------------------------------------------------------

std::uint32_t SecureWord() {
  std::uint32_t W = 0;
  auto* P = reinterpret_cast<unsigned char*>(&W);
  std::size_t Got = 0;
  while (Got < sizeof W) {
    const ssize_t N = ::getrandom(P + Got, sizeof W - Got, 0);
    if (N > 0) {
      Got += static_cast<std::size_t>(N);
    } else if (N < 0 && errno != EINTR) {
      // No getrandom (a very old kernel): the library's other source of the system's entropy.
      std::random_device Device;
      return Device();
    }
  }
  return W;
}

// A draw in 0..Range-1 without bias (Range >= 1).
Integer SecureRandom(Integer Range) {
  const auto R = static_cast<std::uint32_t>(Range);
  const std::uint32_t Limit = UINT32_MAX - UINT32_MAX % R;  // draws at or above it are redrawn
  std::uint32_t W;
  do {
    W = SecureWord();
  } while (W >= Limit);
  return static_cast<Integer>(W % R);
}

// A draw in [0, 1).
double SecureFloat() {
  return SecureWord() * 0x1p-32;
}

constexpr char16_t kVowels[] = u"aeiouy";
constexpr char16_t kConsonants[] = u"bcdfghjklmnpqrstvwxz";
constexpr char16_t kSpecial[] = u"_!$%#=";
constexpr Integer kVowelCount = 6;
constexpr Integer kConsonantCount = 20;
constexpr Integer kSpecialCount = 6;
static_assert(sizeof kVowels / sizeof kVowels[0] == kVowelCount + 1);
static_assert(sizeof kConsonants / sizeof kConsonants[0] == kConsonantCount + 1);
static_assert(sizeof kSpecial / sizeof kSpecial[0] == kSpecialCount + 1);
constexpr Integer kMinPassword = 4;
constexpr Integer kMaxPassword = 14;
constexpr std::size_t kDigitsAt = 6;    // letters before the two digits
constexpr double kUpperChance = 0.5;    // a letter becomes upper case when a draw lies above
constexpr double kSpecialChance = 0.8;  // a position becomes special when a draw lies above
constexpr Integer kSpecialKinds = 16;   // the six special characters and the ten digits

}  // namespace

bool DirExists(const String& Directory) {
  return !Directory.empty() && DirectoryExists(Directory);
}

bool DirEmpty(const String& Directory) {
  TSearchRec F;
  return FindFirst(detail::WithSeparator(Directory) + u"*.*", faAnyFile, F) != 0;
}

bool DirIsReadOnly(const String& Directory) {
  return ProbeReadOnly(Directory);
}

bool DiskIsReadOnly(Byte Drive) {
  if (Drive > kLastDrive) return true;
  try {
    return ProbeReadOnly(DriveRoot(Drive));
  } catch (const Exception&) {
    return true;
  }
}

Integer GetDiskDriveType(Byte Drive) {
  return Drive > kLastDrive ? DRIVE_UNKNOWN : GetDriveType(DriveRoot(Drive));
}

void BuildDriveList(TStringList* List) {
  if (List == nullptr) return;
  List->Clear();
  const Cardinal Present = GetLogicalDrives();
  for (Byte D = 0; D <= kLastDrive; ++D) {
    if ((Present >> D & 1) != 0) List->Add(String{static_cast<char16_t>(u'A' + D), u':'});
  }
}

Extended DiskFreeExtended(Byte Drive) {
  Int64 Free = 0, Total = 0;
  if (Drive > kLastDrive || !GetDiskFreeSpace(DriveRoot(Drive), Free, Total)) return -1;
  return static_cast<Extended>(Free);
}

Integer GetFileSize(const String& FileName) {
  TSearchRec F;
  // A verbatim name is searched as it stands; expanding it would take it for a Windows-form one.
  const String Name = detail::IsVerbatim(FileName) ? FileName : ExpandFileName(FileName);
  if (FindFirst(Name, faAnyFile, F) != 0) return -1;
  return static_cast<Integer>(static_cast<std::uint32_t>(F.Size));
}

String GetEnviroVar(const String& Name) {
  const String Wanted = AnsiUpperCase(Name);
  String Result;
  for (char** E = environ; E != nullptr && *E != nullptr; ++E) {
    const String Entry = Utf8ToString(*E);
    if (Entry.size() > Name.size() && Entry[Name.size()] == u'=' &&
        AnsiUpperCase(std::u16string_view(Entry).substr(0, Name.size())) == Wanted) {
      Result = Entry.substr(Name.size() + 1);
    }
  }
  return Result;
}

String GetProgAssoc(const String& Extension) {
  return DefaultAppCommandLine(Extension);
}

namespace {

// FileDetect's walk: each directory's ordinary files first, then its plain subdirectories in
// order, on directory descriptors (so a name holding "\\" or a case twin never leads elsewhere).
struct TDetectWalk {
  String Name;
  bool Verbatim;
  detail::TWalkName Path;
  String Found;

  bool List(int DirFd, std::vector<detail::TDirEntry>& Entries, int) {
    detail::SortByFoldedName(Entries);
    std::vector<detail::TDirEntry> Files, Subdirs;
    for (detail::TDirEntry& E : Entries) {
      if (E.Name[0] == '.') continue;  // hidden
      const unsigned char Type = detail::EntryType(DirFd, E);
      if (Type == DT_REG || Type == DT_LNK) {
        Files.push_back(std::move(E));
      } else if (Type == DT_DIR) {
        // Only a directory with no other attribute is entered: not read-only either.
        struct stat St;
        if (::fstatat(DirFd, E.Name.c_str(), &St, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(St.st_mode) && (St.st_mode & 0222) != 0) {
          Subdirs.push_back(std::move(E));
        }
      }
    }
    detail::KeepMatching(Files, Name, Path.Verbatim());
    if (!Files.empty()) {
      Found = Path.Entry(Path.Name(Files.front().Name));
      return false;
    }
    Entries = std::move(Subdirs);
    return true;
  }
  detail::TWalkStep Visit(int, detail::TDirEntry& E) {
    // Directory parts are upper case, as the name was made (a verbatim one keeps its case).
    const String Part = Verbatim ? Path.Name(E.Name) : UpperCase(Path.Name(E.Name));
    Path.Push(Part);
    return detail::TWalkStep::Descend;
  }
  bool EnterFailed(const detail::TDirEntry&, int) {
    Path.Pop();
    return true;
  }
  bool Leave(int, const detail::TDirEntry&) {
    Path.Pop();
    return true;
  }
};

}  // namespace

String FileDetect(const String& FileName) {
  String Dir, Name;
  detail::SplitMask(FileName, UpperCase, Dir, Name);
  if (Name.empty()) return {};
  // The directory itself, found with the case lookup; below it the walk goes by descriptors.
  const std::string Host = detail::MaskDirHost(Dir);
  detail::TDirStack Dirs(detail::OpenWalkRoot(Host));
  if (Dirs.Error() != 0) return {};
  TDetectWalk W{Name, detail::IsVerbatim(Dir), detail::TWalkName(Dir), {}};
  detail::WalkTree(Dirs, W);
  return W.Found;
}

String InventPassword(Integer Length) {
  const Integer N = Length < kMinPassword   ? kMinPassword
                    : Length > kMaxPassword ? kMaxPassword
                                            : Length;
  String P;
  if (N % 2 != 0) P += kVowels[SecureRandom(kVowelCount)];
  for (Integer I = 0; I < N / 2 - 1; ++I) {
    P += kConsonants[SecureRandom(kConsonantCount)];
    P += kVowels[SecureRandom(kVowelCount)];
  }
  const Integer R = SecureRandom(100);
  const String Digits{static_cast<char16_t>(u'0' + R / 10), static_cast<char16_t>(u'0' + R % 10)};
  P.insert(P.size() < kDigitsAt ? P.size() : kDigitsAt, Digits);
  return P;
}

String InventPassword(Integer Length, bool MixedCase, bool Special) {
  String P = InventPassword(Length);
  const Integer Last =
      Length < static_cast<Integer>(P.size()) ? Length : static_cast<Integer>(P.size());
  for (Integer I = 0; I < Last; ++I) {
    if (MixedCase && SecureFloat() > kUpperChance && P[I] >= u'a' && P[I] <= u'z') {
      P[I] = AsciiUpper(P[I]);
    }
  }
  for (Integer I = 0; I < Last; ++I) {
    if (Special && SecureFloat() > kSpecialChance) {
      const Integer K = SecureRandom(kSpecialKinds);
      P[I] = K >= kSpecialCount ? static_cast<char16_t>(u'0' + K - kSpecialCount) : kSpecial[K];
    }
  }
  return P;
}

}  // namespace vyn
