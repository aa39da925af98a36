// vyn: the command-line face of the library.
//
//   vyn --help              usage of every command
//   vyn --version           the library version
//   vyn COMMAND ARGS...     run one command (see --help)
//
// Exit codes: 0 success, 1 the command failed, 2 bad arguments.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "vyn/version.h"

#include "cli.h"

namespace vyn::cli {

namespace {

constexpr Command kCommands[] = {
    {"help", "", "show this help", nullptr},
    {"version", "", "show the library version", nullptr},
    {"info", "", "list the library's units in start-up order and whether each is initialised",
     &RunInfo},
    {"format", "VALUE WIDTH DECIMALS",
     "strff of an 80-bit VALUE (DECIMALS -2: exponent form; WIDTH < 0: zero padding)", &RunFormat},
    {"sigdig", "VALUE WIDTH DIGITS", "VALUE with DIGITS significant digits (SigDigStr)",
     &RunSigDig},
    {"timestring", "SECONDS FORMAT", "a duration as clock text; FORMAT 0..5 (TimeString)",
     &RunTimeString},
    {"crc32", "[FILE...]", "CRC-32 of each FILE (standard input for none or -)", &RunCrc32},
    {"crc16", "[--ccitt] [FILE...]",
     "CRC-16/XMODEM of each FILE; --ccitt: CRC-16/IBM-3740 (start 0xFFFF)", &RunCrc16},
    {"sha1", "[FILE...]", "SHA-1 of each FILE, as sha1sum prints it", &RunSha1},
    {"ascii85", "[-d] [FILE]", "base-85 text of FILE (or standard input); -d decodes", &RunAscii85},
    {"rle", "[-d] [FILE]", "run-length code of FILE (or standard input); -d decodes", &RunRle},
    {"grep", "[-i] PATTERN [FILE...]",
     "lines matching PATTERN (TGrep) as LINE:START-END:TEXT; standard input without FILE",
     &RunGrep},
    {"sort", "FILE [--column N] [--descending]",
     "rows of a CSV file (tab-separated when its first line has a tab) sorted by column N "
     "(default 1), A..Z folded, not stable; a cell keeps 255 Windows-1252 characters",
     &RunSort},
};

void PrintHelp(std::FILE* Out) {
  std::fprintf(Out,
               "vyn %s - command-line tool of the vyn base library\n\n"
               "Usage: vyn COMMAND [ARGS...]\n\nCommands:\n",
               VYN_VERSION_STRING);
  const auto HeadOf = [](const Command& C) {
    return std::string(C.Name) + (C.Arguments.empty() ? "" : " ") + std::string(C.Arguments);
  };
  std::size_t Width = 0;
  for (const Command& C : Commands()) Width = std::max(Width, HeadOf(C).size());
  for (const Command& C : Commands()) {
    std::fprintf(Out, "  %-*s %.*s\n", static_cast<int>(Width), HeadOf(C).c_str(),
                 static_cast<int>(C.Summary.size()), C.Summary.data());
  }
  std::fprintf(Out,
               "\nOptions --help and --version may be given in place of a command.\n"
               "Exit codes: 0 success, 1 failure, 2 bad arguments.\n");
}

int Usage(const std::string& Message) {
  std::fprintf(stderr, "vyn: %s\nTry 'vyn --help'.\n", Message.c_str());
  return kExitUsage;
}

}  // namespace

std::span<const Command> Commands() {
  return kCommands;
}

long long ParseInteger(std::string_view Arg, std::string_view What) {
  long long V = 0;
  const auto [End, Ec] = std::from_chars(Arg.data(), Arg.data() + Arg.size(), V);
  if (Arg.empty() || Ec != std::errc{} || End != Arg.data() + Arg.size()) {
    throw UsageError{std::string(What) + " must be an integer, not '" + std::string(Arg) + "'"};
  }
  return V;
}

double ParseNumber(std::string_view Arg, std::string_view What) {
  double V = 0;
  const auto [End, Ec] = std::from_chars(Arg.data(), Arg.data() + Arg.size(), V);
  if (Arg.empty() || Ec != std::errc{} || End != Arg.data() + Arg.size()) {
    throw UsageError{std::string(What) + " must be a number, not '" + std::string(Arg) + "'"};
  }
  return V;
}

}  // namespace vyn::cli

int main(int argc, char** argv) {
  using namespace vyn::cli;
  if (argc < 2) return Usage("no command given");
  std::string Name = argv[1];
  if (Name == "--help" || Name == "-h") Name = "help";
  if (Name == "--version") Name = "version";
  const std::vector<std::string> Args(argv + 2, argv + argc);

  for (const Command& C : Commands()) {
    if (C.Name != Name) continue;
    if (C.Run == nullptr) {  // the built-in commands take no arguments
      if (!Args.empty()) return Usage("'" + Name + "' takes no arguments");
      if (Name == "help") {
        PrintHelp(stdout);
      } else {
        std::printf("vyn %s\n", VYN_VERSION_STRING);
      }
      return kExitOk;
    }
    try {
      return C.Run(Args);
    } catch (const UsageError& E) {
      std::fprintf(stderr, "vyn %s: %s\nUsage: vyn %s %.*s\n", Name.c_str(), E.Message.c_str(),
                   Name.c_str(), static_cast<int>(C.Arguments.size()), C.Arguments.data());
      return kExitUsage;
    } catch (const std::exception& E) {
      std::fprintf(stderr, "vyn %s: %s\n", Name.c_str(), E.what());
      return kExitFailure;
    }
  }
  if (Name.starts_with("-")) return Usage("unknown option '" + Name + "'");
  return Usage("unknown command '" + Name + "'");
}
