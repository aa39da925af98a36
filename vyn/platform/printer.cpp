// The printer: page rasters, and the job's output through cairo's PDF surface or libpng.
#include "vyn/platform/printer.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "vyn/platform/bitmap.h"
#include "vyn/platform/convert.h"
#include "vyn/platform/strings.h"
#include "vyn/platform/textfile.h"

namespace vyn {

namespace {

constexpr double kMMPerInch = 25.4;
constexpr double kPointsPerInch = 72.0;
// Upper bound of each paper side. A page can still be too large in pixels, which BeginDoc checks
// separately.
constexpr double kMaxPaperMM = 10000.0;

// The PDF bytes cairo hands over; a failed allocation tells cairo to stop.
cairo_status_t AppendBytes(void* Closure, const unsigned char* Data, unsigned int Length) {
  // Closure is the TJob's Bytes. An exception from insert is turned into a cairo status because
  // this callback runs inside cairo's C code.
  try {
    static_cast<TBytes*>(Closure)->insert(static_cast<TBytes*>(Closure)->end(), Data,
                                          Data + Length);
    return CAIRO_STATUS_SUCCESS;
  } catch (...) {
    return CAIRO_STATUS_NO_MEMORY;
  }
}

[[noreturn]] void CairoError(cairo_status_t Status) {
  throw EPrinter(u"Cannot make the PDF file: " + Utf8ToString(cairo_status_to_string(Status)));
}

}  // namespace

// The PDF of a running job: cairo's surface writing into Bytes.
struct TPrinter::TJob {
  TBytes Bytes;
  cairo_surface_t* Surface = nullptr;
  double PageWidthPt = 0, PageHeightPt = 0;

  TJob(double WidthPt, double HeightPt, const String& Title)
      : PageWidthPt(WidthPt), PageHeightPt(HeightPt) {
    // cairo keeps &Bytes and writes into it until the surface is finished, and the destructor
    // destroys Surface, so TJob is neither copyable nor assignable.
    Surface = cairo_pdf_surface_create_for_stream(AppendBytes, &Bytes, WidthPt, HeightPt);
    const cairo_status_t Status = cairo_surface_status(Surface);
    if (Status != CAIRO_STATUS_SUCCESS) {
      // A failed create still gives a surface object to release. The destructor does not run when
      // the constructor throws.
      cairo_surface_destroy(Surface);
      CairoError(Status);
    }
    if (!Title.empty()) {
      cairo_pdf_surface_set_metadata(Surface, CAIRO_PDF_METADATA_TITLE,
                                     StringToUtf8(Title).c_str());
    }
    cairo_pdf_surface_set_metadata(Surface, CAIRO_PDF_METADATA_CREATOR, "vyn");
  }
  ~TJob() { cairo_surface_destroy(Surface); }
  TJob(const TJob&) = delete;
  TJob& operator=(const TJob&) = delete;

  // Adds a page showing the raster over the whole paper.
  void AddPage(const std::uint32_t* Pixels, Integer Width, Integer Height) {
    cairo_surface_t* Image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, Width, Height);
    cairo_status_t Status = cairo_surface_status(Image);
    if (Status == CAIRO_STATUS_SUCCESS) {
      // Direct pixel access must be bracketed by flush before it and mark_dirty after it.
      cairo_surface_flush(Image);
      unsigned char* Data = cairo_image_surface_get_data(Image);
      const int Stride = cairo_image_surface_get_stride(Image);
      for (Integer Y = 0; Y < Height; ++Y) {
        auto* Row =
            reinterpret_cast<std::uint32_t*>(Data + static_cast<std::ptrdiff_t>(Y) * Stride);
        const std::uint32_t* Src = Pixels + static_cast<std::size_t>(Y) * Width;
        for (Integer X = 0; X < Width; ++X) {
          const std::uint32_t P = Src[X];  // 0x00BBGGRR to cairo's 0x00RRGGBB
          // Swaps red and blue: pure red 0x000000FF becomes 0x00FF0000.
          Row[X] = (P & 0xFF) << 16 | (P & 0xFF00) | (P >> 16 & 0xFF);
        }
      }
      cairo_surface_mark_dirty(Image);
      cairo_t* Cr = cairo_create(Surface);
      // Stretches the raster over the page in points: 2480 pixels across an A4 width of 595.3
      // points gives a scale of about 0.24.
      cairo_scale(Cr, PageWidthPt / Width, PageHeightPt / Height);
      cairo_set_source_surface(Cr, Image, 0, 0);
      // Nearest filtering keeps pixel edges sharp when a viewer enlarges the page.
      cairo_pattern_set_filter(cairo_get_source(Cr), CAIRO_FILTER_NEAREST);
      cairo_paint(Cr);
      cairo_show_page(Cr);
      // The context's status is taken before it is destroyed. The surface's status is consulted
      // only when drawing succeeded, so the first error is the one reported.
      Status = cairo_status(Cr);
      cairo_destroy(Cr);
    }
    cairo_surface_destroy(Image);
    if (Status == CAIRO_STATUS_SUCCESS) Status = cairo_surface_status(Surface);
    if (Status != CAIRO_STATUS_SUCCESS) CairoError(Status);
  }

  TBytes Finish() {
    // Finishing pushes the last bytes through AppendBytes. Bytes is then moved out, so the
    // document can be taken once.
    cairo_surface_finish(Surface);
    const cairo_status_t Status = cairo_surface_status(Surface);
    if (Status != CAIRO_STATUS_SUCCESS) CairoError(Status);
    return std::move(Bytes);
  }
};

TPrinter::TPrinter() {
  // The font measures points at the printer's resolution from the start, not only after
  // SetResolution.
  FCanvas.Font().SetPixelsPerInch(FResolution);
  FCanvas.Font().SetSize(DefaultFontSize);
}

TPrinter::~TPrinter() {
  Abort();
}

void TPrinter::CheckIdle() const {
  if (FPrinting) throw EPrinter(u"Printing in progress");
}

void TPrinter::CheckPrinting() const {
  if (!FPrinting) throw EPrinter(u"Printer is not currently printing");
}

Integer TPrinter::PageWidth() const {
  const double MM = FOrientation == poPortrait ? FPaperWidthMM : FPaperHeightMM;
  // 210 mm portrait at 300 dpi: 210 / 25.4 * 300 = 2480.3, rounded to 2480 pixels.
  return static_cast<Integer>(std::lround(MM / kMMPerInch * FResolution));
}

Integer TPrinter::PageHeight() const {
  const double MM = FOrientation == poPortrait ? FPaperHeightMM : FPaperWidthMM;
  return static_cast<Integer>(std::lround(MM / kMMPerInch * FResolution));
}

void TPrinter::SetResolution(Integer Value) {
  CheckIdle();
  // Out-of-range values are clamped, not refused: 0 becomes 1 and 5000 becomes 1200.
  FResolution = std::clamp(Value, 1, MaxResolution);
  FCanvas.Font().SetPixelsPerInch(FResolution);
}

void TPrinter::SetPaperSize(double WidthMM, double HeightMM) {
  CheckIdle();
  // std::clamp would pass a NaN through unchanged, so NaN is replaced by the A4 size first.
  FPaperWidthMM = std::isnan(WidthMM) ? DefaultPaperWidthMM : std::clamp(WidthMM, 1.0, kMaxPaperMM);
  FPaperHeightMM =
      std::isnan(HeightMM) ? DefaultPaperHeightMM : std::clamp(HeightMM, 1.0, kMaxPaperMM);
}

void TPrinter::SetOrientation(TPrinterOrientation Value) {
  CheckIdle();
  FOrientation = Value == poLandscape ? poLandscape : poPortrait;
}

void TPrinter::SetFormat(TPrintFormat Value) {
  CheckIdle();
  FFormat = Value == pfPNG ? pfPNG : pfPDF;
}

void TPrinter::SetFileName(const String& Value) {
  CheckIdle();
  FFileName = Value;
}

void TPrinter::SetTitle(const String& Value) {
  CheckIdle();
  FTitle = Value;
}

String TPrinter::PageFileName(Integer Page) const {
  // The extension is the part after the last "." of the last name component.
  const std::size_t Sep = FFileName.find_last_of(u"\\/");
  const std::size_t Dot = FFileName.rfind(u'.');
  // A dot right after the separator begins the name and is no extension: "out/.png" gives
  // "out/.png-1", "job.png" gives "job-1.png", "a.b/c" gives "a.b/c-1".
  const bool HasExt = Dot != String::npos && (Sep == String::npos || Dot > Sep + 1);
  const std::size_t Cut = HasExt ? Dot : FFileName.size();
  String Name(FFileName, 0, Cut);
  Name += u'-';
  Name += IntToStr(Page);
  Name.append(FFileName, Cut);
  return Name;
}

void TPrinter::StartPage() {
  // The page size cannot change during a job because every setter calls CheckIdle.
  FPage.assign(static_cast<std::size_t>(PageWidth()) * static_cast<std::size_t>(PageHeight()),
               clWhite);
  // The canvas draws straight into FPage's storage, so FPage must keep its size while the canvas
  // holds this pointer.
  FCanvas.SetRaster(FPage.data(), PageWidth(), PageHeight());
  FCanvas.MoveTo(0, 0);
}

void TPrinter::FinishPage() {
  if (FFormat == pfPDF) {
    // FJob exists here because BeginDoc made it for PDF, and the format cannot change during a
    // job.
    FJob->AddPage(FPage.data(), PageWidth(), PageHeight());
  } else {
    WriteFileReplacing(PageFileName(FPageNumber),
                       EncodePng(FPage.data(), PageWidth(), PageHeight()));
  }
}

void TPrinter::BeginDoc() {
  CheckIdle();
  // The product is taken in Int64 so the size check itself cannot overflow.
  const Int64 Pixels = Int64{PageWidth()} * PageHeight();
  if (Pixels > TBitmap::MaxPixels) {
    throw EPrinter(u"The page of " + IntToStr(PageWidth()) + u" by " + IntToStr(PageHeight()) +
                   u" pixels is too large");
  }
  if (FFormat == pfPDF) {
    const double WidthMM = FOrientation == poPortrait ? FPaperWidthMM : FPaperHeightMM;
    const double HeightMM = FOrientation == poPortrait ? FPaperHeightMM : FPaperWidthMM;
    FJob = std::make_unique<TJob>(WidthMM / kMMPerInch * kPointsPerInch,
                                  HeightMM / kMMPerInch * kPointsPerInch, FTitle);
  }
  // Pen, brush and font are reset per job only; NewPage keeps them.
  FCanvas.Pen() = TPen();
  FCanvas.Brush() = TBrush();
  FCanvas.Font() = TFont();
  FCanvas.Font().SetPixelsPerInch(FResolution);
  FCanvas.Font().SetSize(DefaultFontSize);
  // When the page raster cannot be allocated, the PDF job is dropped and FPrinting is still false,
  // so the printer stays idle.
  try {
    StartPage();
  } catch (...) {
    FJob.reset();
    throw;
  }
  FPrinting = true;
  FPageNumber = 1;
}

void TPrinter::NewPage() {
  CheckPrinting();
  FinishPage();
  ++FPageNumber;
  StartPage();
}

void TPrinter::EndDoc() {
  CheckPrinting();
  try {
    FinishPage();
    // FJob is null in PNG format, where FinishPage has just written the last page's file.
    if (FJob != nullptr) WriteFileReplacing(FFileName, FJob->Finish());
  } catch (...) {
    // A failure while writing also ends the job, so the printer is idle before the exception
    // reaches the caller.
    Abort();
    throw;
  }
  Abort();
}

void TPrinter::Abort() {
  FJob.reset();
  FPrinting = false;
  FPageNumber = 0;
  // The canvas is detached before FPage is released, so it never keeps a pointer into freed
  // memory.
  FCanvas.SetRaster(nullptr, 0, 0);
  FPage = {};
}

TPrinter* Printer() {
  // Built on first call; its destructor aborts any job still running at exit.
  static TPrinter P;
  return &P;
}

}  // namespace vyn
