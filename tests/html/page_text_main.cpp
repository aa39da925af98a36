// page_text: the text a reader sees in an HTML page, for tests/html/real_pages_check.py.
//
//   page_text page < PAGE     the text of the page's body: ConvertHTMLBodyToText(ExtractHTMLBody)
//   page_text body < BODY     the text of a body as it stands: ConvertHTMLBodyToText
//
// Standard input is read as UTF-8 (the check decodes the pages itself and hands them on as UTF-8);
// the text goes to standard output as UTF-8 with LF line breaks. Exit status 2 for bad arguments,
// 1 when standard input cannot be read or the text cannot be written.
#include <cstdio>
#include <cstring>
#include <string>

#include "vyn/html/htmlpage.h"
#include "vyn/platform/strings.h"

int main(int argc, char** argv) {
  using namespace vyn;
  const bool WholePage = argc == 2 && std::strcmp(argv[1], "page") == 0;
  if (argc != 2 || (!WholePage && std::strcmp(argv[1], "body") != 0)) {
    std::fprintf(stderr, "usage: page_text page|body < HTML\n");
    return 2;
  }
  std::string Bytes;
  char Block[1 << 16];
  std::size_t Got = 0;
  while ((Got = std::fread(Block, 1, sizeof Block, stdin)) > 0) Bytes.append(Block, Got);
  if (std::ferror(stdin)) {
    std::perror("page_text: standard input");
    return 1;
  }
  const String Html = Utf8ToString(Bytes);
  const std::string Text =
      StringToUtf8(ConvertHTMLBodyToText(WholePage ? ExtractHTMLBody(Html) : Html, u'\n'));
  if (std::fwrite(Text.data(), 1, Text.size(), stdout) != Text.size() || std::fflush(stdout) != 0) {
    std::perror("page_text: standard output");
    return 1;
  }
  return 0;
}
