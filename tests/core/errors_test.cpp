// The EVYNError family, component messages, GuardAllocation and TChangeNotifier, against the
// class tree, message texts and handler behaviour their headers document.
#include "vyn/core/errors.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "vyn/core/changenotify.h"

namespace vyn {
namespace {

template <typename E>
void ExpectCaughtAsFamily() {
  try {
    throw E(u"boom");
  } catch (const EVYNError& Caught) {
    EXPECT_EQ(Caught.Message(), u"boom");
    EXPECT_NE(dynamic_cast<const E*>(&Caught), nullptr);
    return;
  }
  ADD_FAILURE() << "not caught as EVYNError";
}

TEST(EVYNError, OneHandlerCatchesEveryClassOfTheFamily) {
  ExpectCaughtAsFamily<EVYNError>();
  ExpectCaughtAsFamily<EVYNColArrayError>();
  ExpectCaughtAsFamily<EVYNStringlError>();
  ExpectCaughtAsFamily<EVYNDStructError>();
  ExpectCaughtAsFamily<EVYNCpuIdError>();
  ExpectCaughtAsFamily<EVYNFileSysError>();
  ExpectCaughtAsFamily<EVYNHtmlSupportError>();
  // ... and the family is part of the platform's exceptions.
  EXPECT_THROW(throw EVYNDStructError(u"x"), Exception);
}

TEST(ComponentMessage, QuotesTheNameEvenWhenEmpty) {
  TComponent Unnamed(nullptr);
  EXPECT_EQ(ComponentMessage(Unnamed, u"not enough memory on heap"),
            u"Component \"\": not enough memory on heap");
  TComponent Named(nullptr);
  Named.SetName(u"Matrix1");
  try {
    RaiseComponentError<EVYNDStructError>(Named, u"feature is not an integer");
    FAIL() << "no exception";
  } catch (const EVYNDStructError& E) {
    EXPECT_STREQ(E.what(), "Component \"Matrix1\": feature is not an integer");
  }
}

TEST(GuardAllocation, TurnsMemoryShortageIntoTheUnitsError) {
  TComponent Palette(nullptr);
  Palette.SetName(u"Pal");
  EXPECT_EQ(GuardAllocation<EVYNColArrayError>(Palette, u"x", [] { return 7; }), 7);
  try {
    GuardAllocation<EVYNColArrayError>(Palette, u"not enough memory on heap",
                                       []() -> int { throw std::bad_alloc(); });
    FAIL() << "no exception";
  } catch (const EVYNColArrayError& E) {
    EXPECT_EQ(E.Message(), u"Component \"Pal\": not enough memory on heap");
  }
}

TEST(GuardAllocation, WithoutAComponentRaisesThePlainMessage) {
  EXPECT_EQ(GuardAllocation<EVYNDStructError>(u"x", [] { return 7; }), 7);
  try {
    GuardAllocation<EVYNDStructError>(u"Class TStringArray: out of memory",
                                      []() -> int { throw std::bad_alloc(); });
    FAIL() << "no exception";
  } catch (const EVYNDStructError& E) {
    EXPECT_EQ(E.Message(), u"Class TStringArray: out of memory");
  }
}

// A request beyond what a container can hold is a memory shortage too; other errors pass.
TEST(GuardAllocation, TakesLengthErrorsAndLetsOtherErrorsPass) {
  TComponent Owner(nullptr);
  std::vector<char> Huge;
  EXPECT_THROW(
      GuardAllocation<EVYNDStructError>(Owner, u"x", [&] { Huge.reserve(Huge.max_size() + 1); }),
      EVYNDStructError);
  EXPECT_THROW(GuardAllocation<EVYNDStructError>(u"x", [&] { Huge.reserve(Huge.max_size() + 1); }),
               EVYNDStructError);
  EXPECT_THROW(
      GuardAllocation<EVYNDStructError>(u"x", []() -> int { throw std::out_of_range("o"); }),
      std::out_of_range);
}

class TSetting : public TChangeNotifier<TPersistent> {
 public:
  void SetValue(int V) {
    FValue = V;
    Changed();
  }

 private:
  int FValue = 0;
};

TEST(TChangeNotifier, ChangedCallsOnChangeWithTheObjectAsSender) {
  TSetting S;
  S.SetValue(1);  // no handler: nothing happens
  TObject* Seen = nullptr;
  int Calls = 0;
  S.SetOnChange([&](TObject* Sender) {
    Seen = Sender;
    ++Calls;
  });
  S.SetValue(2);
  EXPECT_EQ(Calls, 1);
  EXPECT_EQ(Seen, &S);
  S.SetOnChange(nullptr);
  S.SetValue(3);
  EXPECT_EQ(Calls, 1);
}

// A handler that replaces itself runs to its end on what it captured (under ASan, a handler freed
// while it runs is a use after free).
TEST(TChangeNotifier, HandlerThatReplacesItselfRunsToItsEnd) {
  TSetting S;
  std::vector<std::string> Log;
  const std::string Name(100, 'x');  // too large for the function's inline storage
  S.SetOnChange([&S, &Log, Name](TObject*) {
    S.SetOnChange([&Log](TObject*) { Log.push_back("second"); });
    Log.push_back(Name.substr(0, 5));  // reads the captures after the replacement
  });
  S.SetValue(1);
  S.SetValue(2);
  EXPECT_EQ(Log, (std::vector<std::string>{"xxxxx", "second"}));
}

}  // namespace
}  // namespace vyn
