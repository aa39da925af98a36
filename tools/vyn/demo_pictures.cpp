// vyn demo: the steps that draw: marker symbols, the preset palettes, a text label and a printed
// page. The marker gallery, the palette strips and the drawn label are the tool's own pictures
// (pictures.h), which the steps call as the markers, palette and print-test commands do. File(NAME)
// stands for the file NAME in the tour's output directory.
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "vyn/colors/vyncolors.h"
#include "vyn/graphics/graphics.h"
#include "vyn/platform/bitmap.h"
#include "vyn/platform/paths.h"
#include "vyn/platform/printer.h"
#include "vyn/platform/textfile.h"

#include "demo.h"
#include "pictures.h"

namespace vyn::cli {

void StepMarkers(TDemoTour& Tour) {
  // File turns a bare name into its path in the tour's output directory. SaveToFile gets that
  // path, while AddPicture gets the bare name, so the two must name the same file.
  const auto File = [&Tour](const std::string& Name) { return Tour.File(Name); };
  TDemoStep& S = Tour.Begin(
      "markers", "Marker symbols", "graphics",
      "DrawMarkOnCanvas draws one of 52 marker symbols, or a character, centred on a point with "
      "the canvas's pen and brush; CreateMarkAsBitmap makes one as a new bitmap. The gallery is "
      "the tool's picture of every code, made with CreateMarkAsBitmap and magnified.");
  // A declaration inside VYN_DEMO_RUN stays in scope for the later lines, as Row shows here, so
  // each recorded line can build on the one before.
  VYN_DEMO_RUN(S, TBitmap Row);
  // 270 by 24 fits the 13 markers spaced 20 apart: the last centre is at 12 + 20 * 12 = 252, which
  // leaves 18 pixels to the right edge, and y = 12 is the middle row.
  VYN_DEMO_RUN(S, Row.SetSize(270, 24));
  // DrawMarkOnCanvas takes its colours from the canvas's pen and brush, so they are set once
  // before the loop rather than passed per marker.
  VYN_DEMO_RUN(S, Row.Canvas()->Pen().SetColor(clNavy); Row.Canvas()->Brush().SetColor(clYellow));
  // Code runs from 0 to 12 as a Byte, and its centres fall at x = 12, 32, 52 and so on up to 252.
  VYN_DEMO_RUN(S, for (Byte Code = 0; Code < 13; ++Code)
                      DrawMarkOnCanvas(Row.Canvas(), Code, 12 + 20 * Code, 12));
  VYN_DEMO_RUN(S, Row.SaveToFile(File("marks.png")));
  // Only the page magnifies the strip: it shows it 3 * 270 = 810 pixels wide, while the saved file
  // stays 270 wide.
  S.AddPicture("Codes 0 to 12 on a bitmap, shown three times as large", "marks.png",
               3 * Row.Width());
  // The new bitmap is owned by the unique_ptr and is freed when the step returns.
  VYN_DEMO_RUN(S, std::unique_ptr<TBitmap> Mark = CreateMarkAsBitmap(8, clRed, clWhite, 2));
  VYN_DEMO_SHOW(S, Mark->Width());
  VYN_DEMO_SHOW(S, Mark->Canvas()->Pixels(5, 5));
  // This is the same gallery the markers command draws, so the page shows what that command
  // writes.
  VYN_DEMO_RUN(S, std::unique_ptr<TBitmap> Gallery = DrawMarkerGallery(3));
  VYN_DEMO_RUN(S, Gallery->SaveToFile(File("markers.png")));
  S.AddPicture("The marker gallery: every code with its number", "markers.png");
}

void StepPalettes(TDemoTour& Tour) {
  const auto File = [&Tour](const std::string& Name) { return Tour.File(Name); };
  TDemoStep& S = Tour.Begin(
      "palettes", "The preset palettes", "colors",
      "TColorArray fills a palette by interpolating through a list of key colours, each entry "
      "on its own or in bands of equal colour, and stores it as a small text file. The strips "
      "are the tool's picture of a palette, entry 1 at the left.");
  // One palette serves every preset. Each fill overwrites all its entries, so each strip has to be
  // saved before the next fill.
  VYN_DEMO_RUN(S, TColorArray Palette(nullptr));
  // StoreOnFile below writes entries 1 to 256, which is exactly this size.
  VYN_DEMO_RUN(S, Palette.SetSize(256));
  // The span lets key lists of different lengths share one element type. Each name builds both the
  // file name here and the caption in the second loop, so the two loops stay in step.
  const std::pair<std::string, std::span<const TColor>> Presets[] = {
      {"Geo1", ColorArray_Geo1},         {"Geo2", ColorArray_Geo2},
      {"Geo3", ColorArray_Geo3},         {"Rainbow", ColorArray_Rainbow},
      {"Circle", ColorArray_Circle},     {"MorgenStemning", ColorArray_MorgenStemning},
      {"Contrast", ColorArray_Contrast},
  };
  VYN_DEMO_RUN(
      S, for (const auto& [Name, Keys]
              : Presets) {
        // The first argument is 0 here and 8 for the banded strip further down.
        Palette.FillByInterpolation(0, Keys);
        DrawPaletteStrip(Palette, 24)->SaveToFile(File("palette-" + Name + ".png"));
      });
  // The pictures are added outside the recorded run, so the page lists them without showing this
  // loop as code.
  for (const auto& [Name, Keys] : Presets) {
    S.AddPicture("ColorArray_" + Name, "palette-" + Name + ".png");
  }
  // This overwrites the last preset. ColorElem, ColorToIndex, StoreOnFile and the IsEqual
  // comparison below all see this banded palette.
  VYN_DEMO_RUN(S, Palette.FillByInterpolation(8, ColorArray_Rainbow));
  VYN_DEMO_RUN(S, DrawPaletteStrip(Palette, 24)->SaveToFile(File("palette-bands.png")));
  S.AddPicture("ColorArray_Rainbow in 8 bands", "palette-bands.png");
  VYN_DEMO_SHOW(S, Palette.ColorElem(1));
  // Distance is filled through the second parameter of ColorToIndex. It is declared in a recorded
  // line of its own so that the page shows it.
  VYN_DEMO_RUN(S, Double Distance);
  VYN_DEMO_SHOW(S, Palette.ColorToIndex(0x0000FF, Distance));
  VYN_DEMO_SHOW(S, Palette.StoreOnFile(1, 256, File("rainbow.pal")));
  VYN_DEMO_RUN(S, TColorArray Copy(nullptr));
  // The copy is loaded from the file just stored and then compared with the original, which checks
  // the round trip through the text file.
  VYN_DEMO_SHOW(S, Copy.LoadFromFile(File("rainbow.pal"), true));
  VYN_DEMO_SHOW(S, Copy.IsEqual(&Palette));
  // The text is read back after StoreOnFile has written it, so the page shows the file as it was
  // stored.
  S.AddFileText("rainbow.pal", "rainbow.pal", Tour.FileText("rainbow.pal"), 6);
}

void StepLabel(TDemoTour& Tour) {
  const auto File = [&Tour](const std::string& Name) { return Tour.File(Name); };
  TDemoStep& S = Tour.Begin(
      "label", "A text label and its file", "graphics",
      "TCustomTextLabel holds what a chart needs to place a caption: its position in the "
      "chart's coordinates, colours, frame, alignment and font. It writes itself as a "
      "custtextlbl element into a text file and reads itself back, markup characters "
      "included. The picture is the tool's DrawTextLabel, which draws a label as a chart does, "
      "its position taken as pixels.");
  VYN_DEMO_RUN(S, TCustomTextLabel Label);
  // The '<' and '&' have to be escaped in the written element; the caption shown after reading
  // back tells whether they survived.
  VYN_DEMO_RUN(S, Label.SetTxtLblCaption(u"Peak <A> & B"));
  // These fractional and negative chart coordinates go into the file. They are replaced by pixel
  // positions before drawing.
  VYN_DEMO_RUN(S, Label.SetTxtLblPosX(412.5); Label.SetTxtLblPosY(-0.25));
  VYN_DEMO_RUN(S, Label.SetTxtLblColorBkg(0xE0F0FF); Label.SetTxtLblColorBrd(clNavy));
  VYN_DEMO_RUN(S, TFont Font; Font.SetSize(14); Font.SetStyle({fsBold}); Font.SetColor(clNavy));
  VYN_DEMO_RUN(S, Label.SetTxtLblFont(Font));
  // The braces end F's scope, so the file is closed before the name F is declared again for
  // reading below.
  VYN_DEMO_RUN(S, {
    TextFile F;
    F.AssignFile(File("labels.xml"));
    F.Rewrite();
    Label.WriteToOpenXMLFile(F, true, u"peak1", 0);
    F.CloseFile();
  });
  VYN_DEMO_RUN(S, TCustomTextLabel Back);
  VYN_DEMO_RUN(S, TextFile F; F.AssignFile(File("labels.xml")); F.Reset());
  VYN_DEMO_SHOW(S, Back.ReadFromOpenXMLFile(F, u"PEAK1"));
  VYN_DEMO_RUN(S, F.CloseFile());
  VYN_DEMO_SHOW(S, Back.Caption());
  VYN_DEMO_SHOW(S, Back.PosX());
  VYN_DEMO_SHOW(S, Back.Font().Size());
  // DrawTextLabel takes the position as pixels. The read-back 412.5 and -0.25 would fall outside
  // the 240 by 64 bitmap, so the position is replaced.
  VYN_DEMO_RUN(S, Back.SetTxtLblPosX(120); Back.SetTxtLblPosY(52));
  VYN_DEMO_RUN(S, Back.SetTxtLblMode(tlShadow); Back.SetTxtLblShadowDx(4);
               Back.SetTxtLblShadowDy(4));
  VYN_DEMO_RUN(S, TBitmap Shown);
  VYN_DEMO_RUN(S, Shown.SetSize(240, 64));
  // The canvas is passed by reference, hence the dereference.
  VYN_DEMO_RUN(S, DrawTextLabel(*Shown.Canvas(), Back));
  VYN_DEMO_RUN(S, Shown.SaveToFile(File("label.png")));
  S.AddPicture("The label read back, with a shadow, drawn by DrawTextLabel", "label.png");
  S.AddFileText("labels.xml", "labels.xml", Tour.FileText("labels.xml"));
}

void StepPrint(TDemoTour& Tour) {
  const auto File = [&Tour](const std::string& Name) { return Tour.File(Name); };
  TDemoStep& S = Tour.Begin(
      "print", "A printed page", "graphics",
      "Printer() is a page raster at the printer's resolution (300 pixels per inch) whose print "
      "job writes a PDF file, or a PNG file per page. PrintBitmap copies a bitmap onto the page "
      "pixel for pixel; on the printer's canvas the thin marker symbols are drawn with the pen, "
      "so that they stay visible. The page is printed once to PDF and once to PNG, shown here.");
  // Printer() hands out a pointer that is not owned here, and the same printer serves both formats
  // in turn.
  VYN_DEMO_RUN(S, TPrinter* P = Printer());
  VYN_DEMO_RUN(S, P->SetTitle(u"vyn demo"));
  // The gallery is drawn once and reused for both pages. Its height also places the marker rows.
  VYN_DEMO_RUN(S, std::unique_ptr<TBitmap> Gallery = DrawMarkerGallery(2));
  // An exception anywhere in the loop calls Abort on the printer and is then rethrown, so the step
  // still fails.
  try {
    VYN_DEMO_RUN(
        S, for (const TPrintFormat Format
                : {pfPDF, pfPNG}) {
          // The format and file name are set before BeginDoc starts the job that writes them.
          P->SetFormat(Format);
          P->SetFileName(File(Format == pfPDF ? "page.pdf" : "page.png"));
          P->BeginDoc();
          // The canvas is fetched again after each BeginDoc rather than kept from the previous
          // pass.
          TCanvas& C = *P->Canvas();
          SetCanvasFontSizeScaled(&C, 20);
          C.TextOut(300, 300, u"Printed by vyn demo");
          // The frame runs from (280, 280) to (2200, 420) and so encloses the title at (300, 300)
          // with a 20-pixel margin. At 300 pixels per inch the title starts one inch from the
          // corner.
          DrawFrame(&C, fsSimple, 280, 280, 2200, 420, 0, 0, 0, 0, clNavy);
          PrintBitmap(Gallery.get(), 300, 500);
          // A wider pen keeps the thin marker symbols visible at 300 pixels per inch.
          C.Pen().SetWidth(3);
          // The 52 codes form two rows of 26. The x position 320 + 70 * (Code % 26) reaches 2070
          // for code 25, and code 26 starts again at 320, 80 pixels lower. The rows begin 100
          // pixels below the gallery's bottom edge, since 500 + height + 100 = 600 + height.
          for (Byte Code = 0; Code <= 51; ++Code) {
            DrawMarkOnCanvas(&C, Code, 320 + 70 * (Code % 26),
                             600 + Gallery->Height() + 80 * (Code / 26));
          }
          P->EndDoc();
        });
  } catch (...) {
    P->Abort();
    throw;
  }
  VYN_DEMO_SHOW(S, FileExists(File("page.pdf")));
  // The printer gives the name of the first page through PageFileName(1). That name, cut to the
  // bare file name, is what the picture below refers to.
  VYN_DEMO_SHOW(S, ExtractFileName(P->PageFileName(1)));
  S.AddPicture("The page as printed to PNG", StringToUtf8(ExtractFileName(P->PageFileName(1))));
  // The PDF is offered as a link rather than a picture.
  S.AddLink("The page as PDF", "page.pdf");
}

}  // namespace vyn::cli
