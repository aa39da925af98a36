// The tag syntax of the library's XML-like text, written once over a character source so that
// every tag reader (texts in memory, byte streams, text files) accepts exactly the same input.
// Internal: include it from library sources only.
//
//   struct TSource { bool Next(WideChar& C); };    // the next character, or false at the end
//   TSource Source{...};
//   String Attributes, Contents;
//   Integer Ix = detail::ReadNextTag(Source, {u"cell", u"/strarray", u"dummy"}, Attributes,
//   Contents);
//
// Syntax. A reader skips to the next "<" and takes the raw tag: the characters after it up to and
// including the next ">" (or to the end of the input). A raw tag beginning with "!" (comments,
// document-type declarations) is skipped up to that first ">" and the search goes on. A raw tag
// holding "/>" is an empty element: its name runs to the first blank (or to the "/>"), its
// attribute text is what lies between that blank and the "/>", trimmed. Otherwise the name runs
// to the first blank (or to the last character, normally the ">"), and the attribute text lies
// between the blank and the last character, trimmed; the name of an opening tag (not empty, not
// beginning with "/", closed by a ">") is followed by its contents: every character up to, not
// including, the first "</" + name + ">" compared without regard to ASCII case, or to the end of
// the input. Names are lower-cased (ASCII) and looked up in the caller's tag list: the index of
// the first equal entry, else the last index, which stands for every unlisted tag. A blank is
// U+0020 only: a tab, CR or LF after a name belongs to the name. Nothing is unescaped or checked.
//
// Sources. A source offers `bool Next(WideChar& C)`: true with the next character, or false when
// the input has ended and nothing was read. The readers of the library notice the end in two
// ways, and both are this one call:
// - a byte stream notices it by a failed read: Next reads one byte and answers false when the read
//   gives 0 bytes (byte b is the character of code b);
// - a text file knows it before reading: Next answers false when the file is at its end, and reads
//   one character otherwise. (Its first read of a search may also happen at the end, where the
//   platform's text file gives U+001A and consumes nothing; that character is neither "<" nor ">",
//   so answering false there gives the same tag, attributes and contents.)
// The steps below only distinguish "a character arrived" from "the input has ended", so both
// forms accept the same input with the same results. A source may raise (the text file's I/O
// errors); the readers let that pass, with the attribute and contents texts assigned so far.
//
// Cost: one Next per character; the closing-tag search is linear in the contents (see
// ReadTagContents).
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "vyn/platform/strings.h"
#include "vyn/platform/types.h"
#include "vyn/text/toolbox.h"

namespace vyn::detail {

// The index (0-based) of the first entry of Tags equal to Name lower-cased (ASCII); the last index
// when no entry is equal; -1 for an empty list. Entries are compared exactly, so only entries
// written in lower case can match.
inline Integer LookupTag(std::u16string_view Name, const std::vector<String>& Tags) {
  const String Lower = LowerCase(Name);
  for (std::size_t I = 0; I < Tags.size(); ++I) {
    if (Tags[I] == Lower) return static_cast<Integer>(I);
  }
  return static_cast<Integer>(Tags.size()) - 1;
}

// What a raw tag says of itself.
struct TTagHead {
  String Name;        // lower-cased (ASCII); "/name" for a closing tag
  String Attributes;  // trimmed attribute text
  bool EmptyElement = false;
};

// Splits a raw tag (the characters after "<" up to and including the first ">", or to the end of
// the input) into name, attribute text and the empty-element mark.
inline TTagHead SplitRawTag(std::u16string_view Raw) {
  TTagHead H;
  const std::size_t Len = Raw.size();
  const std::size_t Blank = Raw.find(u' ');
  // The name is what precedes the first blank. Without a blank it is the raw tag without its
  // "/>", or without its last character (normally the ">"). The attribute text lies between the
  // blank and that same ending.
  const std::size_t Ending = Raw.find(u"/>") != std::u16string_view::npos ? 2 : Len > 0 ? 1 : 0;
  // The raw tag ends at its first ">", so a "/>" stands at its end.
  H.EmptyElement = Ending == 2;
  if (Blank != std::u16string_view::npos) {
    if (Len - Ending > Blank + 1) {
      H.Attributes = StripLTBlanks(String(Raw.substr(Blank + 1, Len - Ending - Blank - 1)));
    }
    H.Name = LowerCase(Raw.substr(0, Blank));
  } else {
    H.Name = LowerCase(Raw.substr(0, Len - Ending));
  }
  return H;
}

struct TNoTagHook {
  void operator()() const {}
};

// Reads from Source up to and including the next raw tag that does not begin with "!" and leaves
// it in Raw (empty when the input ends before one). OnOpen() is called each time a "<" that opens a
// raw tag has been read, so a caller that counts positions can note where the tag starts. Returns
// whether the last read gave a character: false when the input ended before a "<" or inside the
// raw tag (no ">" closed it), true when Raw ends with its ">".
template <typename TSource, typename TOnOpen = TNoTagHook>
bool ReadRawTag(TSource& Source, String& Raw, TOnOpen&& OnOpen = {}) {
  for (;;) {
    Raw.clear();
    WideChar C = 0;
    bool Ok;
    while ((Ok = Source.Next(C)) && C != u'<') {
    }
    if (!Ok) return false;
    OnOpen();
    while (Ok && C != u'>') {
      Ok = Source.Next(C);
      if (Ok) Raw.push_back(C);
    }
    if (Raw.empty() || Raw[0] != u'!') return Ok;
  }
}

// Reads the contents of the opening tag Name (lower-cased) into Contents: every character up to the
// first "</" + Name + ">" compared without regard to ASCII case, which is consumed and not kept; or
// everything to the end of the input when there is none. Contents keep the case and line breaks
// of the input.
//
// Only the end of the contents is tested, each time a ">" arrives: an occurrence of the closing
// tag ends with ">", so the first one is seen exactly when its ">" is read. The backward
// comparison stops at the latest earlier ">" at the latest (the closing tag holds no other ">"),
// so the whole search costs time linear in the contents.
template <typename TSource>
void ReadTagContents(TSource& Source, std::u16string_view Name, String& Contents) {
  String Closing;
  Closing.reserve(Name.size() + 3);
  Closing.append(u"</").append(Name).push_back(u'>');
  const std::size_t M = Closing.size();
  WideChar C = 0;
  while (Source.Next(C)) {
    Contents.push_back(C);
    if (C != u'>' || Contents.size() < M) continue;
    const std::size_t Base = Contents.size() - M;
    std::size_t K = M - 1;  // Closing[M-1] is the ">" just read
    while (K > 0) {
      if (AsciiLower(Contents[Base + K - 1]) != Closing[K - 1]) break;
      --K;
    }
    if (K == 0) {
      Contents.resize(Base);
      return;
    }
  }
}

// Reads the next tag from Source: clears Attributes and Contents, finds the raw tag, sets the
// attribute text and, for an opening tag, reads its contents. Returns LookupTag of its name; at the
// end of the input that is the lookup of the empty name (the last index unless the list holds an
// empty entry), with both texts empty. The source is left just after the ">" of an empty-element or
// closing tag, just after the closing tag of an element whose contents were read, or at its end.
template <typename TSource>
Integer ReadNextTag(TSource& Source, const std::vector<String>& Tags, String& Attributes,
                    String& Contents) {
  Attributes.clear();
  Contents.clear();
  String Raw;
  const bool Ok = ReadRawTag(Source, Raw);
  TTagHead Head = SplitRawTag(Raw);
  Attributes = std::move(Head.Attributes);
  const Integer Result = LookupTag(Head.Name, Tags);
  if (!Head.EmptyElement && Ok && !Head.Name.empty() && Head.Name[0] != u'/') {
    ReadTagContents(Source, Head.Name, Contents);
  }
  return Result;
}

}  // namespace vyn::detail
