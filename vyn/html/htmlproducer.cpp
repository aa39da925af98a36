#include "vyn/html/htmlproducer.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string_view>
#include <utility>

#include "vyn/platform/strings.h"
#include "vyn/platform/textfile.h"
#include "vyn/streams/primitives.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vyn {

namespace {

constexpr char16_t kTagOpen = u'<';
constexpr char16_t kTagMark = u'#';
constexpr char16_t kTagClose = u'>';
constexpr char16_t kBlank = u' ';
constexpr std::u16string_view kLineEnd = u"\r\n";
constexpr const char16_t* kNoMemoryForTemplate = u"not enough memory for the template";

// The position of the first "<#" at or after From in P[0..N), N when there is none. The pair is
// looked for eight characters at a time: the characters at I and at I + 1 are compared at once.
std::size_t FindTagStart(const char16_t* P, std::size_t From, std::size_t N) {
  std::size_t I = From;
#if defined(__SSE2__)
  const __m128i Open = _mm_set1_epi16(static_cast<short>(kTagOpen));
  const __m128i Mark = _mm_set1_epi16(static_cast<short>(kTagMark));
  constexpr std::size_t kLanes = 8;
  // Each step reads P[I .. I + 16]: two blocks of eight and the character after them.
  while (I + 2 * kLanes + 1 <= N) {
    const auto* A = reinterpret_cast<const __m128i*>(P + I);
    const auto* B = reinterpret_cast<const __m128i*>(P + I + 1);
    const __m128i Lo = _mm_and_si128(_mm_cmpeq_epi16(_mm_loadu_si128(A), Open),
                                     _mm_cmpeq_epi16(_mm_loadu_si128(B), Mark));
    const __m128i Hi = _mm_and_si128(_mm_cmpeq_epi16(_mm_loadu_si128(A + 1), Open),
                                     _mm_cmpeq_epi16(_mm_loadu_si128(B + 1), Mark));
    const unsigned Mask = static_cast<unsigned>(_mm_movemask_epi8(Lo)) |
                          static_cast<unsigned>(_mm_movemask_epi8(Hi)) << 16;
    if (Mask != 0) return I + static_cast<std::size_t>(__builtin_ctz(Mask)) / 2;
    I += 2 * kLanes;
  }
#endif
  for (; I + 1 < N; ++I) {
    if (P[I] == kTagOpen && P[I + 1] == kTagMark) return I;
  }
  return N;
}

// The tag starting at Start ("<#"), ending at Close (the ">", or the template's length N for an
// unclosed tag): its name in lower case and its parameters without end blanks.
void SplitTag(std::u16string_view Text, std::size_t Start, std::size_t Close, String& Name,
              String& Params) {
  const std::u16string_view Inner = Text.substr(Start + 2, Close - Start - 2);
  const std::size_t Blank = Inner.find(kBlank);
  const std::u16string_view RawName = Inner.substr(0, Blank);
  Name.resize(RawName.size());
  std::transform(RawName.begin(), RawName.end(), Name.begin(), AsciiLower);
  Params.clear();
  if (Blank == std::u16string_view::npos) return;
  std::u16string_view P = Inner.substr(Blank + 1);
  const std::size_t First = P.find_first_not_of(kBlank);
  if (First == std::u16string_view::npos) return;
  P = P.substr(First, P.find_last_not_of(kBlank) - First + 1);
  Params.assign(P);
}

}  // namespace

THtmlProducer::THtmlProducer(TComponent* AOwner)
    : TComponent(AOwner), FTemplate(std::make_shared<const String>()) {}

THtmlProducer::~THtmlProducer() = default;

void THtmlProducer::SetTemplate(const String& Text) {
  FTemplate = std::make_shared<const String>(Text);
}

void THtmlProducer::ReadTemplateFromFile(const String& FileName) {
  TextFile F;
  F.AssignFile(FileName);
  F.Reset();
  FTemplate = GuardAllocation<EVYNHtmlSupportError>(*this, kNoMemoryForTemplate, [&F] {
    String Text;
    const Int64 Bytes = F.FileSize();
    if (Bytes > 0 && static_cast<std::size_t>(Bytes) < Text.max_size()) {
      Text.reserve(static_cast<std::size_t>(Bytes));
    }
    String Line;
    while (!F.Eof()) {
      F.ReadLn(Line);
      Text += Line;
      Text += kLineEnd;
    }
    F.CloseFile();
    return std::make_shared<const String>(std::move(Text));
  });
}

void THtmlProducer::ReadTemplateFromStream(TStream& Stream) {
  Stream.SetPosition(0);
  FTemplate = GuardAllocation<EVYNHtmlSupportError>(*this, kNoMemoryForTemplate, [&Stream] {
    return std::make_shared<const String>(StreamAsString(Stream));
  });
}

const String& THtmlProducer::Convert() {
  // Copies, so that a handler may replace either while this conversion runs.
  const std::shared_ptr<const String> Template = FTemplate;
  const TOnHTMLTagEvent Handler = FOnHTMLTag;
  const std::u16string_view Text = *Template;
  const std::size_t N = Text.size();

  // The page is built in the storage of the page before last (FSpare), so converting again
  // allocates nothing new; a handler that converts meanwhile finds FSpare empty and allocates.
  String Page = std::move(FSpare);
  Page.clear();
  GuardAllocation<EVYNHtmlSupportError>(*this, u"not enough memory to convert the template", [&] {
    if (!Handler) {
      Page.assign(Text);
      return;
    }
    Page.reserve(N);
    String Name, Params, Replacement;
    std::size_t Done = 0;  // Text[0 .. Done) is in Page
    for (std::size_t Start = FindTagStart(Text.data(), 0, N); Start < N;
         Start = FindTagStart(Text.data(), Done, N)) {
      const std::size_t Found = Text.find(kTagClose, Start + 2);
      const std::size_t Close = Found == std::u16string_view::npos ? N : Found;
      const std::size_t End = std::min(Close + 1, N);
      Page.append(Text.substr(Done, Start - Done));
      SplitTag(Text, Start, Close, Name, Params);
      Replacement.assign(Text.substr(Start, End - Start));
      Handler(this, Name, Params, Replacement);
      Page.append(Replacement);
      Done = End;
    }
    Page.append(Text.substr(Done));
  });
  FSPos = static_cast<Integer>(std::min<std::size_t>(N, std::numeric_limits<Integer>::max()));
  FConvertedHTML.swap(Page);
  FSpare = std::move(Page);
  return FConvertedHTML;
}

TStringStream* THtmlProducer::ConvertedHTMLAsStream() {
  FStrStream.reset();
  GuardAllocation<EVYNHtmlSupportError>(*this, u"not enough memory for the page stream", [this] {
    FStrStream = std::make_unique<TStringStream>(FConvertedHTML);
  });
  FStrStream->SetPosition(0);
  return FStrStream.get();
}

void THtmlProducer::WriteConvertedHTMLToFile(const String& FileName) const {
  WriteTextFileReplacing(FileName, [this](TextFile& F) { F.Write(FConvertedHTML); });
}

}  // namespace vyn
