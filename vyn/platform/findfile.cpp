#include "vyn/platform/findfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "vyn/platform/detail/hostdir.h"
#include "vyn/platform/detail/hostnames.h"
#include "vyn/platform/paths.h"
#include "vyn/platform/strings.h"

namespace vyn {

namespace detail {

// An open search: the directory (held open, so the entries are looked at where they were listed
// even if the directory is renamed meanwhile), the matching names in order and the filter.
struct TFindState {
  int DirFd = -1;
  std::vector<std::string> Names;  // host bytes
  std::size_t Next = 0;
  Integer Exclude = 0;  // entries with any of these bits are passed over

  ~TFindState() {
    if (DirFd >= 0) ::close(DirFd);
  }
};

}  // namespace detail

namespace {

constexpr Integer kExcludable = faHidden | faSysFile | faVolumeID | faDirectory;
constexpr double kUnixEpochDays = 25569.0;  // 1970-01-01 as a TDateTime
constexpr double kSecondsPerDay = 86400.0;

// The bits the host gives an entry of name Name with status St (from lstat). Target is the status
// of what a symbolic link points at, when it does.
Integer Attributes(std::string_view Name, const struct stat& St) {
  Integer A = 0;
  if (S_ISDIR(St.st_mode)) {
    A = faDirectory;
  } else {
    A = faArchive;
    if (S_ISLNK(St.st_mode)) {
      A |= faSymLink;
    } else if (!S_ISREG(St.st_mode)) {
      A |= faSysFile;
    }
  }
  if (!S_ISLNK(St.st_mode) && (St.st_mode & 0222) == 0) A |= faReadOnly;
  if (!Name.empty() && Name[0] == '.') A |= faHidden;
  return A;
}

// The offset of local time from UTC at host time Seconds. Time zones change their offset only at
// multiples of 15 minutes, so the offset found for one quarter hour holds for all of it (a walk
// over many files asks the time zone once per quarter hour their dates fall in).
long LocalOffset(time_t Seconds) {
  constexpr time_t kQuarterHour = 15 * 60;
  thread_local time_t CachedQuarter = -1;
  thread_local long CachedOffset = 0;
  const time_t Quarter = Seconds >= 0 ? Seconds / kQuarterHour : -1 - (-1 - Seconds) / kQuarterHour;
  if (Quarter != CachedQuarter || Seconds < 0) {
    struct tm Local {};
    if (::localtime_r(&Seconds, &Local) == nullptr) return 0;
    CachedQuarter = Seconds < 0 ? -1 : Quarter;
    CachedOffset = Local.tm_gmtoff;
    return Local.tm_gmtoff;
  }
  return CachedOffset;
}

TDateTime ToDateTime(const struct timespec& T) {
  return kUnixEpochDays + (static_cast<double>(T.tv_sec + LocalOffset(T.tv_sec)) +
                           static_cast<double>(T.tv_nsec) * 1e-9) /
                              kSecondsPerDay;
}

// The local time Age as a time of the host clock, to the millisecond.
bool FromDateTime(TDateTime Age, struct timespec& T) {
  const double Ms = std::round((Age - kUnixEpochDays) * kSecondsPerDay * 1000.0);
  if (!std::isfinite(Ms) || std::fabs(Ms) > 9.0e15) return false;
  const auto Total = static_cast<long long>(Ms);
  long long Seconds = Total / 1000;
  long long Rest = Total % 1000;
  if (Rest < 0) {
    Rest += 1000;
    --Seconds;
  }
  // Seconds counts local time; mktime finds the host time whose local time it is.
  struct tm Local {};
  const time_t AsUtc = static_cast<time_t>(Seconds);
  if (::gmtime_r(&AsUtc, &Local) == nullptr) return false;
  Local.tm_isdst = -1;
  const time_t Host = ::mktime(&Local);
  if (Host == static_cast<time_t>(-1) && Seconds != -1) return false;
  T.tv_sec = Host;
  T.tv_nsec = static_cast<long>(Rest * 1000000);
  return true;
}

bool HasWildcard(std::u16string_view S) {
  return S.find_first_of(u"*?") != std::u16string_view::npos;
}

// Wildcard matching of folded texts: "*" any run, "?" one character.
bool Match(std::u32string_view Name, std::u32string_view Mask) {
  std::size_t N = 0, M = 0;
  std::size_t StarM = std::u32string_view::npos, StarN = 0;
  while (N < Name.size()) {
    if (M < Mask.size() && (Mask[M] == U'?' || Mask[M] == Name[N])) {
      ++N;
      ++M;
    } else if (M < Mask.size() && Mask[M] == U'*') {
      StarM = M++;
      StarN = N;
    } else if (StarM != std::u32string_view::npos) {
      M = StarM + 1;
      N = ++StarN;
    } else {
      return false;
    }
  }
  while (M < Mask.size() && Mask[M] == U'*') ++M;
  return M == Mask.size();
}

bool IsEveryName(std::u16string_view Mask) {
  return Mask == u"*.*" || Mask == u"*";
}

// Splits a host path into its directory (no trailing "/" except the root; "." for a bare name) and
// last component.
void SplitHost(const std::string& Host, std::string& Dir, std::string& Last) {
  const auto Slash = Host.rfind('/');
  if (Slash == std::string::npos) {
    Dir.assign(1, '.');
    Last = Host;
  } else {
    Dir.assign(Host, 0, Slash == 0 ? 1 : Slash);
    Last.assign(Host, Slash + 1);
  }
}

// Fills F from the state's next entry that exists and passes the filter; false when none is left.
bool Advance(TSearchRec& F) {
  auto& S = *F.FindHandle;
  while (S.Next < S.Names.size()) {
    const std::string& Name = S.Names[S.Next++];
    struct stat St;
    if (::fstatat(S.DirFd, Name.c_str(), &St, AT_SYMLINK_NOFOLLOW) != 0) continue;
    const Integer A = Attributes(Name, St);
    if ((A & S.Exclude) != 0) continue;
    if (S_ISLNK(St.st_mode)) {
      struct stat Target;
      if (::fstatat(S.DirFd, Name.c_str(), &Target, 0) == 0) St = Target;
    }
    F.Name = Utf8ToString(Name);
    F.HostName = Name;
    F.Attr = A;
    F.Size = (A & faDirectory) != 0 ? 0 : static_cast<Int64>(St.st_size);
    F.TimeStamp = ToDateTime(St.st_mtim);
    return true;
  }
  return false;
}

}  // namespace

TSearchRec::TSearchRec() = default;
TSearchRec::~TSearchRec() = default;
TSearchRec::TSearchRec(TSearchRec&&) noexcept = default;
TSearchRec& TSearchRec::operator=(TSearchRec&&) noexcept = default;

bool MatchesMask(const String& Name, const String& Mask) {
  if (IsEveryName(Mask)) return true;
  return Match(detail::FoldName(Name), detail::FoldName(Mask));
}

Integer FindFirst(const String& Path, Integer Attr, TSearchRec& F) {
  FindClose(F);
  // The directory to search and the pattern of the last component.
  std::string HostDir, HostLast;
  String Pattern;
  const bool Verbatim = Path.starts_with(kHostPathPrefix);
  if (Verbatim) {
    const std::string Host = HostPath(Path);
    if (Host.empty()) return ENOENT;
    SplitHost(Host, HostDir, HostLast);
    Pattern = Utf8ToString(HostLast);
  } else {
    const String Full = ExpandFileName(Path);
    Pattern = ExtractFileName(Full);
    if (Full.empty() || Pattern.empty()) return ENOENT;
    if (HasWildcard(Pattern)) {
      HostDir = HostPath(ExtractFilePath(Full));
      if (HostDir.size() > 1 && HostDir.back() == '/') HostDir.pop_back();
    } else {
      // One entry, found with the case lookup of the name mapping.
      const std::string Host = HostPath(Full);
      if (Host.empty()) return ENOENT;
      SplitHost(Host, HostDir, HostLast);
    }
  }
  if (HostDir.empty()) return ENOENT;
  if (HostDir[0] != '/') {  // a relative verbatim name
    std::error_code Failed;
    const auto Cwd = std::filesystem::current_path(Failed);
    if (Failed) return Failed.value();
    HostDir = HostDir == "." ? Cwd.string() : (Cwd / HostDir).string();
  }

  auto State = std::make_unique<detail::TFindState>();
  State->Exclude = kExcludable & ~Attr;
  State->DirFd = ::open(HostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (State->DirFd < 0) return errno;
  if (!Verbatim && !HasWildcard(Pattern)) {
    State->Names.push_back(HostLast);
  } else {
    std::vector<detail::TDirEntry> Listed;
    if (const int Error = detail::ListDirectory(State->DirFd, Listed); Error != 0) return Error;
    const bool Every = IsEveryName(Pattern);
    const std::u32string Mask = detail::FoldName(Pattern);
    struct TEntry {
      std::u32string Folded;
      std::string Host;
    };
    std::vector<TEntry> Found;
    for (auto& E : Listed) {
      std::u32string Folded = detail::FoldName(Utf8ToString(E.Name));
      if (Every || Match(Folded, Mask)) Found.push_back({std::move(Folded), std::move(E.Name)});
    }
    std::sort(Found.begin(), Found.end(), [](const TEntry& A, const TEntry& B) {
      return A.Folded != B.Folded ? A.Folded < B.Folded : A.Host < B.Host;
    });
    if (!HasWildcard(Pattern) && !Found.empty()) {
      // One entry: the one of exactly this name, else the first of its case twins.
      const auto Exact = std::find_if(Found.begin(), Found.end(),
                                      [&](const TEntry& E) { return E.Host == HostLast; });
      State->Names.push_back(Exact != Found.end() ? Exact->Host : Found.front().Host);
    } else {
      State->Names.reserve(Found.size());
      for (auto& E : Found) State->Names.push_back(std::move(E.Host));
    }
  }
  F.FindHandle = std::move(State);
  F.HostDir = HostDir;
  if (!Advance(F)) {
    FindClose(F);
    return ENOENT;
  }
  return 0;
}

Integer FindNext(TSearchRec& F) {
  if (!F.FindHandle) return ENOENT;
  return Advance(F) ? 0 : ENOENT;
}

void FindClose(TSearchRec& F) {
  F.FindHandle.reset();
}

Integer FileGetAttr(const String& FileName) {
  const std::string Host = HostPath(FileName);
  struct stat St;
  if (Host.empty() || ::lstat(Host.c_str(), &St) != 0) return -1;
  std::string Dir, Last;
  SplitHost(Host.size() > 1 && Host.back() == '/' ? Host.substr(0, Host.size() - 1) : Host, Dir,
            Last);
  return Attributes(Last, St);
}

bool FileSetAttr(const String& FileName, Integer Attr) {
  const std::string Host = HostPath(FileName);
  struct stat St;
  if (Host.empty() || ::stat(Host.c_str(), &St) != 0) return false;
  mode_t Mode = St.st_mode & 07777;
  Mode = (Attr & faReadOnly) != 0 ? (Mode & ~mode_t{0222}) : (Mode | S_IWUSR);
  return Mode == (St.st_mode & 07777) || ::chmod(Host.c_str(), Mode) == 0;
}

TDateTime FileAge(const String& FileName) {
  const std::string Host = HostPath(FileName);
  struct stat St;
  if (Host.empty() || ::stat(Host.c_str(), &St) != 0) return -1;
  return ToDateTime(St.st_mtim);
}

bool FileSetDate(const String& FileName, TDateTime Age) {
  const std::string Host = HostPath(FileName);
  struct timespec Times[2];
  if (Host.empty() || !FromDateTime(Age, Times[1])) return false;
  Times[0].tv_sec = 0;
  Times[0].tv_nsec = UTIME_OMIT;
  return ::utimensat(AT_FDCWD, Host.c_str(), Times, 0) == 0;
}

bool ForceDirectories(const String& Directory) {
  std::string Host = HostPath(Directory);
  while (Host.size() > 1 && Host.back() == '/') Host.pop_back();
  if (Host.empty()) {
    errno = ENOENT;
    return false;
  }
  struct stat St;
  if (::stat(Host.c_str(), &St) == 0) {
    if (S_ISDIR(St.st_mode)) return true;
    errno = ENOTDIR;
    return false;
  }
  // Makes each missing level from the top down; one made meanwhile by another process counts.
  for (std::size_t At = Host.find('/', 1);; At = Host.find('/', At + 1)) {
    const std::string Level = Host.substr(0, At);
    if (::mkdir(Level.c_str(), 0777) != 0 && errno != EEXIST) return false;
    if (::stat(Level.c_str(), &St) != 0) return false;
    if (!S_ISDIR(St.st_mode)) {
      errno = ENOTDIR;
      return false;
    }
    if (At == std::string::npos) return true;
  }
}

}  // namespace vyn
