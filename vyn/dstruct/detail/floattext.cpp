#include "vyn/dstruct/detail/floattext.h"

namespace vyn::detail {

bool WalkFloatText(std::u16string_view Text, bool Lenient, std::string* Number) {
  enum TState { Start, AfterSign, Int, AfterPoint, Fraction, Exp, ExpSign, ExpDigits };
  enum TClass { Blank, Sign, Digit, Point, ExpChar, Other };
  enum TMove : signed char { Rej = -1, Acc = -2 };
  // Rows by state, columns by character class (the end counts as Other).
  static constexpr signed char kMoves[8][6] = {
      /* Start      */ {Start, AfterSign, Int, AfterPoint, Rej, Rej},
      /* AfterSign  */ {Rej, Rej, Int, AfterPoint, Rej, Rej},
      /* Int        */ {Acc, Acc, Int, AfterPoint, Exp, Acc},
      /* AfterPoint */ {Acc, Acc, Fraction, Rej, Exp, Acc},
      /* Fraction   */ {Acc, Acc, Fraction, Rej, Exp, Acc},
      /* Exp        */ {Rej, ExpSign, ExpDigits, Rej, Rej, Acc},
      /* ExpSign    */ {Rej, Rej, ExpDigits, Rej, Rej, Acc},
      /* ExpDigits  */ {Acc, Acc, ExpDigits, Acc, Acc, Acc},
  };
  constexpr long kMaxExponent = 4200;
  if (Text.empty()) return false;
  signed char State = Start;
  long Exponent = 0;
  for (std::size_t I = 0; I <= Text.size(); ++I) {
    TClass Class = Other;
    const char16_t C = I < Text.size() ? Text[I] : u'\0';
    if (I < Text.size()) {
      if (C == u' ') {
        Class = Blank;
      } else if (C == u'+' || C == u'-') {
        Class = Sign;
      } else if (C >= u'0' && C <= u'9') {
        Class = Digit;
      } else if (C == u'.' || (Lenient && C == u',')) {
        Class = Point;
      } else if (C == u'e' || C == u'E') {
        Class = ExpChar;
      }
    }
    const signed char Next = kMoves[State][Class];
    if (Next == Acc) return true;
    if (Next == Rej) return false;
    State = Next;
    if (Class == Blank) continue;  // only blanks before the number get here
    if (State == ExpDigits && Class == Digit) {
      if (Exponent > kMaxExponent) continue;  // lenient: further digits are dropped
      Exponent = Exponent * 10 + (C - u'0');
      if (Exponent > kMaxExponent && !Lenient) return false;
    }
    if (Number)
      Number->push_back(Class == Point ? '.' : Class == ExpChar ? 'E' : static_cast<char>(C));
  }
  return false;  // not reached: the end always accepts or rejects
}

}  // namespace vyn::detail
