// The colour array: construction, clamping access, sizing, interpolation with and without bands
// (entries computed by hand from the key colours), search, copies, and the palette file with its
// tolerant reader, its limits and its replacing writer, checked byte for byte.
#include "vyn/colors/colorarray.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "vyn/colors/conversions.h"
#include "vyn/core/errors.h"
#include "vyn/platform/exceptions.h"
#include "vyn/platform/strings.h"
#include "vyn/platform/textfile.h"

#include "tests/support/scratch_dir.h"

namespace vyn {
namespace {

using testutil::ReadBytes;
using testutil::TScratch;
using testutil::WriteBytes;

constexpr TColor RGB(unsigned R, unsigned G, unsigned B) {
  return R | G << 8 | B << 16;
}

// The entries 1..Size of a palette.
std::vector<TColor> Entries(const TColorArray& P) {
  std::vector<TColor> E;
  for (Integer I = 1; I <= P.Size(); ++I) E.push_back(P.GetColorElem(I));
  return E;
}

// A palette of the given entries, its events counted in Events.
struct TCounted {
  explicit TCounted(const std::vector<TColor>& Colors) : Palette(nullptr) {
    Palette.SetSize(static_cast<Integer>(Colors.size()));
    for (std::size_t I = 0; I < Colors.size(); ++I)
      Palette.SetColorElem(static_cast<Integer>(I + 1), Colors[I]);
    Palette.SetOnChange([this](TObject* Sender) {
      EXPECT_EQ(Sender, &Palette);
      ++Events;
    });
  }
  TColorArray Palette;
  int Events = 0;
};

// The palette file text of the given lines, each ended by CR LF.
std::string FileText(const std::vector<std::string>& Lines) {
  std::string Text;
  for (const std::string& L : Lines) Text += L + "\r\n";
  return Text;
}

// ---------------------------------------------------------------------------------------------------
// Construction and access

TEST(TColorArray, NewPaletteIsTheRainbow) {
  TColorArray P(nullptr);
  EXPECT_EQ(P.Size(), 1000);
  EXPECT_EQ(P.GetColorElem(1000), 0x000040u);  // the last rainbow colour
  EXPECT_EQ(P.GetColorElem(0), P.GetColorElem(1));
  EXPECT_EQ(P.GetColorElem(-7), P.GetColorElem(1));
  EXPECT_EQ(P.GetColorElem(1001), P.GetColorElem(1000));
  EXPECT_EQ(P.ColorElem(500), P.GetColorElem(500));
  // Entry i blends key k = trunc(10 (i - 1) / 1000) toward key k + 1 by 10 i / 1000 - k; the first
  // two keys are $400020 (red 32, blue 64) and $800060 (red 96, blue 128).
  EXPECT_EQ(P.GetColorElem(1), RGB(32, 0, 64));   // 32.64, 64.64 truncated
  EXPECT_EQ(P.GetColorElem(50), RGB(64, 0, 96));  // halfway
  EXPECT_EQ(P.GetColorElem(100), 0x800060u);      // f = 1 on the first key pair
  EXPECT_EQ(P.GetColorElem(101), InterpolateColor(0x800060, 0xEF1200, 0.01));
}

TEST(TColorArray, SetColorElemIgnoresOutOfRange) {
  TCounted C({1, 2, 3});
  C.Palette.SetColorElem(0, 9);
  C.Palette.SetColorElem(4, 9);
  EXPECT_EQ(C.Events, 0);
  C.Palette.SetColorElem(3, 9);
  EXPECT_EQ(C.Events, 1);
  EXPECT_EQ(Entries(C.Palette), (std::vector<TColor>{1, 2, 9}));
}

TEST(TColorArray, SizingKeepsEntriesAndRefusesBelowOne) {
  TCounted C({1, 2, 3});
  C.Palette.SetSize(0);
  C.Palette.SetSize(-5);
  C.Palette.SetSize(3);
  EXPECT_EQ(C.Events, 0);
  EXPECT_FALSE(C.Palette.Resize(0));
  EXPECT_FALSE(C.Palette.Resize(-1));
  EXPECT_TRUE(C.Palette.Resize(3));
  EXPECT_EQ(C.Events, 0);
  EXPECT_TRUE(C.Palette.Resize(5));
  EXPECT_EQ(Entries(C.Palette), (std::vector<TColor>{1, 2, 3, 0, 0}));
  C.Palette.SetSize(2);
  EXPECT_EQ(Entries(C.Palette), (std::vector<TColor>{1, 2}));
  EXPECT_EQ(C.Events, 2);
}

// ---------------------------------------------------------------------------------------------------
// Filling

TEST(TColorArray, FillAndOneKeyColour) {
  TCounted C({1, 2, 3, 4});
  C.Palette.Fill(7);
  EXPECT_EQ(Entries(C.Palette), (std::vector<TColor>{7, 7, 7, 7}));
  C.Palette.FillByInterpolation(0, {0x123456});
  EXPECT_EQ(Entries(C.Palette), std::vector<TColor>(4, 0x123456));
  C.Palette.FillByInterpolation(3, {0x654321});
  EXPECT_EQ(Entries(C.Palette), std::vector<TColor>(4, 0x654321));
  EXPECT_EQ(C.Events, 3);
  C.Palette.FillByInterpolation(0, std::vector<TColor>{});  // no key colours: nothing at all
  EXPECT_EQ(Entries(C.Palette), std::vector<TColor>(4, 0x654321));
  EXPECT_EQ(C.Events, 3);
}

TEST(TColorArray, FillByInterpolationEveryEntryOnItsOwn) {
  TColorArray P(nullptr);
  P.SetSize(4);
  P.FillByInterpolation(0, {0x000000, 0xFFFFFF});
  // k = trunc((i - 1) / 4) = 0, f = i / 4: 63.75, 127.5, 191.25, 255, truncated.
  EXPECT_EQ(Entries(P), (std::vector<TColor>{0x3F3F3F, 0x7F7F7F, 0xBFBFBF, 0xFFFFFF}));
  P.FillByInterpolation(0, {RGB(0, 0, 0), RGB(100, 0, 0), RGB(100, 200, 0)});
  // H = 2: i = 1: k 0, f 0.5; i = 2: k 0, f 1; i = 3: k 1, f 0.5; i = 4: k 1, f 1.
  EXPECT_EQ(Entries(P), (std::vector<TColor>{RGB(50, 0, 0), RGB(100, 0, 0), RGB(100, 100, 0),
                                             RGB(100, 200, 0)}));
}

// Four levels on 1000 entries: c = round(i / 250) with halves to even, so the bands change at
// 125 | 126 (0.5 gives 0), 374 | 375 (1.5 gives 2), 625 | 626 (2.5 gives 2) and 874 | 875 (3.5
// gives 4); b = 250 c, and each band takes the colour of its b.
TEST(TColorArray, DiscreteLevelsMakeBandsWithHalvesToEven) {
  TColorArray P(nullptr);
  P.FillByInterpolation(4, {0x000000, 0xFFFFFF});
  struct Band {
    Integer First, Last;
    TColor Color;
  };
  const Band Bands[] = {{1, 125, 0x000000},
                        {126, 374, 0x3F3F3F},
                        {375, 625, 0x7F7F7F},
                        {626, 874, 0xBFBFBF},
                        {875, 1000, 0xFFFFFF}};
  for (const Band& B : Bands) {
    for (Integer I = B.First; I <= B.Last; ++I) ASSERT_EQ(P.GetColorElem(I), B.Color) << I;
  }
  // Without levels every entry differs from its neighbour somewhere along the way.
  P.FillByInterpolation(0, {0x000000, 0xFFFFFF});
  EXPECT_NE(P.GetColorElem(125), P.GetColorElem(126));
}

// With more key colours than entries a band can fall before the first key colour (b = 0 gives
// k = trunc(-H / N) < 0); such entries take the first key colour.
TEST(TColorArray, PositionBeforeTheFirstKeyTakesTheFirstKey) {
  TColorArray P(nullptr);
  P.SetSize(3);
  const std::vector<TColor> Keys = {0x0000FF, 0x00FF00, 0xFF0000, 0x111111, 0x222222,
                                    0x333333, 0x444444, 0x555555, 0x666666, 0x777777};
  P.FillByInterpolation(1, Keys);
  // i = 1: c = round(1/3) = 0, b = 0, k = trunc(-9 / 3) = -3 taken as 0, f = 0: key 0.
  // i = 2, 3: c = 1, b = 3, k = trunc(9 * 2 / 3) = 6, f = 9 - 6 = 3 clamped to 1: key 7.
  EXPECT_EQ(Entries(P), (std::vector<TColor>{0x0000FF, 0x555555, 0x555555}));
}

TEST(TColorArray, PresetsFillAsKeyLists) {
  TColorArray P(nullptr);
  P.SetSize(6);
  P.FillByInterpolation(0, ColorArray_Circle);  // 7 keys, H = 6: entry i is key i
  EXPECT_EQ(Entries(P),
            (std::vector<TColor>{0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF00FF, 0x0000FF}));
  P.SetSize(16);
  P.FillByInterpolation(0,
                        ColorArray_Contrast);  // 16 keys on 16 entries: k = i - 1, f = 15 i/16 - k
  EXPECT_EQ(P.GetColorElem(16), ColorArray_Contrast[15]);
  EXPECT_EQ(ColorArray_Geo1[0], 0xDED2BDu);
  EXPECT_EQ(ColorArray_Geo2[10], 0x96ACC8u);
  EXPECT_EQ(ColorArray_Geo3[5], 0x4AA885u);
  EXPECT_EQ(ColorArray_MorgenStemning[6], 0xFFFFFFu);
  EXPECT_EQ(ColorArray_Rainbow[0], 0x400020u);
}

TEST(TColorArray, MirrorAndInvert) {
  TCounted Odd({1, 2, 3, 4, 5});
  Odd.Palette.MirrorColors();
  EXPECT_EQ(Entries(Odd.Palette), (std::vector<TColor>{5, 4, 3, 2, 1}));
  TCounted Even({1, 2, 3, 4});
  Even.Palette.MirrorColors();
  EXPECT_EQ(Entries(Even.Palette), (std::vector<TColor>{4, 3, 2, 1}));
  Even.Palette.InvertColors();
  EXPECT_EQ(Entries(Even.Palette), (std::vector<TColor>{0xFFFFFB, 0xFFFFFC, 0xFFFFFD, 0xFFFFFE}));
  EXPECT_EQ(Odd.Events, 1);
  EXPECT_EQ(Even.Events, 2);
}

// ---------------------------------------------------------------------------------------------------
// Queries

TEST(TColorArray, ColorToIndex) {
  TColorArray P(nullptr);
  P.SetSize(5);
  P.Fill(0xFFFFFF);
  P.SetColorElem(2, 0x808080);
  P.SetColorElem(4, 0x808080);
  Double Distance = -1;
  EXPECT_EQ(P.ColorToIndex(0x808080, Distance), 2);  // the lower of two equal entries
  EXPECT_EQ(Distance, 0.0);
  EXPECT_EQ(P.ColorToIndex(0x7F8080, Distance), 2);
  EXPECT_DOUBLE_EQ(Distance, std::sqrt(1.0 / 195075));
  P.Fill(0xFFFFFF);
  EXPECT_EQ(P.ColorToIndex(0x000000, Distance), 1);  // exactly 1.0 away: never chosen
  EXPECT_EQ(Distance, 1.0);
  P.SetColorElem(5, 0xFEFFFF);
  EXPECT_EQ(P.ColorToIndex(0x000000, Distance), 5);
  EXPECT_LT(Distance, 1.0);
}

TEST(TColorArray, IsEqual) {
  TColorArray A(nullptr), B(nullptr);
  EXPECT_TRUE(A.IsEqual(&B));
  EXPECT_TRUE(A.IsEqual(&A));
  EXPECT_FALSE(A.IsEqual(nullptr));
  B.SetColorElem(1000, 1);
  EXPECT_FALSE(A.IsEqual(&B));
  B.SetColorElem(1000, A.GetColorElem(1000));
  B.SetSize(999);
  EXPECT_FALSE(A.IsEqual(&B));
}

// ---------------------------------------------------------------------------------------------------
// Copies

TEST(TColorArray, CopyFromClampsSwapsAndSkips) {
  TCounted Source({11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
  struct Row {
    const char* Name;
    Integer Lo, Hi, Dest;
    std::vector<TColor> Expected;
  };
  const Row Rows[] = {
      {"plain", 2, 4, 1, {12, 13, 14, 0, 0, 0}},
      {"destination beyond the end is skipped", 1, 10, 4, {0, 0, 0, 11, 12, 13}},
      {"destination before the start is skipped", 1, 10, -2, {14, 15, 16, 17, 18, 19}},
      {"bounds clamped to the source", -5, 99, 1, {11, 12, 13, 14, 15, 16}},
      {"high below low after clamping is swapped", 9, 3, 1, {13, 14, 15, 16, 17, 18}},
      {"both above the source", 50, 60, 2, {0, 20, 0, 0, 0, 0}},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TCounted Dest({0, 0, 0, 0, 0, 0});
    Dest.Palette.CopyFrom(&Source.Palette, R.Lo, R.Hi, R.Dest);
    EXPECT_EQ(Entries(Dest.Palette), R.Expected);
    EXPECT_EQ(Dest.Events, 1);
  }
  TCounted Dest({0, 0});
  Dest.Palette.CopyFrom(nullptr, 1, 2, 1);
  EXPECT_EQ(Dest.Events, 0);

  // Source entries 1..10 into destination 995 of 1000 entries: 995..1000 written.
  TColorArray Big(nullptr);
  Big.Fill(0);
  Big.CopyFrom(&Source.Palette, 1, 10, 995);
  for (Integer I = 995; I <= 1000; ++I) EXPECT_EQ(Big.GetColorElem(I), TColor(11 + I - 995));
  EXPECT_EQ(Big.GetColorElem(994), 0u);
}

// A copy within one palette moves the range as it was, in either direction.
TEST(TColorArray, CopyFromItselfShiftsIntact) {
  TCounted Up({1, 2, 3, 4, 5, 6});
  Up.Palette.CopyFrom(&Up.Palette, 1, 4, 3);
  EXPECT_EQ(Entries(Up.Palette), (std::vector<TColor>{1, 2, 1, 2, 3, 4}));
  TCounted Down({1, 2, 3, 4, 5, 6});
  Down.Palette.CopyFrom(&Down.Palette, 3, 6, 1);
  EXPECT_EQ(Entries(Down.Palette), (std::vector<TColor>{3, 4, 5, 6, 5, 6}));
}

TEST(TColorArray, AssignCopiesSizeAndEntriesButNotTheHandler) {
  TCounted Source({5, 6, 7});
  TCounted Target({1});
  Target.Palette.Assign(&Source.Palette);
  EXPECT_EQ(Entries(Target.Palette), (std::vector<TColor>{5, 6, 7}));
  EXPECT_EQ(Target.Events, 0);
  Target.Palette.SetColorElem(1, 9);
  EXPECT_EQ(Target.Events, 1);  // its own handler still serves
  EXPECT_EQ(Source.Events, 0);
  EXPECT_EQ(Source.Palette.GetColorElem(1), 5u);

  TCounted Other({1, 2});
  Source.Palette.AssignTo(&Other.Palette);
  EXPECT_EQ(Entries(Other.Palette), (std::vector<TColor>{5, 6, 7}));
  EXPECT_EQ(Other.Events, 0);

  TComponent Unrelated(nullptr);
  EXPECT_THROW(Target.Palette.Assign(&Unrelated), EConvertError);
  EXPECT_EQ(Target.Palette.Size(), 3);
  EXPECT_THROW(Target.Palette.AssignTo(&Unrelated), EConvertError);
}

// ---------------------------------------------------------------------------------------------------
// Writing

TEST(TColorArray, StoreOnFileWritesTheFormat) {
  TScratch Dir;
  TColorArray P(nullptr);
  P.SetSize(6);
  for (Integer I = 1; I <= 6; ++I) P.SetColorElem(I, 0x00FF8000 + static_cast<TColor>(I));
  struct Row {
    const char* Name;
    Integer First, Last;
    std::vector<std::string> Lines;
  };
  const Row Rows[] = {
      {"reversed bounds are swapped", 5, 3, {"3 5", "00FF8003", "00FF8004", "00FF8005"}},
      {"bounds clamped",
       0,
       2000,
       {"1 6", "00FF8001", "00FF8002", "00FF8003", "00FF8004", "00FF8005", "00FF8006"}},
      {"one entry", 6, 6, {"6 6", "00FF8006"}},
      {"a range beyond the end writes the header only", 9, 12, {"9 6"}},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    ASSERT_TRUE(P.StoreOnFile(R.First, R.Last, Dir.Name("p.txt")));
    EXPECT_EQ(ReadBytes(Dir.Host("p.txt")), FileText(R.Lines));
  }
  TColorArray Full(nullptr);
  ASSERT_TRUE(Full.StoreOnFile(0, 2000, Dir.Name("full.txt")));
  const std::string Text = ReadBytes(Dir.Host("full.txt"));
  EXPECT_EQ(Text.substr(0, 8), "1 1000\r\n");
  EXPECT_EQ(Text.size(), 8 + 1000 * 10u);
  EXPECT_EQ(Text.substr(Text.size() - 10), "00000040\r\n");  // the last rainbow colour
}

TEST(TColorArray, StoreOnFileReplacesWholeAndFailsCleanly) {
  TScratch Dir;
  TColorArray P(nullptr);
  P.SetSize(2);
  P.Fill(0x00ABCDEF);
  // A symbolic link keeps pointing to the file, which takes the new content.
  WriteBytes(Dir.Host("real.txt"), "old");
  ASSERT_EQ(::symlink("real.txt", Dir.Host("link.txt").c_str()), 0);
  ASSERT_TRUE(P.StoreOnFile(1, 2, Dir.Name("link.txt")));
  EXPECT_TRUE(std::filesystem::is_symlink(Dir.Host("link.txt")));
  EXPECT_EQ(ReadBytes(Dir.Host("real.txt")), FileText({"1 2", "00ABCDEF", "00ABCDEF"}));
  // A directory cannot be replaced, a missing directory cannot take a file: false, nothing left.
  std::filesystem::create_directory(Dir.Host("sub"));
  WriteBytes(Dir.Host("sub/keep"), "precious");
  EXPECT_FALSE(P.StoreOnFile(1, 2, Dir.Name("sub")));
  EXPECT_FALSE(P.StoreOnFile(1, 2, Dir.Name("missing/p.txt")));
  EXPECT_EQ(ReadBytes(Dir.Host("sub/keep")), "precious");
  EXPECT_EQ(Dir.Entries().size(), 3u);  // real.txt, link.txt, sub: no temporary file
}

TEST(TColorArray, WriteToOpenTextFileReportsWriteErrors) {
  TScratch Dir;
  TColorArray P(nullptr);
  P.SetSize(3);
  P.Fill(0x010203);
  TextFile F;
  F.AssignFile(Dir.Name("two.txt"));
  F.Rewrite();
  F.WriteLn(u"before");
  ASSERT_TRUE(P.WriteToOpenTextFile(F, 2, 3));
  F.CloseFile();
  EXPECT_EQ(ReadBytes(Dir.Host("two.txt")), FileText({"before", "2 3", "00010203", "00010203"}));
  // A file open for input refuses writes: false, and nothing escapes.
  F.Reset();
  EXPECT_FALSE(P.WriteToOpenTextFile(F, 1, 3));
  F.CloseFile();
  // /dev/full takes no byte: the flush fails and the result says so.
  TextFile Full;
  Full.AssignFile(u"/dev/full");
  Full.Rewrite();
  EXPECT_FALSE(P.WriteToOpenTextFile(Full, 1, 3));
  try {
    Full.CloseFile();
  } catch (const EInOutError&) {
  }
}

// ---------------------------------------------------------------------------------------------------
// Reading

// Loads Text (written to a scratch file) into Palette; the result of LoadFromFile.
bool LoadText(TColorArray& Palette, const std::string& Text, bool AdjustSize) {
  TScratch Dir;
  WriteBytes(Dir.Host("p.txt"), Text);
  return Palette.LoadFromFile(Dir.Name("p.txt"), AdjustSize);
}

TEST(TColorArray, ReadsWhatItWrites) {
  TScratch Dir;
  TColorArray A(nullptr);
  A.FillByInterpolation(7, ColorArray_Geo3);
  A.SetSize(777);
  A.SetColorElem(5, 0xFF00000F);  // a system colour too
  ASSERT_TRUE(A.StoreOnFile(1, 777, Dir.Name("a.txt")));
  TCounted B({1});
  ASSERT_TRUE(B.Palette.LoadFromFile(Dir.Name("a.txt"), true));
  EXPECT_TRUE(A.IsEqual(&B.Palette));
  EXPECT_EQ(B.Events, 2);  // the resize and the end
}

TEST(TColorArray, ReaderIsTolerant) {
  struct Row {
    const char* Name;
    std::string Text;
    bool AdjustSize;
    bool Result;
    std::vector<TColor> Expected;  // the entries afterwards; the palette starts as 9, 9, 9, 9
    int Events;
  };
  const std::vector<TColor> Start = {9, 9, 9, 9};
  const Row Rows[] = {
      {"plain", FileText({"1 2", "000000FF", "0000FF00"}), false, true, {0xFF, 0xFF00, 9, 9}, 1},
      {"leading blanks, lower case, dollar, trailing text",
       FileText({"2 4", "   00abcdef", "$ff", "12 junk"}),
       false,
       true,
       {9, 0xABCDEF, 0xFF, 0x12},
       1},
      {"an empty line is black",
       FileText({"1 2", "", "000000FF"}),
       false,
       true,
       {0, 0xFF, 9, 9},
       1},
      {"fewer lines than announced clear the rest",
       FileText({"1 4", "00000001"}),
       false,
       true,
       {1, 0, 0, 0},
       1},
      {"header over two lines",
       FileText({"2", "3", "00000005", "00000006"}),
       false,
       true,
       {9, 5, 6, 9},
       1},
      {"rest of the header line skipped",
       FileText({"3 3 extra words", "00000007"}),
       false,
       true,
       {9, 9, 7, 9},
       1},
      {"line ends LF and CR", "1 2\n00000001\r00000002", false, true, {1, 2, 9, 9}, 1},
      {"lines below index 1 are read and dropped",
       FileText({"-1 2", "A", "B", "C", "D"}),
       false,
       true,
       {0xC, 0xD, 9, 9},
       1},
      {"first above last reads nothing",
       FileText({"3 2", "00000001"}),
       false,
       true,
       {9, 9, 9, 9},
       1},
      {"a last below 1 reads nothing",
       FileText({"-3 -1", "1", "2", "3"}),
       true,
       true,
       {9, 9, 9, 9},
       1},
      {"a header beyond the size without AdjustSize",
       FileText({"1 20", "00000001"}),
       false,
       false,
       {9, 9, 9, 9},
       1},
      {"AdjustSize shrinks", FileText({"1 2", "00000001", "00000002"}), true, true, {1, 2}, 2},
      {"AdjustSize grows, new entries from the file",
       FileText({"3 6", "3", "4", "5", "6"}),
       true,
       true,
       {9, 9, 3, 4, 5, 6},
       2},
      {"AdjustSize grows, a short file clears",
       FileText({"1 6", "1"}),
       true,
       true,
       {1, 0, 0, 0, 0, 0},
       2},
      {"a header that is no number", FileText({"1 x", "00000001"}), true, false, {9, 9, 9, 9}, 0},
      {"a hexadecimal header is the platform's integer",
       FileText({"$1 $2", "7", "8"}),
       false,
       true,
       {7, 8, 9, 9},
       1},
      {"an empty file", "", false, false, {9, 9, 9, 9}, 0},
      {"a header of one number", "3", true, false, {9, 9, 9, 9}, 0},
      {"blank lines only", "  \r\n\r\n", true, false, {9, 9, 9, 9}, 0},
      {"a header beyond the 32-bit range",
       FileText({"1 2147483648"}),
       true,
       false,
       {9, 9, 9, 9},
       0},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TCounted C(Start);
    EXPECT_EQ(LoadText(C.Palette, R.Text, R.AdjustSize), R.Result);
    EXPECT_EQ(Entries(C.Palette), R.Expected);
    EXPECT_EQ(C.Events, R.Events);
  }
}

TEST(TColorArray, HeaderAboveTheSizeWithAdjustSizeReadsEverything) {
  std::vector<std::string> Lines = {"1 20"};
  for (int I = 1; I <= 20; ++I) Lines.push_back(StringToUtf8(ColorToHexStr(TColor(I))));
  TCounted C(std::vector<TColor>(10, 9));
  EXPECT_FALSE(LoadText(C.Palette, FileText(Lines), false));
  EXPECT_EQ(Entries(C.Palette), std::vector<TColor>(10, 9));
  EXPECT_EQ(C.Events, 1);
  EXPECT_TRUE(LoadText(C.Palette, FileText(Lines), true));
  ASSERT_EQ(C.Palette.Size(), 20);
  for (Integer I = 1; I <= 20; ++I) EXPECT_EQ(C.Palette.GetColorElem(I), TColor(I));
}

// A header alone may not ask for a palette larger than HeaderGrowthLimit; a file that holds every
// line of a larger one reads.
TEST(TColorArray, HostileSizesAreRefusedAndChangeNothing) {
  const Integer Limit = TColorArray::HeaderGrowthLimit;
  struct Row {
    const char* Name;
    std::string Text;
    bool Result;
  };
  const Row Rows[] = {
      {"the largest size", FileText({"1 2147483647", "00000001"}), false},
      {"a size above the limit with few lines", FileText({"1 " + std::to_string(Limit + 1)}),
       false},
      {"a range at the end of a huge palette", FileText({"2000000000 2000000000", "1"}), false},
      {"the limit itself", FileText({"1 " + std::to_string(Limit), "1"}), true},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TCounted C({1, 2, 3});
    EXPECT_EQ(LoadText(C.Palette, R.Text, true), R.Result);
    if (!R.Result) {
      EXPECT_EQ(Entries(C.Palette), (std::vector<TColor>{1, 2, 3}));
      EXPECT_EQ(C.Events, 0);
    } else {
      EXPECT_EQ(C.Palette.Size(), Limit);
      EXPECT_EQ(C.Palette.GetColorElem(Limit), 0u);
    }
  }
  // Every line of a palette one entry above the limit is there: it reads.
  TScratch Dir;
  TColorArray Big(nullptr);
  Big.SetSize(Limit + 1);
  Big.FillByInterpolation(0, ColorArray_Rainbow);
  ASSERT_TRUE(Big.StoreOnFile(1, Limit + 1, Dir.Name("big.txt")));
  TColorArray Back(nullptr);
  ASSERT_TRUE(Back.LoadFromFile(Dir.Name("big.txt"), true));
  EXPECT_TRUE(Back.IsEqual(&Big));
}

TEST(TColorArray, UnreadableInputIsFalseAndChangesNothing) {
  TScratch Dir;
  TCounted C({1, 2, 3});
  EXPECT_FALSE(C.Palette.LoadFromFile(Dir.Name("missing.txt"), true));
  std::filesystem::create_directory(Dir.Host("dir"));
  EXPECT_FALSE(C.Palette.LoadFromFile(Dir.Name("dir"), true));
  // An input error reading the header (/proc/self/mem cannot be read at offset 0).
  EXPECT_FALSE(C.Palette.LoadFromFile(u"/proc/self/mem", true));
  // A file open for output cannot be read.
  TextFile F;
  F.AssignFile(Dir.Name("out.txt"));
  F.Rewrite();
  EXPECT_FALSE(C.Palette.ReadFromOpenTextFile(F, true));
  F.CloseFile();
  EXPECT_EQ(Entries(C.Palette), (std::vector<TColor>{1, 2, 3}));
  EXPECT_EQ(C.Events, 0);
}

// Each ReadFromOpenTextFile reads one palette and leaves the file behind it.
TEST(TColorArray, ReadFromOpenTextFileStopsAfterItsLines) {
  TScratch Dir;
  WriteBytes(Dir.Host("two.txt"), FileText({"1 2", "1", "2", "1 1", "3", "rest"}));
  TextFile F;
  F.AssignFile(Dir.Name("two.txt"));
  F.Reset();
  TColorArray P(nullptr);
  ASSERT_TRUE(P.ReadFromOpenTextFile(F, true));
  EXPECT_EQ(Entries(P), (std::vector<TColor>{1, 2}));
  ASSERT_TRUE(P.ReadFromOpenTextFile(F, false));
  EXPECT_EQ(Entries(P), (std::vector<TColor>{3, 2}));
  String Rest;
  F.ReadLn(Rest);
  EXPECT_EQ(StringToUtf8(Rest), "rest");
}

}  // namespace
}  // namespace vyn
