// TAssocArray's entries, typed lookups and XML, against hand-worked tables, a linear-search
// reference for the index, the documented XML form, round trips and broken streams.
#include "vyn/dstruct/assocarray.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "vyn/core/errors.h"
#include "vyn/core/univconst.h"
#include "vyn/platform/exceptions.h"
#include "vyn/platform/stream.h"
#include "vyn/platform/strings.h"
#include "vyn/streams/primitives.h"

namespace vyn {
namespace {

// The stream's bytes as text, one character per byte.
String StreamText(TMemoryStream& S) {
  // Latin1ToString turns each byte into one character, and the writer emits CR, LF and the
  // non-ASCII characters used below as numeric references, so this text is the whole document as
  // written.
  return Latin1ToString(std::string_view(reinterpret_cast<const char*>(S.Memory()),
                                         static_cast<std::size_t>(S.Size())));
}

// Writes the raw bytes and then rewinds, because ReadFromXMLStream starts at the stream's current
// position (see ReadPicksTheElementById).
void Fill(TMemoryStream& S, const std::string& Bytes) {
  S.WriteBuffer(Bytes.data(), static_cast<Int64>(Bytes.size()));
  S.SetPosition(0);
}

// Compares by 1-based index rather than by lookup, so entry order and duplicate keys must match
// too, not just what Resolve finds.
void ExpectSameEntries(const TAssocArray& A, const TAssocArray& B) {
  ASSERT_EQ(A.NumEntries(), B.NumEntries());
  for (Integer I = 1; I <= A.NumEntries(); ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(A.Keys(I), B.Keys(I));
    // On failure the message shows A's value as text.
    EXPECT_TRUE(A.Values(I) == B.Values(I)) << StringToUtf8(A.Values(I).AsString());
  }
}

// ---------------------------------------------------------------------------------------------
// Entries

TEST(TAssocArray, NewArrayDefaults) {
  TAssocArray A(nullptr);
  // A fresh array is empty but already reports a capacity of one granularity (1024). It folds keys
  // by default and has an empty DataID.
  EXPECT_EQ(A.NumEntries(), 0);
  EXPECT_EQ(A.Granularity(), 1024);
  EXPECT_EQ(A.Capacity(), 1024);
  EXPECT_TRUE(A.IgnoreCase());
  EXPECT_EQ(A.DataID(), u"");
}

TEST(TAssocArray, IgnoreCaseStoresKeysLowerCased) {
  TAssocArray A(nullptr);
  // With IgnoreCase on, Add stores the key lower-cased and Resolve folds the query, so "ALPHA"
  // finds the "alpha" entry.
  A.Add(u"Alpha", 1);
  EXPECT_TRUE(A.Resolve(u"ALPHA") == Variant(1));
  EXPECT_EQ(A.Keys(1), u"alpha");
  // Only A..Z fold: "Ä" stays distinct from "ä".
  A.Add(u"\u00C4", 2);
  EXPECT_TRUE(A.Resolve(u"\u00E4").IsNull());
  EXPECT_EQ(A.Keys(2), u"\u00C4");
}

TEST(TAssocArray, CaseSensitiveKeysAreDistinct) {
  TAssocArray A(nullptr);
  // Turned off before any Add, keys are kept and compared exactly, so the three spellings differ.
  A.SetIgnoreCase(false);
  A.Add(u"Alpha", 1);
  A.Add(u"alpha", 2);
  EXPECT_EQ(A.NumEntries(), 2);
  EXPECT_TRUE(A.Resolve(u"Alpha") == Variant(1));
  EXPECT_TRUE(A.Resolve(u"alpha") == Variant(2));
  EXPECT_TRUE(A.Resolve(u"ALPHA").IsNull());
  // Switching IgnoreCase on afterwards compares stored keys lower-cased: the first one wins.
  A.SetIgnoreCase(true);
  // Both stored keys now fold to "alpha"; lookup scans in index order and returns entry 1.
  EXPECT_TRUE(A.Resolve(u"ALPHA") == Variant(1));
  // Add finds that same first match and only replaces its value. The count stays 2, and entry 2
  // still holds 2 although folded lookup can no longer reach it.
  A.Add(u"ALPHA", 3);
  EXPECT_EQ(A.NumEntries(), 2);
  EXPECT_TRUE(A.Values(1) == Variant(3));
  EXPECT_EQ(A.Keys(1), u"Alpha");  // the stored key is kept
}

TEST(TAssocArray, AddReplacesExistingValue) {
  TAssocArray A(nullptr);
  A.Add(u"k", 1);
  // Replacement goes by folded key and may change the value's kind, here from Integer to a string.
  A.Add(u"K", String(u"two"));
  EXPECT_EQ(A.NumEntries(), 1);
  EXPECT_TRUE(A.Resolve(u"k") == Variant(u"two"));
}

TEST(TAssocArray, RemoveMovesLastEntryIntoTheHole) {
  TAssocArray A(nullptr);
  A.Add(u"a", 1);
  A.Add(u"b", 2);
  A.Add(u"c", 3);
  // Removing entry 1 of [a, b, c] copies the last entry, c, into slot 1 and drops the tail, giving
  // [c, b]; order is not kept.
  EXPECT_TRUE(A.Remove(u"A"));
  EXPECT_EQ(A.NumEntries(), 2);
  EXPECT_EQ(A.Keys(1), u"c");
  EXPECT_EQ(A.Keys(2), u"b");
  EXPECT_TRUE(A.Resolve(u"c") == Variant(3));
  EXPECT_FALSE(A.Remove(u"a"));
  EXPECT_TRUE(A.Remove(u"b"));  // the last one: nothing moves
  EXPECT_EQ(A.Keys(1), u"c");
  // Removal does not shrink storage: capacity stays at the initial 1024.
  EXPECT_EQ(A.Capacity(), 1024);
}

TEST(TAssocArray, OutOfRangeIndices) {
  TAssocArray A(nullptr);
  A.Add(u"a", 1);
  // 0 and -1 lie below the 1-based range, 2 is one past the only entry, and the Integer maximum
  // probes the far end.
  for (const Integer Ix : {0, -1, 2, std::numeric_limits<Integer>::max()}) {
    SCOPED_TRACE(Ix);
    EXPECT_EQ(A.Keys(Ix), u"");
    const Variant V = A.Values(Ix);
    // An out-of-range read gives an empty UnicodeString Variant, not Null, whereas Resolve of a
    // missing key gives Null.
    EXPECT_EQ(V.VarType(), varUString);
    EXPECT_EQ(V.VString(), u"");
    // Setters given a bad index change nothing; the checks after the loop show entry 1 intact.
    A.SetKeys(Ix, u"x");
    A.SetValues(Ix, 9);
  }
  EXPECT_TRUE(A.Resolve(u"absent").IsNull());
  EXPECT_EQ(A.Keys(1), u"a");
  EXPECT_TRUE(A.Values(1) == Variant(1));
}

TEST(TAssocArray, SetKeysIsTakenAsGivenAndMayDuplicate) {
  TAssocArray A(nullptr);
  A.Add(u"a", 1);
  A.Add(u"b", 2);
  A.SetKeys(2, u"A");  // not lower-cased; now both fold to "a"
  EXPECT_EQ(A.Keys(2), u"A");
  // Resolve returns the first entry whose folded key matches, so entry 1 shadows the renamed entry
  // 2, and "b" is no longer found.
  EXPECT_TRUE(A.Resolve(u"a") == Variant(1));
  EXPECT_TRUE(A.Resolve(u"b").IsNull());
  EXPECT_TRUE(A.Remove(u"a"));  // removes entry 1; entry "A" moves to 1
  // After the move, the remaining "A" entry sits at index 1, folds to "a" and is found.
  EXPECT_TRUE(A.Resolve(u"a") == Variant(2));
}

TEST(TAssocArray, GranularityGrowthAndClear) {
  TAssocArray A(nullptr);
  // SetGranularity alone does not resize; the Clear that follows resets capacity to the new
  // granularity, 2.
  A.SetGranularity(2);
  A.Clear();
  EXPECT_EQ(A.Capacity(), 2);
  A.Add(u"a", 1);
  A.Add(u"b", 2);
  EXPECT_EQ(A.Capacity(), 2);
  A.Add(u"c", 3);
  // Two entries fill a capacity of 2; the third Add grows it to 5.
  EXPECT_EQ(A.Capacity(), 5);
  A.Clear();
  EXPECT_EQ(A.NumEntries(), 0);
  // Clear drops all entries and returns capacity to the granularity, not to the grown size.
  EXPECT_EQ(A.Capacity(), 2);
  EXPECT_TRUE(A.Resolve(u"a").IsNull());
  A.SetGranularity(-5);
  // A negative granularity reads back as 0.
  EXPECT_EQ(A.Granularity(), 0);
  A.Clear();
  A.Add(u"x", 1);
  // Even with granularity 0, the first Add after Clear makes room, giving capacity 1.
  EXPECT_EQ(A.Capacity(), 1);
}

TEST(TAssocArray, HugeGranularityAllocatesNothingUpFront) {
  TAssocArray A(nullptr);
  A.SetGranularity(std::numeric_limits<Integer>::max());
  A.Clear();
  // Capacity reports the Integer maximum right after Clear, yet the 3000 Adds below succeed, so
  // that capacity is reported without being reserved at once.
  EXPECT_EQ(A.Capacity(), std::numeric_limits<Integer>::max());
  for (int I = 0; I < 3000; ++I) A.Add(Utf8ToString(std::to_string(I)), I);
  EXPECT_EQ(A.NumEntries(), 3000);
  EXPECT_EQ(A.ResolveAsInt(u"2999"), 2999);
}

// ---------------------------------------------------------------------------------------------
// Typed lookups

TEST(TAssocArray, ResolveAsNumber) {
  struct Row {
    const char* Name;
    Variant Value;
    double Expected;
  };
  // Out-of-range texts clamp to uc_MaxDouble; "1.75e308" lies above it, so the bound sits below
  // that value.
  const double Max = static_cast<double>(uc_MaxDouble);
  // In text, a comma counts as the decimal point, leading blanks and one sign are skipped, and the
  // longest valid prefix is read: "   -7.5 m" gives -7.5 and "1.5e3xyz" gives 1.5 times 10^3 =
  // 1500. Some shapes reject the whole text as 0: a blank after the sign or after E, or a second
  // separator. A dangling E or E sign falls back to the mantissa ("2e-x" gives 2). A point after
  // the exponent ends the number ("1e2.5" gives 100).
  const Row Rows[] = {
      {"comma", String(u"3,25"), 3.25},
      {"trailing letters", String(u"1.5e3xyz"), 1500},
      {"letters", String(u"abc"), 0},
      {"double", 2.5, 2.5},
      {"leading blanks, sign", String(u"   -7.5 m"), -7.5},
      {"ends in point", String(u"12."), 12},
      {"point only", String(u"."), 0},
      {"leading point", String(u".5"), 0.5},
      {"sign ends number", String(u"12+3"), 12},
      {"blank after sign", String(u"- 5"), 0},
      {"dangling E", String(u"2E"), 2},
      {"dangling E sign", String(u"2e-x"), 2},
      {"E blank rejects", String(u"2E 5"), 0},
      {"second separator", String(u"1.5.3"), 0},
      {"second comma", String(u"1,5,3"), 0},
      {"exponent then point", String(u"1e2.5"), 100},
      {"leading E", String(u"E5"), 0},
      {"lone sign", String(u"+"), 0},
      {"empty", String(u""), 0},
      {"huge exponent clamped", String(u"1e99999"), Max},
      {"negative huge clamped", String(u"-1e400"), -Max},
      {"just above the bound", String(u"1.75e308"), Max},
      {"tiny exponent", String(u"1e-99999"), 0},
      {"many leading zeros", String(u"0000000000000000000000000001e-1"), 0.1},
      {"ansi text", Variant::FromAnsiString(u"4,5"), 4.5},
      {"integer", 42, 42},
      {"int64", std::int64_t{1} << 40, 1099511627776.0},
      {"uint32", std::uint32_t{4000000000u}, 4e9},
      {"currency", Variant::FromCurrency(15000), 1.5},
      {"single", 0.25f, 0.25},
      {"boolean", true, 0},
      {"date", Variant::FromDate(36526.5), 0},
      {"null", Variant::Null(), 0},
      {"empty kind", Variant(), 0},
  };
  // Each row's Add replaces the one entry "k", so every row resolves the same key.
  TAssocArray A(nullptr);
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    A.Add(u"k", R.Value);
    // Numeric kinds convert directly, and Currency is in ten-thousandths (15000 gives 1.5).
    // Boolean, Date, Null and the empty kind all give 0.
    EXPECT_EQ(A.ResolveAsNumber(u"k"), R.Expected);
  }
  EXPECT_EQ(A.ResolveAsNumber(u"absent"), 0);
}

TEST(TAssocArray, ResolveAsInt) {
  struct Row {
    const char* Name;
    Variant Value;
    Integer Expected;
  };
  // Text is read as an optional sign plus leading digits, stopping at the first other character
  // ("3.9" gives 3). The result wraps to 32 bits: 4294967297 is 2^32 + 1, giving 1, and 2147483648
  // is 2^31, giving Integer's minimum. Floating, Currency and Boolean values give 0 rather than
  // being rounded, while the integer kinds shown convert as they are.
  const Row Rows[] = {
      {"text", String(u"-42abc"), -42},
      {"blanks and plus", String(u"  +17"), 17},
      {"no digits", String(u"x1"), 0},
      {"wraps in 32 bits", String(u"4294967297"), 1},
      {"wraps negative", String(u"2147483648"), std::numeric_limits<Integer>::min()},
      {"stops at point", String(u"3.9"), 3},
      {"double", 2.5, 0},
      {"single", 7.0f, 0},
      {"currency", Variant::FromCurrency(20000), 0},
      {"boolean", true, 0},
      {"integer", -5, -5},
      {"byte", std::uint8_t{200}, 200},
      {"int64 in range", std::int64_t{-3}, -3},
      {"null", Variant::Null(), 0},
  };
  TAssocArray A(nullptr);
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    A.Add(u"k", R.Value);
    EXPECT_EQ(A.ResolveAsInt(u"k"), R.Expected);
  }
  EXPECT_EQ(A.ResolveAsInt(u"absent"), 0);
  A.Add(u"k", std::int64_t{1} << 40);
  // An Int64 outside the 32-bit range throws EConvertError, unlike over-long text, which wraps.
  EXPECT_THROW(A.ResolveAsInt(u"k"), EConvertError);
}

TEST(TAssocArray, ResolveAsString) {
  TAssocArray A(nullptr);
  A.Add(u"n", Variant::Null());
  A.Add(u"d", 0.1);
  A.Add(u"b", true);
  // Null and missing keys both give an empty string. A double gives its short form "0.1", and a
  // Boolean gives "True".
  EXPECT_EQ(A.ResolveAsString(u"n"), u"");
  EXPECT_EQ(A.ResolveAsString(u"absent"), u"");
  EXPECT_EQ(A.ResolveAsString(u"d"), u"0.1");
  EXPECT_EQ(A.ResolveAsString(u"b"), u"True");
}

// ---------------------------------------------------------------------------------------------
// The index gives the results of a linear search

// The documented behaviour, entry by entry.
struct TReference {
  std::vector<String> Keys;
  std::vector<Variant> Values;
  bool IgnoreCase = true;

  // Folding happens at every comparison, of stored keys too. So keys stored unfolded, through
  // SetKeys or while IgnoreCase was off, match the way they do in the real array.
  String Fold(const String& K) const { return IgnoreCase ? LowerCase(K) : K; }
  int Find(const String& Key) const {
    const String W = Fold(Key);
    // Linear scan in index order; the first match wins, which is how duplicate keys resolve.
    for (std::size_t I = 0; I < Keys.size(); ++I) {
      if (Fold(Keys[I]) == W) return static_cast<int>(I);
    }
    return -1;
  }
  void Add(const String& Key, const Variant& V) {
    // The stored key is folded only if IgnoreCase is on at the time of the Add.
    const String K = IgnoreCase ? LowerCase(Key) : Key;
    const int I = Find(K);
    // An existing key keeps its stored spelling and only gets the new value.
    if (I >= 0) {
      Values[static_cast<std::size_t>(I)] = V;
      return;
    }
    Keys.push_back(K);
    Values.push_back(V);
  }
  bool Remove(const String& Key) {
    const int I = Find(Key);
    if (I < 0) return false;
    Keys[static_cast<std::size_t>(I)] = Keys.back();
    Values[static_cast<std::size_t>(I)] = Values.back();
    Keys.pop_back();
    Values.pop_back();
    return true;
  }
  Variant Resolve(const String& Key) const {
    const int I = Find(Key);
    return I < 0 ? Variant::Null() : Values[static_cast<std::size_t>(I)];
  }
};

TEST(TAssocArray, IndexAgreesWithLinearSearch) {
  // Few distinct keys in mixed case, so that replacements, duplicates and case clashes are common.
  const std::vector<String> Pool = {u"a", u"A", u"b", u"B", u"ab", u"Ab",     u"aB",    u"AB",
                                    u"c", u"",  u"x", u"X", u"xy", u"\u00C4", u"\u00E4"};
  // A fixed seed replays the same 20 rounds on every run, so a failing Step can be reproduced.
  std::uint64_t State = 12345;
  auto Next = [&State](std::uint64_t N) {
    State = State * 6364136223846793005ull + 1442695040888963407ull;
    return (State >> 33) % N;
  };
  for (int Round = 0; Round < 20; ++Round) {
    SCOPED_TRACE(Round);
    TAssocArray A(nullptr);
    // Granularities 0 to 3 force frequent growth over 2000 steps.
    A.SetGranularity(static_cast<Integer>(Next(4)));
    TReference R;
    for (int Step = 0; Step < 2000; ++Step) {
      const String& K = Pool[Next(Pool.size())];
      // Below 40 adds, below 60 removes, below 75 renames a random entry, below 80 toggles
      // IgnoreCase, exactly 80 clears, and the rest only look up.
      const auto Op = Next(100);
      if (Op < 40) {
        const Variant V = static_cast<Integer>(Step);
        A.Add(K, V);
        R.Add(K, V);
      } else if (Op < 60) {
        ASSERT_EQ(A.Remove(K), R.Remove(K)) << Step;
      } else if (Op < 75) {
        if (!R.Keys.empty()) {
          // Next gives 0 to size-1; the +1 converts it to TAssocArray's 1-based index.
          const auto Ix = static_cast<Integer>(Next(R.Keys.size())) + 1;
          A.SetKeys(Ix, K);
          // SetKeys takes the key as given, so the reference stores it unfolded too.
          R.Keys[static_cast<std::size_t>(Ix - 1)] = K;
        }
      } else if (Op < 80) {
        const bool IC = Next(2) == 0;
        A.SetIgnoreCase(IC);
        R.IgnoreCase = IC;
      } else if (Op < 81) {
        A.Clear();
        R.Keys.clear();
        R.Values.clear();
      }
      // After every step, the step's key must resolve alike in both.
      ASSERT_TRUE(A.Resolve(K) == R.Resolve(K)) << Step;
    }
    // The final check covers the count, every pool key and each entry by index, so the
    // hole-filling order must match as well.
    ASSERT_EQ(A.NumEntries(), static_cast<Integer>(R.Keys.size()));
    for (const String& K : Pool) ASSERT_TRUE(A.Resolve(K) == R.Resolve(K));
    for (std::size_t I = 0; I < R.Keys.size(); ++I) {
      ASSERT_EQ(A.Keys(static_cast<Integer>(I) + 1), R.Keys[I]);
      ASSERT_TRUE(A.Values(static_cast<Integer>(I) + 1) == R.Values[I]);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// XML

TEST(TAssocArray, WritesTheDocumentedFormat) {
  TAssocArray A(nullptr);
  // Stored as "alpha" because IgnoreCase is on by default; the output shows the stored spelling.
  A.Add(u"Alpha", 42);
  A.Add(u"t", String(u"a<b>&\"c\"\r\n\u20AC\U0001F600"));
  A.Add(u"pi", 2.5);
  TMemoryStream S;
  // With true the output starts with the XML declaration and comment, and the id argument "set 1"
  // becomes the id attribute.
  A.WriteToXMLStream(S, true, u"set 1");
  // Lines end in CR LF and children are indented two blanks. In attribute values, <, >, & and "
  // become named entities, while CR, LF and the non-ASCII characters become decimal references.
  // U+1F600 is written as the single reference 128512, not as two surrogate halves. A Double
  // carries both its decimal text and, in bits, its 64-bit pattern in hex.
  EXPECT_EQ(StreamText(S),
            u"<?xml version=\"1.0\"?>\r\n"
            u"\r\n"
            u"<!-- TAssocArray / VYN Component Suite -->\r\n"
            u"<assocarray sig=\"VYNCSuite\" vers=\"1.0\" id=\"set 1\">\r\n"
            u"  <numentries val=\"3\" />\r\n"
            u"  <assoc key=\"alpha\" type=\"Integer\" val=\"42\" />\r\n"
            u"  <assoc key=\"t\" type=\"UnicodeString\" "
            u"val=\"a&lt;b&gt;&amp;&quot;c&quot;&#13;&#10;&#8364;&#128512;\" />\r\n"
            u"  <assoc key=\"pi\" type=\"Double\" val=\"2.5\" bits=\"4004000000000000\" />\r\n"
            u"</assocarray>\r\n");
}

TEST(TAssocArray, EveryKindRoundTripsExactly) {
  TAssocArray A(nullptr);
  // Exact-case keys, so the mixed-case keys and the two "Dup" entries stay as written.
  A.SetIgnoreCase(false);
  const double NaNPayload = std::bit_cast<double>(std::uint64_t{0x7FF8000000012345});
  // Covers the extremes of each integer width and float edge values. The NaN with a payload, -0.0
  // and the denormal need their exact bits back. Also Currency extremes, a Date, both Booleans,
  // and strings holding entity-like text, control characters and lone surrogates.
  const std::vector<Variant> Values = {
      Variant(),
      Variant::Null(),
      std::int16_t{-32768},
      std::numeric_limits<std::int32_t>::min(),
      std::int8_t{-128},
      std::uint8_t{255},
      std::uint16_t{65535},
      std::numeric_limits<std::uint32_t>::max(),
      std::numeric_limits<std::int64_t>::min(),
      std::numeric_limits<std::uint64_t>::max(),
      0.1f,
      std::numeric_limits<float>::denorm_min(),
      0.1,
      -0.0,
      NaNPayload,
      std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::max(),
      Variant::FromCurrency(std::numeric_limits<Int64>::min()),
      Variant::FromCurrency(std::numeric_limits<Int64>::max()),
      Variant::FromCurrency(-1),
      Variant::FromDate(36526.75),
      true,
      false,
      String(u""),
      String(u" lead and trail "),
      String(u"&amp; is not decoded twice; &#65; neither"),
      String{u'\t', u'\0', 0x7F, 0xFF, 0xD800, u' ', 0xDC00, 0xFFFF, 0xDBFF},
      Variant::FromAnsiString(u"ansi \u00E9"),
  };
  for (std::size_t I = 0; I < Values.size(); ++I) {
    // Each key carries markup and CR LF, and its index keeps it distinct.
    A.Add(u"K" + Utf8ToString(std::to_string(I)) + u" <\"&>\r\n", Values[I]);
  }
  A.Add(u"", 1);
  A.Add(u"Dup", 1);
  A.Add(u"dup2", 2);
  // Renames the last entry, "dup2", to "Dup"; SetKeys does not check for an existing key.
  A.SetKeys(A.NumEntries(), u"Dup");  // two equal keys
  TMemoryStream S;
  A.WriteToXMLStream(S, false, u"");
  S.SetPosition(0);
  TAssocArray B(nullptr);
  // The prior entry shows that a successful read replaces the contents rather than merging
  // (checked below).
  B.Add(u"old", 1);
  ASSERT_TRUE(B.ReadFromXMLStream(S, u""));
  ExpectSameEntries(A, B);
  EXPECT_EQ(S.Position(), S.Size() - 2);  // just after the closing tag, before its CR LF
  EXPECT_TRUE(B.Resolve(u"old").IsNull());
  // The equal keys stay two entries; the first wins.
  B.SetIgnoreCase(false);
  EXPECT_TRUE(B.Resolve(u"Dup") == Variant(1));
}

TEST(TAssocArray, ReadPicksTheElementById) {
  TMemoryStream S;
  TAssocArray A(nullptr);
  A.Add(u"n", 1);
  // The first element gets the prolog and id "first". The second is appended with n = 2 and takes
  // its id from DataID, "Second", because the id argument is empty.
  A.WriteToXMLStream(S, true, u"first");
  A.Add(u"n", 2);
  A.SetDataID(u"Second");
  A.WriteToXMLStream(S, false, u"");
  struct Row {
    const char* Name;
    String Wanted;
    bool Found;
    Integer Value;
    String Id;
  };
  // The wanted id is matched ignoring case and outer blanks, and an empty one takes the first
  // element. DataID is set to the id as written in the stream, so "Second" keeps its capital. An
  // unknown id reads nothing and leaves DataID empty.
  const Row Rows[] = {
      {"empty takes the first", u"", true, 1, u"first"},
      {"by id", u"second", true, 2, u"Second"},
      {"case and blanks ignored", u" FIRST ", true, 1, u"first"},
      {"unknown id", u"third", false, 0, u""},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    // Each row rewinds because a read advances the stream.
    S.SetPosition(0);
    TAssocArray B(nullptr);
    EXPECT_EQ(B.ReadFromXMLStream(S, R.Wanted), R.Found);
    EXPECT_EQ(B.ResolveAsInt(u"n"), R.Value);
    EXPECT_EQ(B.DataID(), R.Id);
  }
  // The DataID property plays no part in reading; writing uses it when the argument is empty.
  S.SetPosition(0);
  TAssocArray C(nullptr);
  C.SetDataID(u"second");
  // C's DataID "second" is ignored: the empty argument takes the first element, and DataID is
  // overwritten with "first".
  ASSERT_TRUE(C.ReadFromXMLStream(S, u""));
  EXPECT_EQ(C.ResolveAsInt(u"n"), 1);
  EXPECT_EQ(C.DataID(), u"first");
  // Two reads in a row take the two elements.
  S.SetPosition(0);
  TAssocArray D(nullptr);
  ASSERT_TRUE(D.ReadFromXMLStream(S, u""));
  // The second read starts after the first element's closing tag and so takes the second element;
  // a third read finds none.
  ASSERT_TRUE(D.ReadFromXMLStream(S, u""));
  EXPECT_EQ(D.ResolveAsInt(u"n"), 2);
  EXPECT_FALSE(D.ReadFromXMLStream(S, u""));
}

TEST(TAssocArray, ReaderAcceptsOtherLayoutsAndSkipsUnknownTags) {
  TMemoryStream S;
  // Covers an element nested in other markup and upper-case tag names. Also attributes in any
  // order, a lower-case signature, an unknown child element, a lower-case type name and a newline
  // between children.
  Fill(S,
       "<root><note>x</note><ASSOCARRAY id=\"q\" vers=\"1.0\" sig=\"vyncsuite\">"
       "<extra a=\"1\"/><NumEntries val=\"2\"/>"
       "<assoc type=\"integer\" key=\"a\" val=\"5\"/>\n<assoc key=\"b\" type=\"Double\" "
       "val=\"1.5\"/>"
       "</assocarray></root>");
  TAssocArray A(nullptr);
  ASSERT_TRUE(A.ReadFromXMLStream(S, u""));
  EXPECT_EQ(A.NumEntries(), 2);
  EXPECT_TRUE(A.Resolve(u"a") == Variant(5));
  EXPECT_TRUE(A.Resolve(u"b") == Variant(1.5));  // no bits: the decimal text
}

TEST(TAssocArray, BrokenOrForeignStreamsGiveFalseAndChangeNothing) {
  // A valid opening tag with an empty id; the rows below put broken bodies after it.
  const std::string Head = "<assocarray sig=\"VYNCSuite\" vers=\"1.0\" id=\"\">";
  struct Row {
    const char* Name;
    std::string Bytes;
  };
  // The count must be present, given once, in range and equal to the number of assoc elements.
  // Each value text must fit its type exactly, so Byte 256, a blank before an Integer, short bits
  // and "yes" for a Boolean all fail. Currency holds ten-thousandths, so "1.00001", with five
  // decimals, cannot be stored.
  const Row Rows[] = {
      {"empty", ""},
      {"binary", std::string("\0\xFF<\x01>\x80", 6)},
      {"other xml", "<?xml version=\"1.0\"?><strarray><cell>1</cell></strarray>"},
      {"wrong signature",
       "<assocarray sig=\"X\" vers=\"1.0\"><numentries val=\"0\"/></assocarray>"},
      {"other version",
       "<assocarray sig=\"VYNCSuite\" vers=\"2.0\"><numentries val=\"0\"/>"
       "</assocarray>"},
      {"no count", Head + "<assoc key=\"a\" type=\"Integer\" val=\"1\"/></assocarray>"},
      {"count too high", Head + "<numentries val=\"2\"/><assoc key=\"a\" type=\"Integer\" "
                                "val=\"1\"/></assocarray>"},
      {"huge count", Head + "<numentries val=\"99999999999\"/></assocarray>"},
      {"negative count", Head + "<numentries val=\"-1\"/></assocarray>"},
      {"two counts", Head + "<numentries val=\"0\"/><numentries val=\"0\"/></assocarray>"},
      {"unknown kind", Head + "<numentries val=\"1\"/><assoc key=\"a\" type=\"Object\" "
                              "val=\"1\"/></assocarray>"},
      {"integer out of range", Head + "<numentries val=\"1\"/><assoc key=\"a\" type=\"Byte\" "
                                      "val=\"256\"/></assocarray>"},
      {"integer with blank", Head + "<numentries val=\"1\"/><assoc key=\"a\" type=\"Integer\" "
                                    "val=\" 1\"/></assocarray>"},
      {"bad bits", Head + "<numentries val=\"1\"/><assoc key=\"a\" type=\"Double\" val=\"1\" "
                          "bits=\"3FF\"/></assocarray>"},
      {"bad boolean", Head + "<numentries val=\"1\"/><assoc key=\"a\" type=\"Boolean\" "
                             "val=\"yes\"/></assocarray>"},
      {"currency decimals", Head + "<numentries val=\"1\"/><assoc key=\"a\" type=\"Currency\" "
                                   "val=\"1.00001\"/></assocarray>"},
      {"truncated", Head + "<numentries val=\"2\"/><assoc key=\"a\" type=\"Integer\" val=\"1\"/>"
                           "<assoc key=\"b\" type=\"Inte"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TMemoryStream S;
    Fill(S, R.Bytes);
    TAssocArray A(nullptr);
    // A failed read must leave this entry and the count as they were.
    A.Add(u"keep", 7);
    A.SetDataID(u"");
    EXPECT_FALSE(A.ReadFromXMLStream(S, u""));
    EXPECT_EQ(A.NumEntries(), 1);
    EXPECT_TRUE(A.Resolve(u"keep") == Variant(7));
  }
}

TEST(TAssocArray, TruncatedButCompleteElementIsRead) {
  // The closing tag is missing, but the count matches the entries that are there.
  TMemoryStream S;
  Fill(S,
       "<assocarray sig=\"VYNCSuite\" vers=\"1.0\"><numentries val=\"1\"/>"
       "<assoc key=\"a\" type=\"Currency\" val=\"-12.5\"/>");
  TAssocArray A(nullptr);
  // Accepted without the closing tag because the count of 1 matches the one assoc element read.
  ASSERT_TRUE(A.ReadFromXMLStream(S, u""));
  // Currency -12.5 is -12.5 times 10000 = -125000 ten-thousandths.
  EXPECT_TRUE(A.Resolve(u"a") == Variant::FromCurrency(-125000));
}

TEST(TAssocArray, AwkwardTextsComeBackExactlyAsKeyValueAndId) {
  const String High(1, char16_t(0xD800)), Low(1, char16_t(0xDC00));
  const struct {
    const char* Name;
    String Text;
  } Rows[] = {
      {"CR", u"a\rb"},
      {"LF", u"a\nb"},
      {"CR LF", u"a\r\nb\r\n"},
      {"tabs", u"\ta\tb\t"},
      {"blanks at the ends", u"  a b  "},
      {"markup", u"<a href=\"x\">&amp;</a> val=\"y\" key='z'"},
      {"non-ASCII", u"\u00e9\u20ac\uffff\U0001F600"},
      {"lone high surrogate", u"a" + High},
      {"lone low surrogate", Low + u"a"},
      {"reversed pair", Low + High},
      {"empty", u""},
  };
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    TAssocArray A(nullptr);
    // Case-sensitive, so the key must come back with its exact spelling.
    A.SetIgnoreCase(false);
    A.Add(Row.Text, Row.Text);
    A.Add(u"second", Row.Text);
    // Since WriteToXMLStream gets an empty id argument, the element's id comes from this DataID.
    A.SetDataID(Row.Text);
    TMemoryStream S;
    A.WriteToXMLStream(S, true, u"");
    S.SetPosition(0);
    TAssocArray B(nullptr);
    // The wanted id is the same text. "Blanks at the ends" still matches because outer blanks are
    // ignored, and the empty text takes the first element.
    ASSERT_TRUE(B.ReadFromXMLStream(S, Row.Text));
    ExpectSameEntries(A, B);
    // DataID comes back with its blanks, so the read keeps the id as written, untrimmed.
    EXPECT_EQ(B.DataID(), Row.Text);
  }
}

TEST(TAssocArray, HugeGranularityReadsWhatItWrote) {
  // The capacity a read sets follows Granularity without taking its memory up front.
  TAssocArray A(nullptr);
  for (int I = 0; I < 3; ++I) A.Add(Utf8ToString(std::to_string(I)), I);
  TMemoryStream S;
  A.WriteToXMLStream(S, false, u"g");
  S.SetPosition(0);
  TAssocArray B(nullptr);
  // Set before the read; the read sets capacity from it as Clear does.
  B.SetGranularity(std::numeric_limits<Integer>::max());
  ASSERT_TRUE(B.ReadFromXMLStream(S, u"g"));
  ExpectSameEntries(A, B);
  EXPECT_EQ(B.Capacity(), std::numeric_limits<Integer>::max());
  // An Add beyond the three read entries still works under the reported maximum capacity.
  B.Add(u"3", 3);
  EXPECT_EQ(B.ResolveAsInt(u"3"), 3);
}

TEST(TAssocArray, UnknownReferencesStayLiteral) {
  TMemoryStream S;
  Fill(S,
       "<assocarray sig=\"VYNCSuite\" vers=\"1.0\"><numentries val=\"1\"/>"
       "<assoc key=\"&bogus;&#x41;&#65&#1114112;&apos;\" type=\"UnicodeString\" val=\"\"/>"
       "</assocarray>");
  TAssocArray A(nullptr);
  A.SetIgnoreCase(false);
  ASSERT_TRUE(A.ReadFromXMLStream(S, u""));
  // Only well-formed references decode: the hex &#x41; and &apos; are replaced. The unknown
  // &bogus;, &#65 without its semicolon and &#1114112; (one past U+10FFFF) stay literal.
  EXPECT_EQ(A.Keys(1), u"&bogus;A&#65&#1114112;'");
}

TEST(TAssocArray, AddXMLAttributes) {
  struct Row {
    const char* Name;
    String Text;
    Integer Count;
    std::vector<std::pair<String, String>> Entries;
  };
  // Pairs are name=value separated by blanks; values may be quoted or bare, and blanks may
  // surround =. Names fold ("B" is stored as "b"). The return counts pairs read, so "a=1 A=2"
  // returns 2 with one entry. Parsing stops at the first malformed pair but keeps earlier ones. A
  // name with no value runs on into the next name, giving the key "flag b". Values are not
  // unescaped.
  const Row Rows[] = {
      {"plain", u"a=1 B=\"x y\" c = z", 3, {{u"a", u"1"}, {u"b", u"x y"}, {u"c", u"z"}}},
      {"repeated name replaces", u"a=1 A=2", 2, {{u"a", u"2"}}},
      {"stops at malformed", u"a=1 b==2 c=3", 1, {{u"a", u"1"}}},
      {"name without value swallows", u"flag b=\"2\"", 1, {{u"flag b", u"2"}}},
      {"nothing unescaped", u"t=\"&lt;\"", 1, {{u"t", u"&lt;"}}},
      {"empty text", u"", 0, {}},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TAssocArray A(nullptr);
    EXPECT_EQ(A.AddXMLAttributes(R.Text), R.Count);
    // Entries must appear in the order their pairs were first added.
    ASSERT_EQ(A.NumEntries(), static_cast<Integer>(R.Entries.size()));
    for (std::size_t I = 0; I < R.Entries.size(); ++I) {
      EXPECT_EQ(A.Keys(static_cast<Integer>(I) + 1), R.Entries[I].first);
      EXPECT_TRUE(A.Values(static_cast<Integer>(I) + 1) == Variant(R.Entries[I].second));
    }
  }
}

}  // namespace
}  // namespace vyn
