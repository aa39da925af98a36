// The integer rasteriser: every figure is reduced to horizontal spans clipped at the raster's
// edges. Coordinates are widened to 64 bits first, so extents near the Integer limits neither
// overflow nor wrap.
#include "vyn/platform/detail/raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace vyn::detail {

namespace {

__extension__ typedef unsigned __int128 UInt128;
__extension__ typedef __int128 Int128;

// The dash patterns of the pen styles, as alternating on and off lengths in pixels (for a pen of
// width 1; wider pens multiply each length by the width).
struct TPattern {
  std::array<Integer, 6> Lengths;
  Integer Count;
};
constexpr TPattern kDash = {{18, 6}, 2};
constexpr TPattern kDot = {{3, 3}, 2};
constexpr TPattern kDashDot = {{9, 6, 3, 6}, 4};
constexpr TPattern kDashDotDot = {{9, 3, 3, 3, 3, 3}, 6};

const TPattern* PatternOf(TPenStyle Style) {
  switch (Style) {
    case psDash:
      return &kDash;
    case psDot:
      return &kDot;
    case psDashDot:
      return &kDashDot;
    case psDashDotDot:
      return &kDashDotDot;
    default:
      return nullptr;
  }
}

// The on/off state of each pixel along a styled stroke.
class TDashes {
 public:
  TDashes(const TPattern& P, Integer Scale) {
    for (Integer I = 0; I < P.Count; ++I) {
      FEnds[static_cast<std::size_t>(I)] =
          (I == 0 ? 0 : FEnds[static_cast<std::size_t>(I - 1)]) +
          static_cast<Int64>(P.Lengths[static_cast<std::size_t>(I)]) * Scale;
    }
    FCount = P.Count;
    FPeriod = FEnds[static_cast<std::size_t>(FCount - 1)];
  }
  Int64 Period() const { return FPeriod; }
  // Whether the pixel at position Pos (0..Period-1) of the pattern is painted.
  bool On(Int64 Pos) const {
    Integer I = 0;
    while (Pos >= FEnds[static_cast<std::size_t>(I)]) ++I;
    return I % 2 == 0;
  }

 private:
  std::array<Int64, 6> FEnds{};
  Integer FCount = 0;
  Int64 FPeriod = 1;
};

void Span(const TRaster& R, Int64 Y, Int64 X1, Int64 X2, std::uint32_t Pixel) {
  // X1..X2 inclusive
  if (Y < 0 || Y >= R.Height) return;
  X1 = std::max<Int64>(X1, 0);
  X2 = std::min<Int64>(X2, R.Width - 1);
  if (X1 > X2) return;
  std::fill_n(R.Bits + Y * R.Width + X1, X2 - X1 + 1, Pixel);
}

// Floor and ceiling of N / D for D > 0.
Int64 FloorDiv(Int64 N, Int64 D) {
  const Int64 Q = N / D;
  return (N % D != 0 && N < 0) ? Q - 1 : Q;
}
Int64 CeilDiv(Int64 N, Int64 D) {
  return -FloorDiv(-N, D);
}

// The largest M >= 0 with M*M*H*H <= Q (Q = W*W*(H*H - D*D)), for W, H >= 1.
Int64 EllipseHalfWidth(Int64 W, Int64 H, Int64 D) {
  constexpr Int64 kExact = Int64{1} << 30;
  if (W > kExact || H > kExact) {  // no raster is that large; an estimate does
    const long double HL = static_cast<long double>(H), DL = static_cast<long double>(D);
    return static_cast<Int64>(static_cast<long double>(W) * std::sqrt((HL - DL) * (HL + DL)) / HL);
  }
  // A double estimate, within a step or two of M; the exact test settles it.
  Int64 M =
      static_cast<Int64>(static_cast<double>(W) * std::sqrt(static_cast<double>(H * H - D * D)) /
                         static_cast<double>(H));
  const UInt128 Q = static_cast<UInt128>(W * W) * static_cast<UInt128>(H * H - D * D);
  const auto Fits = [&](Int64 V) {
    const UInt128 VH = static_cast<UInt128>(V) * static_cast<UInt128>(H);
    return VH * VH <= Q;
  };
  while (M > 0 && !Fits(M)) --M;
  while (Fits(M + 1)) ++M;
  return M;
}

}  // namespace

void FillBox(const TRaster& R, Int64 X1, Int64 Y1, Int64 X2, Int64 Y2, std::uint32_t Pixel) {
  X1 = std::max<Int64>(X1, 0);
  Y1 = std::max<Int64>(Y1, 0);
  X2 = std::min<Int64>(X2, R.Width);
  Y2 = std::min<Int64>(Y2, R.Height);
  if (X1 >= X2) return;
  for (Int64 Y = Y1; Y < Y2; ++Y) std::fill_n(R.Bits + Y * R.Width + X1, X2 - X1, Pixel);
}

void StrokeLine(const TRaster& R, TPoint From, TPoint To, const TStroke& Pen) {
  const Int64 Dx = Int64{To.X} - From.X;
  const Int64 Dy = Int64{To.Y} - From.Y;
  const Int64 N = std::max(std::abs(Dx), std::abs(Dy));
  if (N == 0) return;
  const TPattern* Pattern = PatternOf(Pen.Style);
  Int64 Dash0 = 0;
  std::optional<TDashes> Dashes;
  if (Pattern != nullptr) {
    Dashes.emplace(*Pattern, Pen.Width);
    Dash0 = *Pen.Dash % Dashes->Period();
    *Pen.Dash = (Dash0 + N) % Dashes->Period();
  }
  // A wide pen paints C - Lo .. C + Hi around each centre pixel C.
  const Int64 Lo = (Pen.Width - 1) / 2;
  const Int64 Hi = Pen.Width / 2;
  const bool XMajor = std::abs(Dx) >= std::abs(Dy);
  const Int64 A0 = XMajor ? From.X : From.Y;
  const Int64 B0 = XMajor ? From.Y : From.X;
  const Int64 SA = (XMajor ? Dx : Dy) < 0 ? -1 : 1;
  const Int64 DB = std::abs(XMajor ? Dy : Dx);
  const Int64 SB = (XMajor ? Dy : Dx) < 0 ? -1 : 1;
  const Int64 ALimit = XMajor ? R.Width : R.Height;
  const Int64 BLimit = XMajor ? R.Height : R.Width;
  // The steps whose centre lies where the pen still reaches the raster along the major axis.
  const Int64 AMin = -Hi, AMax = ALimit - 1 + Lo;
  Int64 I0 = SA > 0 ? AMin - A0 : A0 - AMax;
  Int64 I1 = SA > 0 ? AMax - A0 : A0 - AMin;
  I0 = std::max<Int64>(I0, 0);
  I1 = std::min<Int64>(I1, N - 1);
  if (I0 > I1) return;
  // The minor offset of step I is floor((2 I DB + N) / 2N): the nearest, halves away from From.
  const Int64 TwoN = 2 * N;
  UInt128 Q0 = static_cast<UInt128>(2 * I0) * static_cast<UInt128>(DB) + static_cast<UInt128>(N);
  Int64 Off = static_cast<Int64>(Q0 / static_cast<UInt128>(TwoN));
  Int64 Rem = static_cast<Int64>(Q0 % static_cast<UInt128>(TwoN));
  const Int64 BMin = -Hi, BMax = BLimit - 1 + Lo;
  for (Int64 I = I0; I <= I1; ++I) {
    const Int64 A = A0 + SA * I;
    const Int64 B = B0 + SB * Off;
    if (B >= BMin && B <= BMax && (!Dashes || Dashes->On((Dash0 + I) % Dashes->Period()))) {
      const Int64 X = XMajor ? A : B;
      const Int64 Y = XMajor ? B : A;
      if (Pen.Width == 1) {
        R.Bits[Y * R.Width + X] = Pen.Pixel;
      } else {
        FillBox(R, X - Lo, Y - Lo, X + Hi + 1, Y + Hi + 1, Pen.Pixel);
      }
    }
    Rem += 2 * DB;
    if (Rem >= TwoN) {
      Rem -= TwoN;
      ++Off;
    }
  }
}

void RectangleFigure(const TRaster& R, Int64 X1, Int64 Y1, Int64 X2, Int64 Y2, const TStroke* Pen,
                     const std::uint32_t* Brush) {
  const Int64 W = Pen != nullptr ? Pen->Width : 0;
  if (W > 0 && (2 * W >= X2 - X1 || 2 * W >= Y2 - Y1)) {
    FillBox(R, X1, Y1, X2, Y2, Pen->Pixel);  // the ring leaves no inside
    return;
  }
  if (Brush != nullptr) FillBox(R, X1 + W, Y1 + W, X2 - W, Y2 - W, *Brush);
  if (W == 0) return;
  if (PatternOf(Pen->Style) == nullptr) {
    FillBox(R, X1, Y1, X2, Y1 + W, Pen->Pixel);
    FillBox(R, X1, Y2 - W, X2, Y2, Pen->Pixel);
    FillBox(R, X1, Y1 + W, X1 + W, Y2 - W, Pen->Pixel);
    FillBox(R, X2 - W, Y1 + W, X2, Y2 - W, Pen->Pixel);
    return;
  }
  // A styled ring: W nested one-pixel rings, each starting at the same place of the pattern (on
  // the wide pen's scale), so that the dashes line up across the ring. Ring K runs round the
  // extent inset by K from its top-left corner: along the top rightwards, down the right side,
  // back along the bottom, up the left side. Only the rings and the parts of their sides that
  // meet the raster are walked; the pattern position of a side's first pixel on the raster is
  // worked out from the pixels before it, so the pixels painted are exactly those of a full walk.
  const TDashes Dashes(*PatternOf(Pen->Style), Pen->Width);
  const Int64 Period = Dashes.Period();
  const Int64 Start = *Pen->Dash % Period;
  const auto PaintRing = [&](Int64 K) {
    const Int64 L = X1 + K, T = Y1 + K, Rt = X2 - 1 - K, B = Y2 - 1 - K;
    // Each side: its first pixel, its direction, its length and where the pattern stands there.
    struct TSide {
      Int64 X, Y, Dx, Dy, N, Pos;
    };
    const Int64 Across = Rt - L, Down = B - T;
    const TSide Sides[4] = {{L, T, 1, 0, Across, Start},
                            {Rt, T, 0, 1, Down, Start + Across},
                            {Rt, B, -1, 0, Across, Start + Across + Down},
                            {L, B, 0, -1, Down, Start + 2 * Across + Down}};
    for (const TSide& S : Sides) {
      // The steps I (0..N-1) whose pixel S.X + I * S.Dx, S.Y + I * S.Dy lies on the raster.
      const Int64 Fixed = S.Dx != 0 ? S.Y : S.X, FixedLimit = S.Dx != 0 ? R.Height : R.Width;
      if (Fixed < 0 || Fixed >= FixedLimit) continue;
      const Int64 From = S.Dx != 0 ? S.X : S.Y, Step = S.Dx != 0 ? S.Dx : S.Dy;
      const Int64 Limit = S.Dx != 0 ? R.Width : R.Height;
      Int64 I0 = Step > 0 ? -From : From - (Limit - 1);
      Int64 I1 = Step > 0 ? Limit - 1 - From : From;
      I0 = std::max<Int64>(I0, 0);
      I1 = std::min<Int64>(I1, S.N - 1);
      for (Int64 I = I0; I <= I1; ++I) {
        if (!Dashes.On((S.Pos + I) % Period)) continue;
        const Int64 X = S.X + I * S.Dx, Y = S.Y + I * S.Dy;
        R.Bits[Y * R.Width + X] = Pen->Pixel;
      }
    }
  };
  // The rings that can meet the raster: those whose top or bottom row is one of its rows, or whose
  // left or right column one of its columns. Each range is at most a raster side long.
  const Int64 Height = R.Height, Width = R.Width;
  std::array<std::array<Int64, 2>, 4> Ranges = {
      {{-Y1, Height - 1 - Y1}, {Y2 - Height, Y2 - 1}, {-X1, Width - 1 - X1}, {X2 - Width, X2 - 1}}};
  std::sort(Ranges.begin(), Ranges.end());
  Int64 Next = 0;  // rings before it are done
  for (const auto& Range : Ranges) {
    const Int64 Last = std::min<Int64>(Range[1], W - 1);
    for (Int64 K = std::max(Next, Range[0]); K <= Last; ++K) PaintRing(K);
    Next = std::max(Next, Last + 1);
  }
  // The pattern position after the innermost ring, as a full walk leaves it.
  const Int64 Inner = W - 1;
  *Pen->Dash =
      (Start + 2 * ((X2 - 1 - Inner) - (X1 + Inner)) + 2 * ((Y2 - 1 - Inner) - (Y1 + Inner))) %
      Period;
}

TSpan EllipseRowSpan(Int64 W, Int64 H, Int64 Row) {
  // Pixel centres in doubled coordinates about the extent's centre: column k is 2k + 1 - W,
  // row r is 2r + 1 - H; inside means (dx/W)^2 + (dy/H)^2 <= 1.
  const Int64 Mid0 = (H - 1) / 2, Mid1 = H / 2;
  if (Row == Mid0 || Row == Mid1) return {0, W - 1};
  const Int64 D = 2 * Row + 1 - H;
  const Int64 M = EllipseHalfWidth(W, H, D);
  Int64 First = CeilDiv(W - 1 - M, 2);
  Int64 Last = FloorDiv(W - 1 + M, 2);
  First = std::max<Int64>(First, 0);
  Last = std::min<Int64>(Last, W - 1);
  if (First > Last) return {(W - 1) / 2, W / 2};  // at least the middle pixel(s)
  return {First, Last};
}

void EllipseFigure(const TRaster& R, Int64 X1, Int64 Y1, Int64 X2, Int64 Y2, const TStroke* Pen,
                   const std::uint32_t* Brush) {
  const Int64 W = X2 - X1, H = Y2 - Y1;
  const Int64 PenW = Pen != nullptr ? Pen->Width : 0;
  // The inner region: the ellipse of the extent inset by PenW - 1 (the extent itself for a pen of
  // width 1); the pen paints what lies outside its interior (pixels whose four neighbours are all
  // in it), the brush the interior. A clear pen leaves the whole ellipse to the brush.
  const Int64 Inset = PenW > 0 ? PenW - 1 : 0;
  const Int64 IW = W - 2 * Inset, IH = H - 2 * Inset;
  const auto InnerRow = [&](Int64 Row) -> TSpan {  // Row of the inner extent; empty outside
    if (IW <= 0 || IH <= 0 || Row < 0 || Row >= IH) return {1, 0};
    const TSpan S = EllipseRowSpan(IW, IH, Row);
    return {S.First + Inset, S.Last + Inset};
  };
  const Int64 YFirst = std::max<Int64>(Y1, 0), YLast = std::min<Int64>(Y2, R.Height) - 1;
  // The inner rows above, at and below the current one, rolled down row by row so that each
  // row's span is computed once.
  TSpan Up{1, 0}, Here{1, 0}, Down{1, 0};
  if (PenW > 0 && YFirst <= YLast) {
    Here = InnerRow(YFirst - Y1 - Inset - 1);
    Down = InnerRow(YFirst - Y1 - Inset);
  }
  for (Int64 Y = YFirst; Y <= YLast; ++Y) {
    const Int64 Row = Y - Y1;
    TSpan Core{1, 0};
    if (PenW > 0) {
      Up = Here;
      Here = Down;
      Down = InnerRow(Row - Inset + 1);
    }
    // For a pen of width 1 the inner extent is the extent itself.
    const TSpan Outer = PenW == 1 ? Here : EllipseRowSpan(W, H, Row);
    if (PenW == 0) {
      Core = Outer;
    } else {
      Core = {std::max({Here.First + 1, Up.First, Down.First}),
              std::min({Here.Last - 1, Up.Last, Down.Last})};
    }
    const bool HasCore = Core.First <= Core.Last;
    if (Brush != nullptr && HasCore) Span(R, Y, X1 + Core.First, X1 + Core.Last, *Brush);
    if (PenW == 0) continue;
    if (!HasCore) {
      Span(R, Y, X1 + Outer.First, X1 + Outer.Last, Pen->Pixel);
    } else {
      Span(R, Y, X1 + Outer.First, X1 + Core.First - 1, Pen->Pixel);
      Span(R, Y, X1 + Core.Last + 1, X1 + Outer.Last, Pen->Pixel);
    }
  }
}

void FillPolygon(const TRaster& R, const TPoint* Points, std::size_t Count, std::uint32_t Pixel) {
  if (Count < 3) return;
  Int64 YMin = Points[0].Y, YMax = Points[0].Y;
  for (std::size_t I = 1; I < Count; ++I) {
    YMin = std::min<Int64>(YMin, Points[I].Y);
    YMax = std::max<Int64>(YMax, Points[I].Y);
  }
  YMin = std::max<Int64>(YMin, 0);
  YMax = std::min<Int64>(YMax, R.Height);  // rows YMin..YMax-1: an edge covers y0 <= y < y1
  if (YMin >= YMax) return;
  constexpr std::size_t kSmall = 32;
  std::array<Int64, kSmall> SmallX;
  std::vector<Int64> LargeX;
  Int64* Xs = SmallX.data();
  if (Count > kSmall) {
    LargeX.resize(Count);
    Xs = LargeX.data();
  }
  for (Int64 Y = YMin; Y < YMax; ++Y) {
    std::size_t N = 0;
    for (std::size_t I = 0; I < Count; ++I) {
      const TPoint& P = Points[I];
      const TPoint& Q = Points[I + 1 == Count ? 0 : I + 1];
      if (P.Y == Q.Y) continue;
      const TPoint& Top = P.Y < Q.Y ? P : Q;
      const TPoint& Bottom = P.Y < Q.Y ? Q : P;
      if (Y < Top.Y || Y >= Bottom.Y) continue;
      // The first pixel column at or right of the crossing: ceil of the crossing's x.
      // The crossing lies between the edge's two x values, so it fits; its numerator may not.
      const Int64 DyE = Int64{Bottom.Y} - Top.Y;
      const Int128 Num = Int128{Top.X} * DyE + Int128{Y - Top.Y} * (Int64{Bottom.X} - Top.X);
      const Int128 Quotient = Num / DyE;
      Xs[N++] = static_cast<Int64>(Num % DyE > 0 ? Quotient + 1 : Quotient);
    }
    std::sort(Xs, Xs + N);
    for (std::size_t I = 0; I + 1 < N; I += 2) Span(R, Y, Xs[I], Xs[I + 1] - 1, Pixel);
  }
}

}  // namespace vyn::detail
