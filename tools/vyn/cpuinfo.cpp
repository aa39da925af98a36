// vyn cpuinfo: every query of the processor identification unit, one per line, and the 32 bits
// of the feature word with their descriptions.
//
//   vyn cpuinfo [--wait MS]
//
// A query the processor cannot answer (no CPUID, a leaf it lacks) shows the unit's error message
// in place of its value; that is not a failure. The clock is measured over --wait milliseconds
// (default 200, at most 60000; 0 skips the measurement and shows 0).
//
// Exit codes: 0 printed; 1 standard output cannot be written; 2 bad arguments.
#include <cstdio>
#include <functional>
#include <span>
#include <string>

#include "vyn/cpuid/cpuid.h"
#include "vyn/platform/strings.h"

#include "cli.h"

namespace vyn::cli {

namespace {

constexpr long long kDefaultWait = 200;
constexpr long long kMaxWait = 60000;

std::string Hex8(Cardinal Value) {
  char Text[9];
  std::snprintf(Text, sizeof Text, "%08X", Value);
  return Text;
}

std::string YesNo(bool Value) {
  return Value ? "yes" : "no";
}

// "label: value" with the values in one column.
void Line(std::string& Text, std::string_view Label, const std::string& Value) {
  Text += std::string(Label) + ":";
  Text += std::string(Label.size() < 21 ? 21 - Label.size() : 1, ' ');
  Text += Value + "\n";
}

// The value Query gives, or the message of the unit's error when the processor cannot answer.
std::string Answer(const std::function<std::string()>& Query) {
  try {
    return Query();
  } catch (const EVYNCpuIdError& E) {
    return "(" + StringToUtf8(E.Message()) + ")";
  }
}

}  // namespace

int RunCpuInfo(std::span<const std::string> Args) {
  static constexpr OptionSpec kSpecs[] = {{"wait", 'w', true}};
  const ParsedArgs Parsed = ParseArgs(Args, kSpecs);
  if (!Parsed.Operands.empty()) throw UsageError{"takes no arguments"};
  long long Wait = kDefaultWait;
  if (const std::string* Arg = Parsed.Value("wait")) {
    Wait = ParseInteger(*Arg, "--wait");
    if (Wait < 0 || Wait > kMaxWait) {
      throw UsageError{"--wait must lie in 0.." + std::to_string(kMaxWait) + ", not '" + *Arg +
                       "'"};
    }
  }
  const auto Number = [](auto Query) { return [Query] { return std::to_string(Query()); }; };

  std::string Text;
  Line(Text, "CPUID", CPU_IDSupport() ? "available" : "not available");
  Line(Text, "processors", std::to_string(CPU_Count()));
  Line(Text, "vendor", Answer([] { return StringToUtf8(CPU_VendorString()); }));
  Line(Text, "market name", Answer([] { return StringToUtf8(CPU_MarketName()); }));
  Line(Text, "signature", Answer([] { return Hex8(CPU_Signature()); }));
  Line(Text, "  type", Answer(Number(CPU_Type)));
  Line(Text, "  family", Answer(Number(CPU_Family)));
  Line(Text, "  extended family", Answer(Number(CPU_ExFamily)));
  Line(Text, "  model", Answer(Number(CPU_Model)));
  Line(Text, "  extended model", Answer(Number(CPU_ExModel)));
  Line(Text, "  stepping", Answer(Number(CPU_Stepping)));
  Line(Text, "OverDrive", Answer([] { return YesNo(CPU_OverDrive()); }));
  Line(Text, "brand index", Answer(Number(CPU_BrandID)));
  Line(Text, "serial number", Answer([] { return StringToUtf8(CPU_SerialNumber()); }));
  Line(Text, "FDIV flaw", YesNo(CPU_FDIVBugPresent()));
  char Speed[64];
  std::snprintf(Speed, sizeof Speed, "%.2f MHz (time-stamp counter over %lld ms)",
                static_cast<double>(CPU_Speed(static_cast<Cardinal>(Wait))), Wait);
  Line(Text, "clock", Speed);
  Line(Text, "extended feature set", Answer([] { return Hex8(CPU_ExtendedFeatureSet()); }));
  Cardinal Features = 0;
  bool HasFeatures = false;
  Line(Text, "feature set", Answer([&] {
         Features = CPU_FeatureSet();
         HasFeatures = true;
         return Hex8(Features);
       }));
  if (HasFeatures) {
    for (int Bit = cpuft_fpu; Bit <= cpuft_3dnow; ++Bit) {
      char Row[24];
      std::snprintf(Row, sizeof Row, "  %2d %-3s  ", Bit, Features >> Bit & 1 ? "yes" : "no");
      Text += Row + StringToUtf8(String(CPUFeatureNames[static_cast<TCPUFeatures>(Bit)])) + "\n";
    }
  }
  Out(Text);
  return kExitOk;
}

}  // namespace vyn::cli
