// The command table of the vyn tool. Each capability of the library adds its commands here and
// implements them in a file of its own beside main.cpp.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace vyn::cli {

// Exit codes of every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // the command ran and failed (file missing, ...)
inline constexpr int kExitUsage = 2;    // bad arguments

// Thrown by a command for bad arguments; main prints the message and the command's usage.
struct UsageError {
  std::string Message;
};

struct Command {
  std::string_view Name;
  std::string_view Arguments;  // e.g. "VALUE WIDTH DECIMALS"
  std::string_view Summary;
  int (*Run)(std::span<const std::string> Args);  // Args excludes the command name
};

// Every command of the tool, in the order of the help text.
std::span<const Command> Commands();

// The commands, one file each.
int RunInfo(std::span<const std::string> Args);
int RunFormat(std::span<const std::string> Args);
int RunSigDig(std::span<const std::string> Args);
int RunTimeString(std::span<const std::string> Args);
int RunCrc32(std::span<const std::string> Args);
int RunCrc16(std::span<const std::string> Args);
int RunSha1(std::span<const std::string> Args);
int RunAscii85(std::span<const std::string> Args);
int RunRle(std::span<const std::string> Args);
int RunGrep(std::span<const std::string> Args);
int RunSort(std::span<const std::string> Args);

// Parsing helpers for command arguments; they throw UsageError naming the argument.
long long ParseInteger(std::string_view Arg, std::string_view What);
double ParseNumber(std::string_view Arg, std::string_view What);

}  // namespace vyn::cli
