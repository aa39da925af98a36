// The HTML unit, a header per topic:
//   htmlproducer.h  THtmlProducer: pages from templates whose "<#name>" tags an event fills
//   urltext.h       words outside markup, the directory of an address, URL percent-encoding
//   entities.h      HTML character references, written and read
//   htmlpage.h      the head and foot of a page, its body and the text a reader sees in it
#pragma once

#include "vyn/html/entities.h"
#include "vyn/html/htmlpage.h"
#include "vyn/html/htmlproducer.h"
#include "vyn/html/urltext.h"
