// Reading an outside text file: lines, characters and integers never crash, read past the end or
// drop a byte. The input is written to a scratch file and read back three ways.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "vyn/platform/exceptions.h"
#include "vyn/platform/strings.h"
#include "vyn/platform/textfile.h"

#include "fuzz_support.h"

namespace {

using vyn::fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace vyn;
  std::FILE* F = std::fopen(vyn::fuzz::ScratchHostName("textfile").c_str(), "wb");
  if (F == nullptr) return 0;
  std::fwrite(Data, 1, Size, F);
  std::fclose(F);

  TextFile T;
  T.AssignFile(Utf8ToString(vyn::fuzz::ScratchHostName("textfile")));

  // Lines: every byte becomes at most one code unit, line ends included.
  T.Reset();
  std::size_t Units = 0, Lines = 0;
  while (!T.Eof()) {
    String Line;
    T.ReadLn(Line);
    Units += Line.size();
    ++Lines;
    Check(Lines <= Size, "ReadLn looped");
  }
  Check(Units <= Size, "ReadLn gave more characters than the file holds");

  // Characters: the same count of code units as the lines plus their line ends, never more.
  T.Reset();
  std::size_t Chars = 0;
  while (!T.Eof()) {
    WideChar C;
    T.Read(C);
    ++Chars;
    Check(Chars <= Size, "Read of a character looped");
  }
  Check(Chars >= Units, "character reads gave fewer characters than line reads");

  // Integers: each call consumes a token or ends at the end of the file.
  T.Reset();
  for (std::size_t Calls = 0; !T.Eof(); ++Calls) {
    Check(Calls <= Size, "Read of an integer looped");
    Integer I = 0;
    try {
      T.Read(I);
    } catch (const EInOutError& E) {
      Check(E.ErrorCode() == 106, "a bad integer raised another error than 106");
    }
  }
  T.CloseFile();
  return 0;
}
