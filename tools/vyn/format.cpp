// vyn format, vyn sigdig, vyn timestring: the number and duration forms of the string unit.
#include "vyn/text/format.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "vyn/platform/strings.h"

#include "cli.h"

namespace vyn::cli {

namespace {

// An 80-bit value in C syntax ("1.5", "-2e-4000", "0x1p-16445", "inf"); nothing may surround
// it. Magnitudes beyond the 80-bit range become infinity or zero, as strtold rounds them.
Extended ParseExtended(const std::string& Arg, std::string_view What) {
  const char* const Text = Arg.c_str();
  char* End = nullptr;
  const bool Blank = Arg.empty() || std::isspace(static_cast<unsigned char>(Arg[0])) != 0;
  const Extended V = Blank ? 0 : std::strtold(Text, &End);
  if (Blank || End == Text || *End != '\0') {
    throw UsageError{std::string(What) + " must be a number, not '" + Arg + "'"};
  }
  return V;
}

Integer ParseInt32(const std::string& Arg, std::string_view What) {
  const long long V = ParseInteger(Arg, What);
  if (V < INT_MIN || V > INT_MAX) {
    throw UsageError{std::string(What) + " must lie in -2147483648..2147483647, not '" + Arg + "'"};
  }
  return static_cast<Integer>(V);
}

int Print(const String& S) {
  Out(StringToUtf8(S) + "\n");
  return kExitOk;
}

// The operands of a command that takes Count numbers: negative numbers are operands, and the only
// option is --help.
std::vector<std::string> NumberOperands(std::span<const std::string> Args, std::size_t Count,
                                        std::string_view CountText) {
  std::vector<std::string> Operands = ParseArgs(Args, {}, true).Operands;
  if (Operands.size() != Count) throw UsageError{"takes " + std::string(CountText) + " arguments"};
  return Operands;
}

}  // namespace

// The largest format code of TimeString.
constexpr long long kLastTimeFormat = 5;

int RunFormat(std::span<const std::string> Arguments) {
  const auto Args = NumberOperands(Arguments, 3, "three");
  return Print(strff(ParseExtended(Args[0], "VALUE"), ParseInt32(Args[1], "WIDTH"),
                     ParseInt32(Args[2], "DECIMALS")));
}

int RunSigDig(std::span<const std::string> Arguments) {
  const auto Args = NumberOperands(Arguments, 3, "three");
  return Print(SigDigStr(ParseNumber(Args[0], "VALUE"), ParseInt32(Args[1], "WIDTH"),
                         ParseInt32(Args[2], "DIGITS")));
}

int RunTimeString(std::span<const std::string> Arguments) {
  const auto Args = NumberOperands(Arguments, 2, "two");
  const double Seconds = ParseNumber(Args[0], "SECONDS");
  const long long Format = ParseInteger(Args[1], "FORMAT");
  if (Format < 0 || Format > kLastTimeFormat) {
    throw UsageError{"FORMAT must be one of 0.." + std::to_string(kLastTimeFormat) + ", not '" +
                     Args[1] + "'"};
  }
  return Print(TimeString(Seconds, static_cast<Byte>(Format)));
}

}  // namespace vyn::cli
