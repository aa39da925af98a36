// vyn demo: a tour of the library that leaves an HTML page of what it did.
//
//   vyn demo [--out DIR]
//
// Runs the steps of the tour one after the other (demo_steps.cpp, demo_pictures.cpp), each calling
// the library and recording its calls and their results, and writes the files they make and the
// page index.html into DIR, which is made when it does not exist (with its parents), or into a new
// directory vyn-demo-XXXXXX under $TMPDIR (/tmp when unset). On a terminal a line is printed as
// each step ends; otherwise a summary at the end. The last line names the page.
//
// Exit codes: 0 the page is written; 1 the directory cannot be made or written, or a step failed
// (the message names the step); 2 bad arguments.
#include "demo.h"

#include <cxxabi.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <system_error>
#include <typeinfo>

#include "vyn/platform/convert.h"

#include "cli.h"

namespace vyn::cli {

// ---- Recording ---------------------------------------------------------------------------------

std::string TDemoStep::ValueText(const String& Value) {
  std::string Text = "\"";
  for (const char C : StringToUtf8(Value)) {
    switch (C) {
      case '\n':
        Text += "\\n";
        break;
      case '\r':
        Text += "\\r";
        break;
      case '\t':
        Text += "\\t";
        break;
      case '"':
        Text += "\\\"";
        break;
      case '\\':
        Text += "\\\\";
        break;
      default:
        Text += C;
    }
  }
  return Text + "\"";
}

std::string TDemoStep::ValueText(bool Value) {
  return Value ? "true" : "false";
}

std::string TDemoStep::ValueText(Int64 Value) {
  return std::to_string(Value);
}

std::string TDemoStep::ValueText(UInt64 Value, int Bytes) {
  char Digits[24];
  std::snprintf(Digits, sizeof Digits, "$%0*llX", 2 * Bytes,
                static_cast<unsigned long long>(Value));
  return Digits;
}

std::string TDemoStep::ValueText(double Value) {
  return StringToUtf8(FloatToStr(Value));
}

void TDemoStep::AddPicture(std::string Caption, std::string File, int Width) {
  TDemoExhibit E;
  E.Kind = TDemoExhibit::Picture;
  E.Caption = std::move(Caption);
  E.File = std::move(File);
  E.Width = Width;
  Exhibits.push_back(std::move(E));
}

void TDemoStep::AddLink(std::string Caption, std::string File) {
  TDemoExhibit E;
  E.Kind = TDemoExhibit::Link;
  E.Caption = std::move(Caption);
  E.File = std::move(File);
  Exhibits.push_back(std::move(E));
}

void TDemoStep::AddTable(std::string Caption, std::vector<std::vector<std::string>> Rows) {
  TDemoExhibit E;
  E.Kind = TDemoExhibit::Table;
  E.Caption = std::move(Caption);
  E.Rows = std::move(Rows);
  Exhibits.push_back(std::move(E));
}

void TDemoStep::AddFileText(std::string Caption, std::string File, const std::string& Text,
                            int MaxLines) {
  TDemoExhibit E;
  E.Kind = TDemoExhibit::Text;
  E.Caption = std::move(Caption);
  E.File = std::move(File);
  int Lines = 0;
  for (std::size_t At = 0; At < Text.size() && Lines < MaxLines; ++Lines) {
    std::size_t End = Text.find('\n', At);
    if (End == std::string::npos) End = Text.size();
    std::string Line = Text.substr(At, End - At);
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();  // the files' CR LF line ends
    E.Body += Line + "\n";
    At = End + 1;
    if (Lines + 1 == MaxLines && At < Text.size()) E.Body += "...\n";
  }
  Exhibits.push_back(std::move(E));
}

void TDemoStep::AddSwatches(std::string Caption,
                            std::vector<std::pair<std::string, TColor>> Colors) {
  TDemoExhibit E;
  E.Kind = TDemoExhibit::Swatches;
  E.Caption = std::move(Caption);
  E.Colors = std::move(Colors);
  Exhibits.push_back(std::move(E));
}

TDemoStep& TDemoTour::Begin(std::string Id, std::string Title, std::string Unit,
                            std::string Summary) {
  TDemoStep S;
  S.Id = std::move(Id);
  S.Title = std::move(Title);
  S.Unit = std::move(Unit);
  S.Summary = std::move(Summary);
  FSteps.push_back(std::move(S));
  return FSteps.back();
}

std::size_t TDemoTour::Calls() const {
  std::size_t N = 0;
  for (const TDemoStep& S : FSteps) N += S.Lines.size();
  return N;
}

std::size_t TDemoTour::Pictures() const {
  std::size_t N = 0;
  for (const TDemoStep& S : FSteps) {
    for (const TDemoExhibit& X : S.Exhibits) N += X.Kind == TDemoExhibit::Picture;
  }
  return N;
}

std::string TDemoTour::FileText(const std::string& Name) const {
  std::ifstream In(HostFile(Name), std::ios::binary);
  if (!In) throw TDemoFault("cannot read back " + HostFile(Name));
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

std::string ExceptionName(const std::exception& E) {
  int Status = 0;
  const std::unique_ptr<char, void (*)(void*)> Demangled(
      abi::__cxa_demangle(typeid(E).name(), nullptr, nullptr, &Status), &std::free);
  std::string Name = Status == 0 && Demangled ? Demangled.get() : typeid(E).name();
  const std::size_t Colons = Name.rfind("::");
  return Colons == std::string::npos ? Name : Name.substr(Colons + 2);
}

// ---- The command -------------------------------------------------------------------------------

namespace {

struct TStepEntry {
  const char* Name;  // for messages
  void (*Run)(TDemoTour&);
};

// clang-format off
constexpr TStepEntry kSteps[] = {
    {"numbers", &StepNumbers},
    {"table", &StepTable},
    {"feature matrix", &StepFeatureMatrix},
    {"associative array", &StepAssocArray},
    {"patterns", &StepPatterns},
    {"checksums", &StepChecksums},
    {"colours", &StepColors},
    {"markers", &StepMarkers},
    {"palettes", &StepPalettes},
    {"label", &StepLabel},
    {"print", &StepPrint},
};
// clang-format on

// A new directory under $TMPDIR (or /tmp); empty after reporting why it could not be made.
std::string MakeTempDir() {
  const char* Base = std::getenv("TMPDIR");
  std::string Template = std::string(Base != nullptr && *Base != '\0' ? Base : "/tmp");
  Template += "/vyn-demo-XXXXXX";
  if (mkdtemp(Template.data()) == nullptr) {
    Complain(Template.substr(0, Template.size() - 16) + ": " + std::strerror(errno));
    return {};
  }
  return Template;
}

// Dir made with its parents when missing, as an absolute path; empty after reporting why it
// cannot be had.
std::string MakeOutDir(const std::string& Dir) {
  std::error_code Error;
  std::filesystem::create_directories(Dir, Error);
  if (!Error && !std::filesystem::is_directory(Dir, Error)) {
    Error = std::make_error_code(std::errc::not_a_directory);
  }
  if (Error) {
    Complain(Dir + ": " + Error.message());
    return {};
  }
  // Only the working directory is put in front: the path is otherwise used as given.
  return std::filesystem::absolute(Dir).string();
}

std::string Plural(std::size_t N, const char* Word) {
  return std::to_string(N) + " " + Word + (N == 1 ? "" : "s");
}

}  // namespace

int RunDemo(std::span<const std::string> Args) {
  static constexpr OptionSpec kOptions[] = {{"out", 'o', true}};
  const ParsedArgs Parsed = ParseArgs(Args, kOptions);
  if (!Parsed.Operands.empty()) throw UsageError{"takes no operands"};
  const std::string* OutOption = Parsed.Value("out");
  if (OutOption != nullptr && OutOption->empty()) throw UsageError{"--out needs a directory"};
  std::string Dir = OutOption != nullptr ? MakeOutDir(*OutOption) : MakeTempDir();
  if (Dir.empty()) return kExitFailure;
  while (Dir.size() > 1 && Dir.back() == '/') Dir.pop_back();

  const bool Terminal = isatty(STDOUT_FILENO) == 1;
  const std::size_t Total = std::size(kSteps) + 1;
  TDemoTour Tour(Dir);
  const auto Progress = [&](std::size_t Number) {
    if (!Terminal) return;
    const TDemoStep& S = Tour.Steps().back();
    char Head[16];
    std::snprintf(Head, sizeof Head, "[%2zu/%zu] ", Number, Total);
    Out(std::string(Head) + S.Title + " (" + Plural(S.Lines.size(), "call") + ")\n");
    FlushOut();
  };
  std::string Page;
  std::size_t Number = 0;
  const char* Running = "";
  try {
    for (const TStepEntry& E : kSteps) {
      Running = E.Name;
      E.Run(Tour);
      Progress(++Number);
    }
    Running = "page";
    Page = StepPage(Tour);
    Progress(++Number);
  } catch (const std::exception& E) {
    Complain(std::string("step ") + Running + ": " + E.what());
    return kExitFailure;
  }

  if (!Terminal) {
    Out("vyn demo: " + Plural(Tour.Steps().size(), "step") + ", " + Plural(Tour.Calls(), "call") +
        ", " + Plural(Tour.Pictures(), "picture") + " in " + Dir + "\n");
  }
  Out("page: " + Page + "\n");
  return kExitOk;
}

}  // namespace vyn::cli
