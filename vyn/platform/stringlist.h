// TStringList: an indexed list of strings that can keep itself sorted.
//
//   TStringList L;
//   L.Add(u"beta");
//   L.Add(u"Alpha");
//   L.IndexOf(u"ALPHA");       // 1 (case is ignored by default)
//   L.SetSorted(true);         // u"Alpha", u"beta"
//   for (const String& S : L) { ... }
//   String T = L.Text();       // u"Alpha\r\nbeta\r\n"
//
// Indices are 0-based (0..Count()-1). An index out of range raises EStringListError
// "List index out of bounds (<index>)".
//
// Comparison: with CaseSensitive() false (the default) two strings are equal when they are equal
// after folding the ASCII letters A..Z to a..z; no other character is folded. With CaseSensitive()
// true they must be equal code unit for code unit. Sorting orders by the (folded) UTF-16 code
// units, so with case ignored "_x" sorts before "alpha" and "Zeta".
//
// A sorted list keeps its order on Add and AddStrings; Insert and SetStrings, which would break
// the order, raise EStringListError "Operation not allowed on sorted list". Duplicates() decides
// what Add does with a string that compares equal to one already in a sorted list (an unsorted
// list accepts every string):
//   dupIgnore  the list is unchanged; Add returns the index of the string already there,
//   dupAccept  the new string goes after the equal ones,
//   dupError   EStringListError "String list does not allow duplicates" is raised.
// Operations that add several strings (SetText, AddStrings) either add all of them or, when one
// is refused, raise and leave the list unchanged.
#pragma once

#include <vector>

#include "vyn/platform/classes.h"
#include "vyn/platform/exceptions.h"
#include "vyn/platform/export.h"
#include "vyn/platform/types.h"

namespace vyn {

class VYN_API EStringListError : public Exception {
 public:
  using Exception::Exception;
};

enum TDuplicates : Byte { dupIgnore, dupAccept, dupError };

class VYN_API TStringList : public TPersistent {
 public:
  using const_iterator = std::vector<String>::const_iterator;

  TStringList() = default;

  Integer Count() const { return static_cast<Integer>(FStrings.size()); }
  // The string at Index.
  const String& Strings(Integer Index) const;
  // Replaces the string at Index; raises on a sorted list.
  void SetStrings(Integer Index, const String& S);

  // Adds S at the end, or at its place in a sorted list (see Duplicates), and returns its index.
  Integer Add(const String& S);
  // Inserts S before Index (0..Count(); Count() appends); raises on a sorted list.
  void Insert(Integer Index, const String& S);
  // Removes the string at Index.
  void Delete(Integer Index);
  void Clear();

  // The index of the first string equal to S under the list's comparison, or -1. A sorted list
  // is searched by bisection.
  Integer IndexOf(const String& S) const;

  bool CaseSensitive() const { return FCaseSensitive; }
  // Changes the comparison; a sorted list is sorted again under the new one.
  void SetCaseSensitive(bool Value);
  bool Sorted() const { return FSorted; }
  // Turning sorting on sorts the list; turning it off keeps the current order.
  void SetSorted(bool Value);
  TDuplicates Duplicates() const { return FDuplicates; }
  // Takes effect for later additions; duplicates already in the list stay.
  void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
  // Sorts the strings under the list's comparison; equal strings keep their relative order.
  // Duplicates are kept whatever Duplicates() says.
  void Sort();

  // Every string followed by CR LF; "" for an empty list.
  String Text() const;
  // Replaces the strings by the lines of Value, each ended by CR LF, LF or CR; a line break at
  // the very end does not start another line ("a\r\nb\r\n" and "a\r\nb" both give two strings,
  // "" gives none, "\r\n" one empty string). A sorted list adds the lines by Add.
  void SetText(const String& Value);
  // Adds the strings of Source in order, by Add (Source may be this list).
  void AddStrings(const TStringList& Source);

  // From another TStringList: copies its strings and its Sorted, Duplicates and CaseSensitive
  // settings. Other sources: the base behaviour.
  void Assign(const TPersistent* Source) override;

  const_iterator begin() const { return FStrings.begin(); }
  const_iterator end() const { return FStrings.end(); }

 private:
  int Compare(const String& A, const String& B) const;
  // Bisection over sorted Strings: the first index whose string is not less than S (Upper
  // false) or the first whose string is greater than S (Upper true).
  std::size_t Bound(const std::vector<String>& Strings, const String& S, bool Upper) const;
  // Add on a working copy of the strings, so that a refused string leaves the list unchanged.
  Integer AddTo(std::vector<String>& Strings, const String& S) const;
  void CheckIndex(Integer Index, Integer Limit) const;
  void CheckUnsorted() const;

  std::vector<String> FStrings;
  bool FSorted = false;
  bool FCaseSensitive = false;
  TDuplicates FDuplicates = dupIgnore;
};

}  // namespace vyn
