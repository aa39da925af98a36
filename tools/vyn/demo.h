// vyn demo: the tour of the library. Each step calls the library as a new user would and records
// the text of every call beside its result; the pictures and files it makes go into the output
// directory, and the last step turns the record into an HTML page there.
//
// A step is written as ordinary code whose statements and expressions pass through the recording
// macros, so the page shows exactly the code that ran:
//
//   void StepNumbers(TDemoTour& Tour) {
//     TDemoStep& S = Tour.Begin("numbers", "Numbers in exact text forms", "text", "...");
//     VYN_DEMO_SHOW(S, strff(3.14159L, 8, 2));         // records the call and "    3.14"
//     VYN_DEMO_RUN(S, TGrep Grep(nullptr));             // records the statement, then runs it
//     VYN_DEMO_RAISES(S, Grep.SetRegExp(u"*a"));        // records the exception it raises
//   }
#pragma once

#include <cstddef>
#include <exception>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "vyn/platform/exceptions.h"
#include "vyn/platform/paths.h"
#include "vyn/platform/strings.h"
#include "vyn/platform/types.h"

namespace vyn::cli {

// One line of a step: the code and, for an expression, its value as text (UTF-8 both).
struct TDemoLine {
  std::string Code;
  std::string Result;
  bool HasResult = false;
  bool Raised = false;  // Result is the exception the code raised
};

// What a step shows beside its calls.
struct TDemoExhibit {
  enum TKind { Picture, Table, Text, Swatches, Link };
  TKind Kind = Text;
  std::string Caption;
  std::string File;  // Picture: the image; Text: the file it shows; Link: the file
  int Width = 0;     // Picture: the width to show it at; 0 for its own
  std::vector<std::vector<std::string>> Rows;          // Table: the first row is the header
  std::string Body;                                    // Text: the excerpt
  std::vector<std::pair<std::string, TColor>> Colors;  // Swatches: label and colour
};

struct TDemoStep {
  std::string Id;  // the anchor of the step on the page
  std::string Title;
  std::string Unit;     // the unit whose calls it shows ("text", "dstruct" ...)
  std::string Summary;  // one paragraph for the reader
  std::vector<TDemoLine> Lines;
  std::vector<TDemoExhibit> Exhibits;

  // Records a statement before it runs.
  void Did(const char* Code) { Lines.push_back({Code, {}, false, false}); }
  // Records an expression and its value.
  template <typename T>
  void Show(const char* Code, const T& Value) {
    Lines.push_back({Code, ValueText(Value), true, false});
  }
  void Raised(const char* Code, const std::string& What) {
    Lines.push_back({Code, What, true, true});
  }

  // The picture File (in the output directory), shown Width pixels wide (0: its own width).
  void AddPicture(std::string Caption, std::string File, int Width = 0);
  void AddLink(std::string Caption, std::string File);
  void AddTable(std::string Caption, std::vector<std::vector<std::string>> Rows);
  // The text file File (in the output directory) shown as text, its first MaxLines lines.
  void AddFileText(std::string Caption, std::string File, const std::string& Text,
                   int MaxLines = 40);
  void AddSwatches(std::string Caption, std::vector<std::pair<std::string, TColor>> Colors);

  // Values as the page writes them: texts in double quotes as a C++ literal writes them (so
  // blanks show), truth values as true and false, signed integers in decimal, unsigned ones
  // (colours, checksums) as "$" and hexadecimal digits, two per byte, floating-point numbers as
  // FloatToStr writes them.
  static std::string ValueText(const String& Value);
  static std::string ValueText(bool Value);
  static std::string ValueText(Int64 Value);
  static std::string ValueText(UInt64 Value, int Bytes);
  static std::string ValueText(double Value);
  template <typename T>
  requires std::is_integral_v<T>
  static std::string ValueText(T Value) {
    if constexpr (std::is_signed_v<T>) {
      return ValueText(static_cast<Int64>(Value));
    } else {
      return ValueText(static_cast<UInt64>(Value), static_cast<int>(sizeof(T)));
    }
  }
  template <typename T>
  requires std::is_convertible_v<const T&, String> &&(!std::is_same_v<T, String>)static std::string
      ValueText(const T& Value) {
    return ValueText(String(Value));
  }
};

// The tour: where it writes and the steps recorded so far.
class TDemoTour {
 public:
  explicit TDemoTour(std::string OutDir) : FOutDir(std::move(OutDir)) {}

  // Starts a step; the reference holds until the next Begin.
  TDemoStep& Begin(std::string Id, std::string Title, std::string Unit, std::string Summary);

  // The host path of a file in the output directory, and its name for the library.
  std::string HostFile(const std::string& Name) const { return FOutDir + "/" + Name; }
  String File(const std::string& Name) const { return HostPathName(HostFile(Name)); }
  const std::string& OutDir() const { return FOutDir; }
  // The bytes of the file Name in the output directory, to show it; TDemoFault when it cannot be
  // read.
  std::string FileText(const std::string& Name) const;

  const std::vector<TDemoStep>& Steps() const { return FSteps; }
  // The lines and the pictures of every step so far.
  std::size_t Calls() const;
  std::size_t Pictures() const;
  TDemoStep& Current() { return FSteps.back(); }

 private:
  std::string FOutDir;
  std::vector<TDemoStep> FSteps;
};

// The steps, in the order of the tour. Each adds one step to Tour; a library error that the
// step does not expect passes to the caller.
void StepNumbers(TDemoTour& Tour);
void StepTable(TDemoTour& Tour);
void StepFeatureMatrix(TDemoTour& Tour);
void StepAssocArray(TDemoTour& Tour);
void StepPatterns(TDemoTour& Tour);
void StepChecksums(TDemoTour& Tour);
void StepColors(TDemoTour& Tour);
void StepMarkers(TDemoTour& Tour);
void StepPalettes(TDemoTour& Tour);
void StepLabel(TDemoTour& Tour);
void StepPrint(TDemoTour& Tour);
// The last step: the page of every step before it, index.html, made by THtmlProducer from the
// template template.html; returns the host path of the page.
std::string StepPage(TDemoTour& Tour);

// A step found the library answering other than the step expects; the tour ends with it.
struct TDemoFault : std::logic_error {
  using std::logic_error::logic_error;
};

// The name of an exception's class without its namespace ("EVYNDStructError").
std::string ExceptionName(const std::exception& E);

}  // namespace vyn::cli

// Records Code (a statement) on Step, then runs it; declarations stay in scope after it.
#define VYN_DEMO_RUN(Step, ...) \
  (Step).Did(#__VA_ARGS__);     \
  __VA_ARGS__

// Records the expression and its value on Step.
#define VYN_DEMO_SHOW(Step, ...) (Step).Show(#__VA_ARGS__, (__VA_ARGS__))

// Runs Code, which must raise a library error, and records the error's class and message; when it
// raises none, the tour ends with TDemoFault.
#define VYN_DEMO_RAISES(Step, ...)                                               \
  do {                                                                           \
    try {                                                                        \
      __VA_ARGS__;                                                               \
      throw ::vyn::cli::TDemoFault{#__VA_ARGS__ " raised no error"};             \
    } catch (const ::vyn::Exception& DemoError) {                                \
      (Step).Raised(#__VA_ARGS__, ::vyn::cli::ExceptionName(DemoError) + ": " +  \
                                      ::vyn::StringToUtf8(DemoError.Message())); \
    }                                                                            \
  } while (false)
