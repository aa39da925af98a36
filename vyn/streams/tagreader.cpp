#include "vyn/streams/tagreader.h"

#include <cstddef>
#include <string_view>
#include <utility>

#include "vyn/platform/strings.h"
#include "vyn/streams/detail/attributes.h"
#include "vyn/text/detail/tagsyntax.h"
#include "vyn/text/toolbox.h"

namespace vyn {
namespace {

// A byte stream as a source of the tag syntax: one Read of one byte per character; a read that
// gives no byte is the end.
struct TStreamSource {
  TStream& Stream;

  bool Next(WideChar& C) {
    Byte B = 0;
    if (Stream.Read(&B, 1) != 1) return false;
    C = B;
    return true;
  }
};

// A stream source that also keeps every character it delivers.
struct TKeepingStreamSource {
  TStream& Stream;
  String Kept;

  bool Next(WideChar& C) {
    Byte B = 0;
    if (Stream.Read(&B, 1) != 1) return false;
    C = B;
    Kept.push_back(C);
    return true;
  }
};

// An open text file as a source: the end is known before reading.
struct TTextFileSource {
  TextFile& F;

  bool Next(WideChar& C) {
    if (F.Eof()) return false;
    F.Read(C);
    return true;
  }
};

// The index of the first entry of Tags equal to Name (already lower-cased), or -1.
Integer ListedTag(const String& Name, const std::vector<String>& Tags) {
  for (std::size_t I = 0; I < Tags.size(); ++I) {
    if (Tags[I] == Name) return static_cast<Integer>(I);
  }
  return -1;
}

}  // namespace

Integer ReadNextTagInStream(TStream& Stream, const std::vector<String>& Tags, String& Attributes,
                            String& Contents) {
  TStreamSource Source{Stream};
  return detail::ReadNextTag(Source, Tags, Attributes, Contents);
}

Integer ReadNextTagInTextFile(TextFile& F, const std::vector<String>& Tags, String& Attributes,
                              String& Contents) {
  TTextFileSource Source{F};
  return detail::ReadNextTag(Source, Tags, Attributes, Contents);
}

String ScanForXMLAttrib(const String& Attributes, const String& Name) {
  const String Wanted = LowerCase(Name);
  std::size_t I = 0;
  String ScannedName, Value;
  while (detail::ScanAttribute(Attributes, I, ScannedName, Value) ==
         detail::TAttrOutcome::Attribute) {
    if (LowerCase(ScannedName) == Wanted) return Value;
  }
  return {};
}

bool ScanStreamForXMLTag(TStream& Stream, const String& TagName, String& Attributes,
                         String& Contents) {
  Attributes.clear();
  Contents.clear();
  if (TagName.empty()) return false;
  const String Wanted = LowerCase(TagName);
  TStreamSource Source{Stream};
  String Raw;
  for (;;) {
    // False: the input ended before a "<" or inside a raw tag.
    if (!detail::ReadRawTag(Source, Raw)) return false;
    detail::TTagHead Head = detail::SplitRawTag(Raw);
    if (Head.Name != Wanted) continue;
    Attributes = std::move(Head.Attributes);
    if (!Head.EmptyElement && Head.Name[0] != u'/') {
      detail::ReadTagContents(Source, Head.Name, Contents);
    }
    return true;
  }
}

String ReadStreamUntilTagList(TStream& Stream, const std::vector<String>& Tags, Integer& Index) {
  Index = -1;
  const Int64 Start = Stream.Position();
  TKeepingStreamSource Source{Stream, {}};
  std::size_t OpenAt = 0;  // index in Kept of the "<" of the latest raw tag
  String Raw;
  while (detail::ReadRawTag(Source, Raw, [&] { OpenAt = Source.Kept.size() - 1; })) {
    const Integer Ix = ListedTag(detail::SplitRawTag(Raw).Name, Tags);
    if (Ix < 0) continue;
    Index = Ix;
    Source.Kept.resize(OpenAt);
    Stream.SetPosition(Start + static_cast<Int64>(OpenAt));
    break;
  }
  return std::move(Source.Kept);
}

namespace detail {

TAttrOutcome ScanAttribute(std::u16string_view Text, std::size_t& I, String& Name, String& Value) {
  enum TState { stName, stAfterEq, stQuoted, stUnquoted, stDone, stError };
  if (I >= Text.size()) return TAttrOutcome::NothingLeft;
  Name.clear();
  Value.clear();
  TState State = stName;
  while (State != stDone && State != stError) {
    const WideChar C = Text[I];
    switch (State) {
      case stName:
        if (C == u'"') {
          State = stError;
        } else if (C == u'=') {
          State = stAfterEq;
        } else {
          Name.push_back(C);
        }
        break;
      case stAfterEq:
        if (C == u'"') {
          State = stQuoted;
        } else if (C == u'=') {
          State = stError;
        } else if (C != u' ') {
          Value.push_back(C);
          State = stUnquoted;
        }
        break;
      case stQuoted:
        if (C == u'"') {
          State = stDone;
        } else {
          Value.push_back(C);
        }
        break;
      case stUnquoted:
        if (C == u' ' || C == u'"') {
          State = stDone;
        } else if (C == u'=') {
          State = stError;
        } else {
          Value.push_back(C);
        }
        break;
      case stDone:
      case stError:
        break;
    }
    ++I;
    if (I >= Text.size() && State != stError) State = stDone;
  }
  if (State == stError) return TAttrOutcome::Malformed;
  Name = StripLTBlanks(Name);
  return TAttrOutcome::Attribute;
}

}  // namespace detail

}  // namespace vyn
