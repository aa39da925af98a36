// The printer: its canvas and page rasters, the settings, and print jobs written as PDF (page
// count and sizes read back with poppler's pdfinfo; A4 is 595.276 by 841.89 points, US letter
// 612 by 792) and as PNG files per page (read back with TBitmap).
#include "vyn/platform/printer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <regex>
#include <string>

#include "vyn/platform/bitmap.h"

#include "tests/support/scratch_dir.h"

namespace vyn {
namespace {

// Every test leaves the process's printer as it found it: idle, with the default settings.
class PrinterTest : public ::testing::Test {
 protected:
  void TearDown() override {
    TPrinter* P = Printer();
    // Abort comes first because settings such as the resolution and file name throw while a job is
    // open.
    P->Abort();
    P->SetResolution(TPrinter::DefaultResolution);
    P->SetPaperSize(TPrinter::DefaultPaperWidthMM, TPrinter::DefaultPaperHeightMM);
    P->SetOrientation(poPortrait);
    P->SetFormat(pfPDF);
    P->SetFileName(u"print.pdf");
    P->SetTitle(u"");
  }
  testutil::TScratch Dir;
};

// pdfinfo's report on File (poppler-utils); the test fails when the tool is missing.
std::string PdfInfo(const std::string& File) {
  std::string Out;
  // The file name is single-quoted for the shell. Errors go into the report, and pclose runs on
  // every return.
  std::unique_ptr<FILE, int (*)(FILE*)> Pipe(popen(("pdfinfo '" + File + "' 2>&1").c_str(), "r"),
                                             pclose);
  // A failed popen gives an empty report, which Field then shows as missing.
  if (!Pipe) return Out;
  char Buf[4096];
  while (std::fgets(Buf, sizeof Buf, Pipe.get()) != nullptr) Out += Buf;
  return Out;
}

std::string Field(const std::string& Report, const std::string& Name) {
  std::smatch M;
  // Name is used as a regex, so it must hold no special characters. For example, "Pages:
  // 2" gives "2".
  if (std::regex_search(Report, M, std::regex(Name + ": *([^\n]*)"))) return M[1];
  // The whole report goes into the result so a failed comparison shows what pdfinfo said.
  return "(missing in: " + Report + ")";
}

TEST_F(PrinterTest, CanvasAndPages) {
  TPrinter* P = Printer();
  EXPECT_EQ(P, Printer()) << "one printer object";
  TCanvas* C = P->Canvas();
  EXPECT_EQ(C, P->Canvas()) << "one canvas, to tell it from others";
  EXPECT_FALSE(P->Printing());
  EXPECT_EQ(P->PageNumber(), 0);
  EXPECT_EQ(P->Resolution(), 300);
  // A4 at 300 dpi: 210 / 25.4 * 300 = 2480.3, 297 / 25.4 * 300 = 3507.9.
  EXPECT_EQ(P->PageWidth(), 2480);
  EXPECT_EQ(P->PageHeight(), 3508);
  EXPECT_EQ(C->Font().PixelsPerInch(), 300);
  C->SetPixels(0, 0, clRed);  // outside a job: nothing to draw on
  EXPECT_EQ(C->Pixels(0, 0), clInvalidPixel);

  P->SetResolution(150);
  P->SetOrientation(poLandscape);
  EXPECT_EQ(P->PageWidth(), 1754) << "297 mm at 150 dpi: 1753.9";
  EXPECT_EQ(P->PageHeight(), 1240) << "210 mm at 150 dpi: 1240.2";
  EXPECT_EQ(C->Font().PixelsPerInch(), 150);
  // Out-of-range resolutions are clamped: 0 to 1, and anything above MaxResolution to
  // MaxResolution.
  P->SetResolution(0);
  EXPECT_EQ(P->Resolution(), 1);
  P->SetResolution(100000);
  EXPECT_EQ(P->Resolution(), TPrinter::MaxResolution);
}

TEST_F(PrinterTest, Misuse) {
  TPrinter* P = Printer();
  EXPECT_THROW(P->EndDoc(), EPrinter);
  // Without an open job, EndDoc and NewPage throw rather than do nothing.
  EXPECT_THROW(P->NewPage(), EPrinter);
  P->SetFormat(pfPNG);
  P->SetResolution(10);
  P->SetFileName(Dir.Name("misuse.png"));
  P->BeginDoc();
  EXPECT_THROW(P->BeginDoc(), EPrinter);
  EXPECT_THROW(P->SetResolution(20), EPrinter);
  EXPECT_THROW(P->SetFileName(u"other.png"), EPrinter);
  // The rejected SetResolution(20) left the job's resolution unchanged.
  EXPECT_EQ(P->Resolution(), 10);
  P->Abort();
  EXPECT_FALSE(P->Printing());
  EXPECT_TRUE(Dir.Entries().empty()) << "an aborted job writes nothing";
  // At 10000 mm and 1200 dpi each side is about 472441 pixels, about 2.2e11 pixels per page.
  P->SetPaperSize(10000, 10000);
  P->SetResolution(1200);
  EXPECT_THROW(P->BeginDoc(), EPrinter) << "a page beyond TBitmap::MaxPixels";
  EXPECT_FALSE(P->Printing());
}

TEST_F(PrinterTest, TwoPagePdf) {
  TPrinter* P = Printer();
  const std::string File = Dir.Host("job.pdf");
  // The file name is given in Windows form and converted from the scratch host path.
  P->SetFileName(WindowsPath(File));
  P->SetTitle(u"Two pages");
  P->SetResolution(100);  // keeps the page rasters small
  P->BeginDoc();
  EXPECT_TRUE(P->Printing());
  // BeginDoc opens page 1, so drawing can start without NewPage.
  EXPECT_EQ(P->PageNumber(), 1);
  TCanvas* C = P->Canvas();
  EXPECT_EQ(C->Width(), P->PageWidth());
  EXPECT_EQ(C->Pixels(5, 5), clWhite);
  C->Rectangle(100, 100, 400, 300);
  C->TextOut(100, 320, u"Page 1");
  P->NewPage();
  EXPECT_EQ(P->PageNumber(), 2);
  EXPECT_EQ(C->Pixels(100, 100), clWhite) << "a new page is white";
  C->Ellipse(100, 100, 400, 300);
  P->EndDoc();
  EXPECT_FALSE(P->Printing());
  // After EndDoc the canvas again has no page to read.
  EXPECT_EQ(C->Pixels(100, 100), clInvalidPixel);

  const std::string Info = PdfInfo(File);
  EXPECT_EQ(Field(Info, "Pages"), "2");
  // 210 mm is 210 / 25.4 * 72 = 595.276 points.
  EXPECT_EQ(Field(Info, "Page size"), "595.276 x 841.89 pts (A4)");
  EXPECT_EQ(Field(Info, "Title"), "Two pages");

  // US letter, landscape.
  P->SetPaperSize(215.9, 279.4);
  P->SetOrientation(poLandscape);
  P->SetTitle(u"");
  // A job with no drawing still produces one page, written over the earlier PDF.
  P->BeginDoc();
  P->EndDoc();
  const std::string Letter = PdfInfo(File);
  EXPECT_EQ(Field(Letter, "Pages"), "1");
  // Only the dimensions are compared, not the rest of the line.
  EXPECT_EQ(Field(Letter, "Page size").substr(0, 13), "792 x 612 pts") << Letter;
}

TEST_F(PrinterTest, PngPages) {
  TPrinter* P = Printer();
  P->SetFormat(pfPNG);
  P->SetResolution(40);
  P->SetFileName(WindowsPath(Dir.Host("page.png")));
  // The page number goes before the extension as -2.
  EXPECT_EQ(P->PageFileName(2), WindowsPath(Dir.Host("page-2.png")));
  P->BeginDoc();
  const Integer W = P->PageWidth(), H = P->PageHeight();
  EXPECT_EQ(W, 331) << "210 mm at 40 dpi: 330.7";
  EXPECT_EQ(H, 468) << "297 mm at 40 dpi: 467.7";
  P->Canvas()->SetPixels(10, 20, clRed);
  P->NewPage();
  P->Canvas()->SetPixels(30, 40, clBlue);
  P->EndDoc();
  std::vector<std::string> Files = Dir.Entries();
  // Sorting makes the comparison independent of listing order.
  std::sort(Files.begin(), Files.end());
  EXPECT_EQ(Files, (std::vector<std::string>{"page-1.png", "page-2.png"}));
  TBitmap Page;
  Page.LoadFromFile(WindowsPath(Dir.Host("page-1.png")));
  EXPECT_EQ(Page.Width(), W);
  EXPECT_EQ(Page.Height(), H);
  EXPECT_EQ(Page.Canvas()->Pixels(10, 20), clRed);
  // Each page is a separate raster, so a pixel set on page 2 stays white on page 1, and the
  // reverse.
  EXPECT_EQ(Page.Canvas()->Pixels(30, 40), clWhite);
  Page.LoadFromFile(WindowsPath(Dir.Host("page-2.png")));
  EXPECT_EQ(Page.Canvas()->Pixels(10, 20), clWhite);
  EXPECT_EQ(Page.Canvas()->Pixels(30, 40), clBlue);
}

TEST_F(PrinterTest, PageFileNames) {
  struct Row {
    const char* Name;
    const char16_t* FileName;
    const char16_t* Page3;
  };
  // The suffix goes before the last dot of the name part. A dot in a folder name, or a name's
  // leading dot, starts no extension.
  const Row Rows[] = {
      {"extension", u"C:\\out\\job.png", u"C:\\out\\job-3.png"},
      {"no extension", u"C:\\out\\job", u"C:\\out\\job-3"},
      {"dot in a folder name only", u"/tmp/a.b/job", u"/tmp/a.b/job-3"},
      {"hidden file without extension", u"/tmp/.job", u"/tmp/.job-3"},
      {"two dots", u"job.v2.png", u"job.v2-3.png"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    // PageFileName works from the current file name alone, without an open job.
    Printer()->SetFileName(R.FileName);
    EXPECT_EQ(Printer()->PageFileName(3), R.Page3);
  }
}

}  // namespace
}  // namespace vyn
