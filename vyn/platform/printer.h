// The printer: a canvas of page rasters at the printer's resolution, and a print job that writes
// the pages out as one PDF file (each page an image, through cairo's PDF surface) or as one PNG
// file per page.
//
//   TPrinter* P = Printer();
//   P->SetFileName(u"/tmp/report.pdf");        // where the job goes (the default: print.pdf)
//   P->BeginDoc();                             // page 1, white, PageWidth() x PageHeight() pixels
//   P->Canvas()->TextOut(300, 300, u"Page 1"); // 300 pixels = 1 inch at the default 300 dpi
//   P->NewPage();
//   P->Canvas()->Rectangle(300, 300, 900, 600);
//   P->EndDoc();                               // writes report.pdf with two A4 pages
//
// Drawing code tells the printer's canvas from others by identity:
//   if (Canvas == Printer()->Canvas()) ...
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "vyn/platform/canvas.h"
#include "vyn/platform/classes.h"
#include "vyn/platform/exceptions.h"
#include "vyn/platform/export.h"
#include "vyn/platform/types.h"

namespace vyn {

// Misuse of the print job: starting one while printing, ending or paging when none runs,
// changing a setting during a job, or a page raster too large.
class VYN_API EPrinter : public Exception {
 public:
  using Exception::Exception;
};

enum TPrinterOrientation : std::uint8_t { poPortrait, poLandscape };
// What a print job writes: one PDF file, or one PNG file per page.
enum TPrintFormat : std::uint8_t { pfPDF, pfPNG };

class VYN_API TPrinter : public TObject {
 public:
  static constexpr Integer DefaultResolution = 300;  // pixels per inch
  static constexpr Integer MaxResolution = 1200;
  static constexpr double DefaultPaperWidthMM = 210.0;  // A4
  static constexpr double DefaultPaperHeightMM = 297.0;

  TPrinter();
  // A job still running is aborted: nothing is written.
  ~TPrinter() override;
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;

  // The printer's canvas: always the same object. During a job it draws on the current page;
  // outside a job it has no raster and draws nothing. Its font's PixelsPerInch is Resolution().
  TCanvas* Canvas() { return &FCanvas; }

  // Starts a job on page 1: a white page, and the canvas's pen, brush and font set to the
  // defaults (the font at DefaultFontSize points at the printer's resolution). EPrinter when a
  // job is running already or the page would exceed TBitmap::MaxPixels.
  void BeginDoc();
  // Finishes the current page and starts the next, white; the pen, brush and font stay.
  // EPrinter outside a job. In PNG format the finished page's file is written here.
  void NewPage();
  // Finishes the last page and writes the job: the PDF file, or the last PNG file. The job ends
  // even when writing fails (EInOutError naming the file). EPrinter outside a job.
  void EndDoc();
  // Ends the job without writing anything more (PNG pages already written stay).
  void Abort();
  bool Printing() const { return FPrinting; }
  // The current page, from 1; 0 outside a job.
  Integer PageNumber() const { return FPageNumber; }

  // The page's size in pixels: the paper size (turned for landscape) at Resolution(), rounded.
  Integer PageWidth() const;
  Integer PageHeight() const;

  // Settings; each setter raises EPrinter during a job.
  Integer Resolution() const { return FResolution; }
  // Pixels per inch, kept to 1..MaxResolution.
  void SetResolution(Integer Value);
  double PaperWidthMM() const { return FPaperWidthMM; }
  double PaperHeightMM() const { return FPaperHeightMM; }
  // The paper in portrait, in millimetres; each kept to 1..10000 (a NaN is taken as A4's).
  void SetPaperSize(double WidthMM, double HeightMM);
  TPrinterOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TPrinterOrientation Value);
  TPrintFormat Format() const { return FFormat; }
  void SetFormat(TPrintFormat Value);
  // The output: the PDF file's name, or the pattern of the PNG files' names, where the page
  // number goes before the extension: "job.png" gives job-1.png, job-2.png ... (job-1, job-2 ...
  // without an extension). A relative name is taken from the working directory at EndDoc.
  // Default "print.pdf".
  const String& FileName() const { return FFileName; }
  void SetFileName(const String& Value);
  // The document title written into the PDF file's information; default empty.
  const String& Title() const { return FTitle; }
  void SetTitle(const String& Value);

  // The name of the PNG file of page Page (from 1) under the current FileName.
  String PageFileName(Integer Page) const;

 private:
  struct TJob;
  void CheckIdle() const;
  void CheckPrinting() const;
  void StartPage();
  void FinishPage();

  TCanvas FCanvas;
  std::vector<std::uint32_t> FPage;
  bool FPrinting = false;
  Integer FPageNumber = 0;
  Integer FResolution = DefaultResolution;
  double FPaperWidthMM = DefaultPaperWidthMM;
  double FPaperHeightMM = DefaultPaperHeightMM;
  TPrinterOrientation FOrientation = poPortrait;
  TPrintFormat FFormat = pfPDF;
  String FFileName = u"print.pdf";
  String FTitle;
  std::unique_ptr<TJob> FJob;  // the PDF being written during a job in PDF format
};

// The process's printer object.
VYN_API TPrinter* Printer();

}  // namespace vyn
