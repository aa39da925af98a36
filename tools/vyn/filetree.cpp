// vyn count, vyn find, vyn trash, vyn delete: counting files by a mask, finding a file in a tree,
// moving files to the desktop's trash and deleting trees, with the file-system unit.
//
// MASK, DIR and FILE are host paths taken exactly as given; only the last component of MASK and
// NAME is compared without regard to case (with the wildcards * and ?). Names the library hands
// back are printed as the host stores them, byte for byte.
#include <errno.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "vyn/filesys/filesys.h"
#include "vyn/platform/findfile.h"
#include "vyn/platform/paths.h"
#include "vyn/platform/strings.h"

#include "cli.h"

namespace vyn::cli {

namespace {

// The system's reason why the host path Host cannot be a directory to search, or "".
std::string NoDirectory(const std::string& Host) {
  struct stat St;
  if (::stat(Host.c_str(), &St) != 0) return std::strerror(errno);
  if (!S_ISDIR(St.st_mode)) return std::strerror(ENOTDIR);
  return {};
}

// The reason of a failed trash of File, without the name that the desktop's message repeats:
// "Error trashing file /home/ann/x.txt: No such file or directory" gives "No such file or
// directory". A message that does not end in the reason after the name is kept whole.
std::string TrashReason(const std::string& File, const String& Reason) {
  const std::string Text = StringToUtf8(Reason);
  std::string Base = File;
  while (Base.size() > 1 && Base.back() == '/') Base.pop_back();
  Base = Base.substr(Base.rfind('/') == std::string::npos ? 0 : Base.rfind('/') + 1);
  const std::size_t At = Text.rfind(Base + ": ");
  if (Base.empty() || At == std::string::npos ||
      (At > 0 && Text[At - 1] != '/' && Text[At - 1] != ' ')) {
    return Text.empty() ? "cannot be moved to the trash" : Text;
  }
  return Text.substr(At + Base.size() + 2);
}

}  // namespace

int RunCount(std::span<const std::string> Args) {
  static constexpr OptionSpec kOptions[] = {{"recursive", 'r'}};
  const ParsedArgs Parsed = ParseArgs(Args, kOptions);
  if (Parsed.Operands.size() != 1) throw UsageError{"takes one MASK"};
  const std::string& Mask = Parsed.Operands[0];
  if (Mask.empty()) throw UsageError{"MASK must not be empty"};
  TFailureReport Failures;
  const Integer N =
      CountFiles(HostPathName(Mask), Parsed.Has("recursive"), nullptr, Failures.Failure());
  Out(std::to_string(N) + "\n");
  return Failures.Report() ? kExitFailure : kExitOk;
}

int RunFind(std::span<const std::string> Args) {
  const ParsedArgs Parsed = ParseArgs(Args, {});
  if (Parsed.Operands.size() != 2) throw UsageError{"takes a NAME and a DIR"};
  const std::string& Name = Parsed.Operands[0];
  if (Name.empty() || Name.find('/') != std::string::npos) {
    throw UsageError{"NAME must be a file name without '/'"};
  }
  std::string Dir = Parsed.Operands[1];
  if (Dir.empty()) throw UsageError{"DIR must not be empty"};
  RefuseStdin(Dir);
  if (const std::string Why = NoDirectory(Dir); !Why.empty()) {
    Complain(Dir + ": " + Why);
    return kExitUsage;  // an error, as grep's: 1 stays "not found"
  }
  if (!Dir.ends_with('/')) Dir += '/';
  const String Found = FileDetect(HostPathName(Dir + Name));
  if (Found.empty()) return kExitFailure;
  Out(ShownName(Found) + "\n");
  return kExitOk;
}

int RunTrash(std::span<const std::string> Args) {
  const ParsedArgs Parsed = ParseArgs(Args, {});
  if (Parsed.Operands.empty()) throw UsageError{"takes at least one FILE"};
  for (const std::string& File : Parsed.Operands) RefuseStdin(File);
  int Code = kExitOk;
  for (const std::string& File : Parsed.Operands) {
    String Reason;
    if (!MoveFileToTrash(HostPathName(File), &Reason)) {
      Complain(File + ": " + TrashReason(File, Reason));
      Code = kExitFailure;
    }
  }
  return Code;
}

int RunDelete(std::span<const std::string> Args) {
  const ParsedArgs Parsed = ParseArgs(Args, {});
  if (Parsed.Operands.empty()) throw UsageError{"takes at least one DIR"};
  for (const std::string& Arg : Parsed.Operands) {
    if (Arg.empty()) throw UsageError{"DIR must not be empty"};
    RefuseStdin(Arg);
  }
  int Code = kExitOk;
  for (const std::string& Arg : Parsed.Operands) {
    const String Name = HostPathName(Arg);
    struct stat St;
    if (::lstat(Arg.c_str(), &St) != 0) {
      Complain(Arg + ": " + std::strerror(errno));
      Code = kExitFailure;
      continue;
    }
    if (S_ISDIR(St.st_mode) || S_ISLNK(St.st_mode)) {
      // A tree, or a link, which goes itself and never what it points at.
      // DelDirTree stops at the first entry it cannot delete, which Failures prints.
      TFailureReport Failures;
      DelDirTree(Name, Failures.Failure());
      if (Failures.Report()) Code = kExitFailure;
      continue;
    }
    // A single entry of another kind. A read-only file stays, as in a tree.
    if ((FileGetAttr(Name) & faReadOnly) != 0) {
      Complain(Arg + ": read-only, not deleted");
      Code = kExitFailure;
    } else if (!DeleteFile(Name)) {
      Complain(Arg + ": " + std::strerror(errno));
      Code = kExitFailure;
    }
  }
  return Code;
}

}  // namespace vyn::cli
