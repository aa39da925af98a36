// THtmlProducer: turns an HTML template into a finished page by replacing its special tags
// "<#name parameters>" with text that an event handler supplies.
//
//   THtmlProducer Producer(nullptr);
//   Producer.SetOnHTMLTag([](TObject*, String TagName, String Params, String& Replacement) {
//     if (TagName == u"date") Replacement = u"7.12.2026";     // names arrive in lower case
//   });
//   Producer.SetTemplate(u"Today: <#Date format=long> ok");
//   String Page = Producer.Convert();                         // u"Today: 7.12.2026 ok"
//   Producer.WriteConvertedHTMLToFile(u"C:\\www\\today.htm");
//
// Template tags. A special tag starts with "<#" and ends at the next ">", or at the end of the
// template when no ">" follows (an unclosed tag runs to the end). Its name runs from the character
// after "#" to the first blank (U+0020) or the ">", whichever comes first, and is handed to the
// handler with A..Z folded to a..z; the parameters are the text between that blank and the ">",
// without leading and trailing blanks (empty when the name ends at ">"). "<#Date format=long>"
// has the name "date" and the parameters "format=long". Any other "<" is ordinary text: "a < b",
// "x<" and "<p>" stay as they are.
//
// Every operation costs time linear in the length of the template and the replacements.
#pragma once

#include <functional>
#include <memory>

#include "vyn/core/errors.h"
#include "vyn/platform/classes.h"
#include "vyn/platform/export.h"
#include "vyn/platform/stream.h"
#include "vyn/platform/types.h"

namespace vyn {

// Supplies the replacement of one template tag. Sender is the producer, TagName the tag's name in
// lower case, Params its parameters; Replacement comes in as the whole tag text, "<" to ">"
// inclusive, and what it holds on return goes into the page. A handler that leaves it alone
// keeps the tag in the page.
using TOnHTMLTagEvent =
    std::function<void(TObject* Sender, String TagName, String Params, String& Replacement)>;

class VYN_API THtmlProducer : public TComponent {
 public:
  // An empty template, no handler, an empty converted page and no stream.
  explicit THtmlProducer(TComponent* AOwner);
  // Frees the stream last handed out by ConvertedHTMLAsStream.
  ~THtmlProducer() override;

  const TOnHTMLTagEvent& OnHTMLTag() const { return FOnHTMLTag; }
  void SetOnHTMLTag(TOnHTMLTagEvent Handler) { FOnHTMLTag = std::move(Handler); }

  // The template text. The reference stays valid until the template is replaced.
  const String& Template() const { return *FTemplate; }
  void SetTemplate(const String& Text);

  // The template becomes the lines of the text file FileName, each followed by CR LF, whatever
  // line end it had (CR LF, LF or CR; a last line without one gets one too). The file is read as
  // TextFile reads it: UTF-8, a byte that is not UTF-8 taken as its Windows-1252 character, a
  // UTF-8 byte-order mark skipped. Raises EInOutError when the file cannot be opened or read, and
  // EVYNHtmlSupportError "not enough memory for the template" behind the component prefix when
  // memory runs short; the template is then unchanged.
  void ReadTemplateFromFile(const String& FileName);
  // The template becomes the whole of Stream from position 0, one character per byte (byte b is
  // U+00bb, as StreamAsString reads); the stream is left at its end. The stream's errors pass on
  // (a stream that cannot go back to position 0 raises EStreamError) and leave the template
  // unchanged, as does memory shortage, which raises EVYNHtmlSupportError "not enough memory for
  // the template" behind the component prefix.
  // Only text in Latin-1 (U+0000..U+00FF) survives this reading: UTF-8, which
  // ConvertedHTMLAsStream, TStringStream and the text files write, comes back as one character
  // per byte ("caf\u00E9" stored as UTF-8 reads as "caf\u00C3\u00A9"). A UTF-8 stream is read
  // by decoding its bytes and setting the template:
  //   TMemoryStream Bytes;
  //   Bytes.LoadFromStream(Stream);        // the whole stream, from its beginning
  //   Producer.SetTemplate(Utf8ToString(std::string_view(
  //       reinterpret_cast<const char*>(Bytes.Memory()), static_cast<std::size_t>(Bytes.Size()))));
  // and a TStringStream by Producer.SetTemplate(Stream.DataString()).
  void ReadTemplateFromStream(TStream& Stream);

  // Converts the template: every character outside the special tags is copied as it is, and each
  // tag is replaced by the replacement that OnHTMLTag gives for it (the tag itself without a
  // handler). Returns the page, which is also kept as ConvertedHTML; the reference stays valid
  // until the next Convert. The storage of the page before is kept and reused, so converting
  // again allocates nothing new (and the producer holds up to two pages' worth of memory).
  // The template and the handler in effect when Convert starts serve the whole conversion: a
  // handler may replace the template or the handler, or convert again, and that applies to the
  // next Convert. Exceptions from the handler pass on and leave ConvertedHTML as it was; memory
  // shortage raises EVYNHtmlSupportError "not enough memory to convert the template" behind the
  // component prefix, with ConvertedHTML as it was.
  const String& Convert();
  // The page of the last Convert (empty before the first).
  const String& ConvertedHTML() const { return FConvertedHTML; }

  // A string stream holding ConvertedHTML as UTF-8, positioned at 0. The producer owns it: the
  // stream handed out by the previous call is freed first, and the last one is freed with the
  // producer, so the caller must not free it nor use it after the next call. Memory shortage
  // raises EVYNHtmlSupportError "not enough memory for the page stream" behind the component
  // prefix.
  TStringStream* ConvertedHTMLAsStream();

  // Creates or replaces the text file FileName with ConvertedHTML exactly, as UTF-8 and with no
  // line end added, through WriteTextFileReplacing: a symbolic link keeps pointing to the file
  // that receives the page, and a failure leaves an existing file as it was. Raises EInOutError
  // naming the file when it cannot be written.
  void WriteConvertedHTMLToFile(const String& FileName) const;

 private:
  // Held through a shared pointer so that a Convert running keeps its template when a handler
  // replaces it.
  std::shared_ptr<const String> FTemplate;
  TOnHTMLTagEvent FOnHTMLTag;
  Integer FSPos = 0;  // characters of the template read by the last Convert
  String FConvertedHTML;
  std::unique_ptr<TStringStream> FStrStream;
  String FSpare;  // the storage of the page before last, reused by the next Convert
};

}  // namespace vyn
