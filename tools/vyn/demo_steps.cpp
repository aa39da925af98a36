// vyn demo: the steps that call the text, data-structure and colour units. Every call passes
// through the recording macros of demo.h, so the page shows the code exactly as it ran; File(NAME)
// stands for the file NAME in the tour's output directory.
#include <string>
#include <vector>

#include "vyn/colors/vyncolors.h"
#include "vyn/dstruct/dstruct.h"
#include "vyn/platform/bitmap.h"
#include "vyn/platform/stream.h"
#include "vyn/streams/streams.h"
#include "vyn/text/stringl.h"

#include "demo.h"

namespace vyn::cli {

namespace {

// The cells of a table as the page shows them, display row after display row, with a header.
std::vector<std::vector<std::string>> TableRows(const TStringArray& Table,
                                                const std::vector<std::string>& Header) {
  // The header comes first, then one row per table row. Cells are read with Elem(c, r), column
  // first, so each page row is one table row in the table's current display order.
  std::vector<std::vector<std::string>> Rows{Header};
  for (Integer r = 1; r <= Table.NrOfRows(); ++r) {
    // emplace_back returns the new empty row, which is filled in place.
    std::vector<std::string>& Row = Rows.emplace_back();
    for (Integer c = 1; c <= Table.NrOfColumns(); ++c) {
      Row.push_back(StringToUtf8(String(Table.Elem(c, r))));
    }
  }
  return Rows;
}

// A swatch of the page: its label and colour.
std::pair<std::string, TColor> Swatch(const String& Label, TColor Color) {
  // Only the label is converted to UTF-8; the colour passes through unchanged.
  return {StringToUtf8(Label), Color};
}

}  // namespace

void StepNumbers(TDemoTour& Tour) {
  TDemoStep& S = Tour.Begin(
      "numbers", "Numbers in exact text forms", "text",
      "strff writes a number in a field of a given width: in fixed notation, or in exponent form "
      "when the decimals are negative; a negative width pads with zeros. SigDigStr keeps a count "
      "of significant digits and TimeString writes a duration as clock time. Digits come from "
      "the exact binary value, halves round away from zero, and every form is fixed character "
      "by character.");
  // Width 8 with 2 decimals gives fixed notation. The next calls vary one thing each: a negative
  // width pads with zeros, width 0 follows, and negative decimals give exponent form.
  VYN_DEMO_SHOW(S, strff(3.14159L, 8, 2));
  VYN_DEMO_SHOW(S, strff(-1.5L, -8, 2));
  // 0.125 is exact in binary, so the digit after the second decimal is an exact half. The stated
  // rule rounds it away from zero, giving 0.13.
  VYN_DEMO_SHOW(S, strff(0.125L, 0, 2));
  VYN_DEMO_SHOW(S, strff(1234.5L, 12, -2));
  VYN_DEMO_SHOW(S, FormatData(1E10, 12, 0));
  VYN_DEMO_SHOW(S, SigDigStr(1234.5678, 0, 3));
  VYN_DEMO_SHOW(S, SigDigStr(123.456, 8, 4));
  VYN_DEMO_SHOW(S, AutoFormatData(1234.567, 5));
  // 3723.5 seconds is 3600 + 120 + 3.5, that is 1 hour, 2 minutes and 3.5 seconds. The two calls
  // differ only in their second argument.
  VYN_DEMO_SHOW(S, TimeString(3723.5, 0));
  VYN_DEMO_SHOW(S, TimeString(3723.5, 3));
  // 13.5 * 3600 = 48600 seconds, which is 13 hours and 30 minutes.
  VYN_DEMO_SHOW(S, TimeString(13.5 * 3600, 5));
  VYN_DEMO_SHOW(S, CreateParList({1, 2, 3}, false));
}

void StepTable(TDemoTour& Tour) {
  const auto File = [&Tour](const char* Name) { return Tour.File(Name); };
  TDemoStep& S = Tour.Begin(
      "table", "Sorting a table", "dstruct",
      "TStringArray holds short texts by column and row in a pooled store of four bytes per cell. "
      "Sorting changes only the order in which the rows are shown (A..Z and a..z compare alike); "
      "CommitSorting then moves the rows. The table saves itself as an XML file and reads it "
      "back.");
  // The names mix upper and lower initials (Zinc, iron, tin), so the sort shows that A..Z and a..z
  // compare alike.
  static const char16_t* const kElements[6][3] = {
      {u"Zinc", u"Zn", u"7.14"},      {u"iron", u"Fe", u"7.874"}, {u"Copper", u"Cu", u"8.96"},
      {u"aluminium", u"Al", u"2.70"}, {u"Gold", u"Au", u"19.3"},  {u"tin", u"Sn", u"7.29"},
  };
  const std::vector<std::string> Header{"element", "symbol", "density"};
  VYN_DEMO_RUN(S, TStringArray Table(nullptr));
  // The size is given as columns, then rows, as Elem(c, r) is. The row-major C array is therefore
  // indexed [r - 1][c - 1], because the table counts from 1.
  VYN_DEMO_RUN(S, Table.Resize(3, 6));
  VYN_DEMO_RUN(S, for (Integer r = 1; r <= 6; ++r) for (Integer c = 1; c <= 3; ++c)
                      Table.SetString(c, r, kElements[r - 1][c - 1]));
  S.AddTable("Before: the rows as they were filled", TableRows(Table, Header));
  VYN_DEMO_RUN(S, Table.Sort(1, 0, true));
  // Elem and SortOrder are read before CommitSorting, so they show the display order while no row
  // has moved.
  VYN_DEMO_SHOW(S, Table.Elem(1, 1));
  VYN_DEMO_SHOW(S, Table.SortOrder(1));
  S.AddTable("After Sort(1, 0, true): the display order", TableRows(Table, Header));
  // Without this commit the saved file would keep the rows in their filled order, since sorting
  // alone changes only the display.
  VYN_DEMO_RUN(S, Table.CommitSorting());
  VYN_DEMO_RUN(S, Table.SaveAsXMLFile(File("elements.xml"), u"elements"));
  VYN_DEMO_RUN(S, TStringArray Copy(nullptr));
  VYN_DEMO_SHOW(S, Copy.LoadFromXMLFile(File("elements.xml"), u"elements"));
  VYN_DEMO_SHOW(S, Copy.NrOfRows());
  // Row 6, column 3 is the density of the last row after the rows were moved.
  VYN_DEMO_SHOW(S, Copy.Elem(3, 6));
  S.AddFileText("elements.xml", "elements.xml", Tour.FileText("elements.xml"), 12);
}

void StepFeatureMatrix(TDemoTour& Tour) {
  const auto File = [&Tour](const char* Name) { return Tour.File(Name); };
  TDemoStep& S = Tour.Begin(
      "featmatrix", "A feature matrix and its file", "dstruct",
      "TFeatureMatrix describes objects by typed features. Every typed access checks the "
      "feature's kind, and a value that does not fit raises the unit's error with the "
      "component's name. Save writes the matrix's own text format; Load reads it into another "
      "matrix and answers 0.");
  VYN_DEMO_RUN(S, TFeatureMatrix Matrix(nullptr));
  VYN_DEMO_RUN(S, Matrix.SetName(u"Samples"));
  // The matrix holds two features, set as indices 1 and 2 below, and four objects, numbered 1 to
  // 4.
  VYN_DEMO_RUN(S, Matrix.Resize(2, 4));
  VYN_DEMO_RUN(S, TFeatProps P);
  // P is cleared once and reused. Only its name and kind change between the two SetFeatProps
  // calls, so all other fields match.
  VYN_DEMO_RUN(S, ClearFeatProps(P));
  VYN_DEMO_RUN(S, P.FeatName = u"Width"; P.FeatKind = fkDouble; Matrix.SetFeatProps(1, P));
  VYN_DEMO_RUN(S, P.FeatName = u"Passed"; P.FeatKind = fkTriState; Matrix.SetFeatProps(2, P));
  // The Width values are 0.75, 1.5, 2.25 and 3.0, so FeatValAsDouble(1, 3) below should read back
  // 2.25.
  VYN_DEMO_RUN(S,
               for (Integer Obj = 1; Obj <= 4; ++Obj) Matrix.SetFeatValDouble(1, Obj, 0.75 * Obj));
  VYN_DEMO_RUN(S, Matrix.SetFeatValTriState(2, 1, tsTrue));
  // Objects 2 and 4 never get a Passed value, so reading object 4 shows what an unset tri-state
  // loads as.
  VYN_DEMO_RUN(S, Matrix.SetFeatValTriState(2, 3, tsFalse));
  // Feature 1 is fkDouble, so a text value is expected to raise; VYN_DEMO_RAISES records that
  // error and the step carries on.
  VYN_DEMO_RAISES(S, Matrix.SetFeatValStr(1, 2, u"wide"));
  VYN_DEMO_RUN(S, Matrix.Save(File("samples.txt")));
  VYN_DEMO_RUN(S, TFeatureMatrix Copy(nullptr));
  VYN_DEMO_SHOW(S, Copy.Load(File("samples.txt")));
  VYN_DEMO_SHOW(S, Copy.FeatProps(2).FeatName);
  VYN_DEMO_SHOW(S, Copy.FeatValAsDouble(1, 3));
  VYN_DEMO_SHOW(S, TriStateToStr(Copy.FeatValAsTriState(2, 3), 2));
  VYN_DEMO_SHOW(S, TriStateToStr(Copy.FeatValAsTriState(2, 4), 2));
  // A file that does not exist shows Load's answer other than 0.
  VYN_DEMO_SHOW(S, Copy.Load(File("no such file.txt")));
  S.AddFileText("samples.txt", "samples.txt", Tour.FileText("samples.txt"));
}

void StepAssocArray(TDemoTour& Tour) {
  const auto File = [&Tour](const char* Name) { return Tour.File(Name); };
  TDemoStep& S = Tour.Begin(
      "assocarray", "An associative array and its XML file", "dstruct",
      "TAssocArray maps text keys to Variant values in the order they were added, by default "
      "without regard to the case of the keys. It writes itself as one XML element, escaping "
      "what the markup needs, and reads every value back bit for bit.");
  VYN_DEMO_RUN(S, TAssocArray Settings(nullptr));
  // Wrapping the text in String stores it as a String value. Its '<' and '>' must be escaped in
  // the file.
  VYN_DEMO_RUN(S, Settings.Add(u"Title", String(u"Run 1 <draft>")));
  VYN_DEMO_RUN(S, Settings.Add(u"Samples", 20));
  VYN_DEMO_RUN(S, Settings.Add(u"Ratio", 0.1));
  // The key is asked for as SAMPLES although it was added as Samples, which relies on the default
  // case-insensitive keys.
  VYN_DEMO_SHOW(S, Settings.ResolveAsInt(u"SAMPLES"));
  // The braces close the output stream before the same file is opened for reading.
  VYN_DEMO_RUN(S, {
    TFileStream Out(File("settings.xml"), fmCreate);
    Settings.WriteToXMLStream(Out, true, u"run1");
  });
  VYN_DEMO_RUN(S, TAssocArray Copy(nullptr));
  VYN_DEMO_RUN(S, TFileStream In(File("settings.xml"), fmOpenRead));
  VYN_DEMO_SHOW(S, Copy.ReadFromXMLStream(In, u"run1"));
  VYN_DEMO_SHOW(S, Copy.NumEntries());
  // Keys(3) is the third key in the order added, Ratio.
  VYN_DEMO_SHOW(S, Copy.Keys(3));
  VYN_DEMO_SHOW(S, Copy.ResolveAsString(u"title"));
  // An exact == on 0.1 shows that the value survived the file bit for bit, not just to some
  // printed precision.
  VYN_DEMO_SHOW(S, Copy.ResolveAsNumber(u"Ratio") == 0.1);
  S.AddFileText("settings.xml", "settings.xml", Tour.FileText("settings.xml"));
}

void StepPatterns(TDemoTour& Tour) {
  TDemoStep& S = Tour.Begin(
      "patterns", "Matching patterns", "text",
      "TGrep compiles a small regular-expression language (sets, groups, *, + and ?, ^ and $) "
      "and finds the first match in a text; positions count from 1. A search never costs more "
      "than about the pattern's tokens times the text's length. A bad pattern raises the string "
      "unit's error.");
  VYN_DEMO_RUN(S, TGrep Grep(nullptr));
  VYN_DEMO_RUN(S, Grep.SetRegExp(u"[0-9]+"));
  // In "run 42 done" the match 42 begins at the 5th character, counting from 1.
  VYN_DEMO_SHOW(S, Grep.MatchString(u"run 42 done"));
  VYN_DEMO_SHOW(S, Grep.MatchStartPos());
  VYN_DEMO_SHOW(S, Grep.MatchEndPos());
  VYN_DEMO_RUN(S, Grep.SetRegExp(u"^[A-Z][a-z]+$"));
  VYN_DEMO_SHOW(S, Grep.MatchString(u"Zinc"));
  // [a-z]+$ cannot pass the space in "Zinc oxide", so the anchored pattern fails there while
  // "Zinc" matches.
  VYN_DEMO_SHOW(S, Grep.MatchString(u"Zinc oxide"));
  VYN_DEMO_RUN(S, Grep.SetRegExp(u"colou?r"));
  // The pattern is lower case and the text reads COLOR, so this fails until case is ignored. The
  // same call then matches at position 5, just after "The ".
  VYN_DEMO_SHOW(S, Grep.MatchString(u"The COLOR of light"));
  VYN_DEMO_RUN(S, Grep.SetIgnoreCase(true));
  VYN_DEMO_SHOW(S, Grep.MatchString(u"The COLOR of light"));
  VYN_DEMO_SHOW(S, Grep.MatchStartPos());
  // A '*' with nothing before it to repeat is a bad pattern, which raises the string unit's error.
  VYN_DEMO_RAISES(S, Grep.SetRegExp(u"*a"));
}

void StepChecksums(TDemoTour& Tour) {
  const auto File = [&Tour](const char* Name) { return Tour.File(Name); };
  TDemoStep& S = Tour.Begin(
      "checksums", "Checksums of a file", "dstruct",
      "CRC-32 (the checksum of zip and PNG), CRC-16 and SHA-1, of a buffer, a string or a "
      "file. The published check values: CRC-32 of \"123456789\" is CBF43926, its CRC-16/XMODEM "
      "31C3, and the SHA-1 of \"abc\" A9993E36 4706816A BA3E2571 7850C26C 9CD0D89D.");
  VYN_DEMO_RUN(S, {
    TFileStream Out(File("check.txt"), fmCreate);
    WriteStringStream(Out, u"123456789");
  });
  VYN_DEMO_SHOW(S, CalcCRC32ofFile(File("check.txt")));
  VYN_DEMO_SHOW(S, SHA1DigestToHex(SHA1FromFile(File("check.txt"))));
  // The buffer holds the same nine characters, so the published CRC-16/XMODEM check value applies.
  VYN_DEMO_SHOW(S, CRC16ofBuffer({'1', '2', '3', '4', '5', '6', '7', '8', '9'}, 9, crcZModem));
  VYN_DEMO_SHOW(S, SHA1DigestToHex(SHA1FromString(u"abc")));
  // samples.txt is written by the feature-matrix step, so this line needs that step to have run
  // earlier in the tour.
  VYN_DEMO_SHOW(S, CalcCRC32ofFile(File("samples.txt")));
}

void StepColors(TDemoTour& Tour) {
  const auto File = [&Tour](const char* Name) { return Tour.File(Name); };
  TDemoStep& S = Tour.Begin(
      "colors", "Colours: conversions and names", "colors",
      "A TColor holds red in its low byte ($00BBGGRR). The colour unit converts between RGB, HSI, "
      "CMY and CMYK, gray and hexadecimal text, knows 466 colour names, and turns a wavelength "
      "of light into its colour.");
  // "$F0CAA6" and 0x00F0CAA6 are the same value. Its bytes from low to high (A6, CA, F0) are the
  // red, green and blue passed to RGBtoHSI and RGBtoCMY below.
  VYN_DEMO_SHOW(S, HexStrToColor(u"$F0CAA6"));
  VYN_DEMO_SHOW(S, ObtainColorName(0x00F0CAA6));
  VYN_DEMO_RUN(S, Double Hue, Saturation, Intensity);
  VYN_DEMO_RUN(S, RGBtoHSI(0xA6, 0xCA, 0xF0, Hue, Saturation, Intensity));
  VYN_DEMO_SHOW(S, Hue);
  VYN_DEMO_SHOW(S, Saturation);
  VYN_DEMO_SHOW(S, Intensity);
  VYN_DEMO_RUN(S, Double Cyan, Magenta, Yellow, Black);
  VYN_DEMO_RUN(S, RGBtoCMY(0xA6, 0xCA, 0xF0, Cyan, Magenta, Yellow));
  // Black is filled here, and the list shown next prints all four variables after this call.
  VYN_DEMO_RUN(S, CMYtoCMYK(Cyan, Magenta, Yellow, Black));
  VYN_DEMO_SHOW(S, CreateParList({Cyan, Magenta, Yellow, Black}, false));
  VYN_DEMO_SHOW(S, ColorToGray(0x00F0CAA6));
  VYN_DEMO_SHOW(S, ObtainColorName(InterpolateColor(0x0000FF, 0xFF0000, 0.5)));
  VYN_DEMO_SHOW(S, WavelengthToColor(550, 0.8));
  // The swatches recompute each colour from the same calls, so they match the values shown above.
  S.AddSwatches(
      "The colours above",
      {Swatch(ObtainColorName(0x00F0CAA6), 0x00F0CAA6),
       Swatch(u"gray " + ColorToHexStr(ColorToGrayColor(0x00F0CAA6)), ColorToGrayColor(0x00F0CAA6)),
       Swatch(ObtainColorName(InterpolateColor(0x0000FF, 0xFF0000, 0.5)),
              InterpolateColor(0x0000FF, 0xFF0000, 0.5)),
       Swatch(u"550 nm", WavelengthToColor(550, 0.8))});
  VYN_DEMO_RUN(S, TBitmap Spectrum);
  VYN_DEMO_RUN(S, Spectrum.SetSize(400, 40));
  // Each column X draws one vertical line at wavelength 380 + X, so the 400 columns cover 380 to
  // 779 nm, as the caption says.
  VYN_DEMO_RUN(
      S, for (Integer X = 0; X < 400; ++X) {
        Spectrum.Canvas()->Pen().SetColor(WavelengthToColor(380 + X, 0.8));
        Spectrum.Canvas()->MoveTo(X, 0);
        Spectrum.Canvas()->LineTo(X, 40);
      });
  VYN_DEMO_RUN(S, Spectrum.SaveToFile(File("spectrum.png")));
  S.AddPicture("Light from 380 to 779 nm: WavelengthToColor(380 + X, 0.8)", "spectrum.png");
}

}  // namespace vyn::cli
