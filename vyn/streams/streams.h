// The stream unit: binary values, byte text, lines and numbers on byte streams, and the tag reader
// for XML-like text in streams and text files.
//
//   #include "vyn/streams/streams.h"
//
//   TFileStream File(u"C:\\data\\run1.asc", fmOpenRead);
//   bool AtEnd = false;
//   String Header = ReadLnStream(File, AtEnd, 4);
//   Integer Columns = ScanStreamDecimal(File);
//
//   String Attributes, Contents;
//   Integer Ix =
//       ReadNextTagInStream(File, {u"cell", u"/strarray", u"dummy"}, Attributes, Contents);
//
// See primitives.h and tagreader.h for the functions and the rules they share.
#pragma once

#include "vyn/streams/primitives.h"
#include "vyn/streams/tagreader.h"
