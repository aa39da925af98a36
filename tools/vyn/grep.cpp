// vyn grep: the lines of files (or of standard input) that the regular-expression matcher TGrep
// finds its pattern in.
//
//   vyn grep [-i] PATTERN [FILE...]
//
// Each matching line is printed as LINE:START-END:TEXT (FILE:LINE:START-END:TEXT when more than
// one file is given), where START and END are the first and last position of the first match in
// the line, counted in UTF-16 code units from 1. Lines end at CR LF, LF or CR; they are read as
// UTF-8 (bytes that are not valid UTF-8 as Windows-1252) and printed in UTF-8. -i folds ASCII case.
// "--" ends the options. Exit code 0 when a line matched, 1 when none did or a file could not be
// read, 2 for bad arguments or a pattern that does not compile.
#include "vyn/text/grep.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "vyn/platform/strings.h"

#include "cli.h"

namespace vyn::cli {

namespace {

// Runs Grep over every line of In; prints the matching lines, prefixed with Prefix. Returns the
// number of matching lines.
long GrepStream(TGrep& Grep, std::istream& In, const std::string& Prefix) {
  long Matches = 0;
  long LineNo = 0;
  const auto Line = [&](std::string_view Bytes) {
    ++LineNo;
    const String Text = Utf8ToString(Bytes);
    Integer Start = 0;
    if (!Grep.MatchString(Text, Start)) return;
    ++Matches;
    std::printf("%s%ld:%d-%d:%s\n", Prefix.c_str(), LineNo, Start, Grep.MatchEndPos(),
                StringToUtf8(Text).c_str());
  };
  std::string Chunk;
  while (std::getline(In, Chunk, '\n')) {
    // A chunk ends at LF; CR LF ends one line and a lone CR another.
    if (!Chunk.empty() && Chunk.back() == '\r') Chunk.pop_back();
    std::string_view Rest(Chunk);
    for (std::size_t Cr = Rest.find('\r'); Cr != std::string_view::npos; Cr = Rest.find('\r')) {
      Line(Rest.substr(0, Cr));
      Rest.remove_prefix(Cr + 1);
    }
    Line(Rest);
  }
  return Matches;
}

}  // namespace

int RunGrep(std::span<const std::string> Args) {
  bool IgnoreCase = false;
  std::size_t I = 0;
  for (; I < Args.size() && Args[I].size() > 1 && Args[I][0] == '-'; ++I) {
    if (Args[I] == "--") {
      ++I;
      break;
    }
    if (Args[I] != "-i") throw UsageError{"unknown option '" + Args[I] + "'"};
    IgnoreCase = true;
  }
  if (I == Args.size()) throw UsageError{"takes a PATTERN"};

  TGrep Grep(nullptr);
  Grep.SetStopOnError(false);
  Grep.SetIgnoreCase(IgnoreCase);
  Grep.SetRegExp(Utf8ToString(Args[I]));
  if (Grep.LastError() != 0) {
    throw UsageError{"PATTERN: " + StringToUtf8(TGrep::ErrorMessage(Grep.LastError()))};
  }

  const std::span<const std::string> Files = Args.subspan(I + 1);
  long Matches = 0;
  bool Failed = false;
  if (Files.empty()) {
    Matches = GrepStream(Grep, std::cin, "");
  }
  for (const std::string& Name : Files) {
    std::ifstream In(Name, std::ios::binary);
    if (!In) {
      std::fprintf(stderr, "vyn grep: cannot open '%s'\n", Name.c_str());
      Failed = true;
      continue;
    }
    Matches += GrepStream(Grep, In, Files.size() > 1 ? Name + ":" : "");
    if (In.bad()) {
      std::fprintf(stderr, "vyn grep: cannot read '%s'\n", Name.c_str());
      Failed = true;
    }
  }
  return Matches > 0 && !Failed ? kExitOk : kExitFailure;
}

}  // namespace vyn::cli
