// vyn count, vyn find, vyn trash: counting files by a mask, finding a file in a tree, and moving
// files to the desktop's trash, with the file-system unit.
//
// MASK, DIR and FILE are host paths taken exactly as given; only the last component of MASK and
// NAME is compared without regard to case (with the wildcards * and ?).
#include <string>

#include "vyn/filesys/filesys.h"
#include "vyn/platform/paths.h"
#include "vyn/platform/strings.h"

#include "cli.h"

namespace vyn::cli {

namespace {

std::string Shown(const String& Name) {
  const std::string Host = HostPath(Name);
  return Host.empty() ? StringToUtf8(Name) : Host;
}

}  // namespace

int RunCount(std::span<const std::string> Args) {
  static constexpr OptionSpec kOptions[] = {{"recursive", 'r'}};
  const ParsedArgs Parsed = ParseArgs(Args, kOptions);
  if (Parsed.Operands.size() != 1) throw UsageError{"takes one MASK"};
  TFileOpFailure Why;
  const Integer N =
      CountFiles(HostPathName(Parsed.Operands[0]), Parsed.Has("recursive"), nullptr, &Why);
  Out(std::to_string(N) + "\n");
  if (Why.ErrorCode != 0) {
    Complain(Shown(Why.FileName) + ": " + StringToUtf8(Why.Reason));
    return kExitFailure;
  }
  return kExitOk;
}

int RunFind(std::span<const std::string> Args) {
  const ParsedArgs Parsed = ParseArgs(Args, {});
  if (Parsed.Operands.size() != 2) throw UsageError{"takes a NAME and a DIR"};
  const std::string& Name = Parsed.Operands[0];
  if (Name.empty() || Name.find('/') != std::string::npos) {
    throw UsageError{"NAME must be a file name without '/'"};
  }
  std::string Dir = Parsed.Operands[1];
  if (!Dir.ends_with('/')) Dir += '/';
  const String Found = FileDetect(HostPathName(Dir + Name));
  if (Found.empty()) return kExitFailure;
  Out(Shown(Found) + "\n");
  return kExitOk;
}

int RunTrash(std::span<const std::string> Args) {
  const ParsedArgs Parsed = ParseArgs(Args, {});
  if (Parsed.Operands.empty()) throw UsageError{"takes at least one FILE"};
  int Code = kExitOk;
  for (const std::string& File : Parsed.Operands) {
    String Reason;
    if (!MoveFileToTrash(HostPathName(File), &Reason)) {
      Complain(File + ": " + StringToUtf8(Reason));
      Code = kExitFailure;
    }
  }
  return Code;
}

}  // namespace vyn::cli
