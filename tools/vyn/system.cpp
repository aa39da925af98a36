// vyn drives, vyn assoc, vyn password: the drive table, program associations and passwords of the
// file-system unit.
#include <cstdio>
#include <string>

#include "vyn/filesys/filesys.h"
#include "vyn/platform/convert.h"
#include "vyn/platform/paths.h"
#include "vyn/platform/strings.h"

#include "cli.h"

namespace vyn::cli {

namespace {

// LEN when no operand is given. An operand must lie in 4..14.
constexpr Integer kDefaultPassword = 8;

// The table's order follows the drive-type codes from 0 up to DRIVE_RAMDISK. A code outside that
// range reads as "unknown".
const char* KindName(Integer Kind) {
  static constexpr const char* kKinds[] = {"unknown", "no-root", "removable", "fixed",
                                           "remote",  "cd-rom",  "ram-disk"};
  return Kind >= 0 && Kind <= DRIVE_RAMDISK ? kKinds[Kind] : "unknown";
}

}  // namespace

int RunDrives(std::span<const std::string> Args) {
  if (!ParseArgs(Args, {}).Operands.empty()) throw UsageError{"takes no arguments"};
  TStringList Drives;
  BuildDriveList(&Drives);
  std::string Text;
  for (const String& D : Drives) {
    // The drive's offset from letter A: "C" gives 2.
    const auto Number = static_cast<Byte>(D[0] - u'A');
    const Extended Free = DiskFreeExtended(Number);
    char Line[256];
    // One line per drive: letter, kind padded to 9, free bytes right-aligned in 15 (or "-" when
    // the size is negative), and the root's host path. snprintf cuts a longer line to 255
    // characters.
    std::snprintf(Line, sizeof Line, "%s  %-9s  %15s  %s\n", StringToUtf8(D).c_str(),
                  KindName(GetDiskDriveType(Number)),
                  Free < 0 ? "-" : std::to_string(static_cast<long long>(Free)).c_str(),
                  HostPath(D + u"\\").c_str());
    Text += Line;
  }
  Out(Text);
  return kExitOk;
}

int RunAssoc(std::span<const std::string> Args) {
  const ParsedArgs Parsed = ParseArgs(Args, {});
  if (Parsed.Operands.size() != 1) throw UsageError{"takes one EXT"};
  std::string Ext = Parsed.Operands[0];
  // A single leading dot is dropped, so ".txt" and "txt" both look up "txt".
  if (Ext.starts_with('.')) Ext.erase(0, 1);
  const String Command = GetProgAssoc(Utf8ToString(Ext));
  // An empty command means no association: a message and the failure exit, with nothing printed to
  // standard output.
  if (Command.empty()) {
    Complain("no program is associated with ." + Ext);
    return kExitFailure;
  }
  Out(StringToUtf8(Command) + "\n");
  return kExitOk;
}

int RunPassword(std::span<const std::string> Args) {
  static constexpr OptionSpec kOptions[] = {{"mixed", 'm'}, {"special", 's'}};
  const ParsedArgs Parsed = ParseArgs(Args, kOptions);
  if (Parsed.Operands.size() > 1) throw UsageError{"takes at most one LEN"};
  Integer Length = kDefaultPassword;
  if (!Parsed.Operands.empty()) {
    const long long V = ParseInteger(Parsed.Operands[0], "LEN");
    // Both ends are included: "4" and "14" pass, "3" is refused before any password is made.
    if (V < 4 || V > 14) throw UsageError{"LEN must lie in 4..14, not " + Parsed.Operands[0]};
    Length = static_cast<Integer>(V);
  }
  // The mixed and special switches reach InventPassword only as present or absent.
  Out(StringToUtf8(InventPassword(Length, Parsed.Has("mixed"), Parsed.Has("special"))) + "\n");
  return kExitOk;
}

}  // namespace vyn::cli
