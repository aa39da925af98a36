// The containers of the data-structure unit with their files: TStringArray as vyn.StringArray,
// TFeatureMatrix as vyn.FeatureMatrix, TAssocArray as vyn.AssocArray.
//
// Python indexes count from 0 (negative ones from the end) and raise IndexError outside; the
// library's 1-based rows, objects and features are index + 1. Values are Python types: str,
// int, float, bool and None.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "vyn/dstruct/assocarray.h"
#include "vyn/dstruct/featmatrix.h"
#include "vyn/dstruct/strarray.h"
#include "vyn/platform/stream.h"
#include "vyn/platform/strings.h"
#include "vyn/platform/textfile.h"
#include "vyn/platform/variant.h"

#include "python/vyn_python.h"

namespace vyn::python {
namespace {

// An index pair (row, column) or (object, feature) given as a tuple.
std::pair<py::handle, py::handle> IndexPair(const py::tuple& Key) {
  // Only the length of the key is checked here. Both elements stay unconverted handles until Row,
  // Column, Object or Feature resolves them against the table's size. A 3-tuple raises TypeError.
  if (Key.size() != 2) throw py::type_error("an index pair (row, column) is needed");
  return {Key[0], Key[1]};
}

// ---------------------------------------------------------------------------------------------
// StringArray: rows of cells, columns 0..ncols (column 0 exists beside the ncols columns).

// A column index 0..ncols (negative from the end).
Integer Column(const TStringArray& T, py::handle Ix) {
  // Column 0 sits beside columns 1..ncols, so the index range has ncols + 1 places. OneBasedIndex
  // gives 1..ncols+1, and subtracting 1 yields 0..ncols. With ncols = 3, index 0 is column 0 and
  // -1 is column 3.
  return OneBasedIndex(Ix, T.NrOfColumns() + 1, "column") - 1;
}
Integer Row(const TStringArray& T, py::handle Ix) {
  // Rows stay 1-based because every library call here takes the 1-based row: Python row 0 is
  // library row 1.
  return OneBasedIndex(Ix, T.NrOfRows(), "row");
}

py::tuple RowOf(const TStringArray& T, Integer R) {
  // One cell per column from column 0 to ncols, so a table with ncols = 2 yields 3-tuples whose
  // first item is column 0.
  py::tuple Cells(static_cast<std::size_t>(T.NrOfColumns()) + 1);
  for (Integer C = 0; C <= T.NrOfColumns(); ++C) {
    Cells[static_cast<std::size_t>(C)] = FromString(T.GetString(C, R));
  }
  return Cells;
}

// A callable(str) -> str as the sort's key hook.
struct SortKeyHandler {
  // The Python callable is held by reference. It is called with each text the sort compares, and
  // its result is written to Out in place of that text.
  py::object Callable;
  void operator()(TObject*, const String& In, String& Out) const {
    const py::object Key = Callable(FromString(In));
    // Any result other than str raises TypeError. The exception leaves the sort and reaches
    // Python.
    if (!py::isinstance<py::str>(Key)) throw py::type_error("a sort key must be a str");
    Out = ToString(Key);
  }
};

// A callable(percent) as the sort's progress handler.
struct PercentHandler {
  py::object Callable;
  // The percent value is passed as an int, and whatever the callable returns is ignored.
  void operator()(TObject*, Integer Percent) const { Callable(Percent); }
};

// col and col2 go to the library as given, without the Python index conversion, so they are the
// library's column numbers.
void Sort(TStringArray& T, Integer Col, Integer ColSec, bool Ascending, py::object Key,
          py::object Progress) {
  // The hooks serve this sort only; the ones set before come back whatever happens.
  struct Restore {
    TStringArray& T;
    TBeforeSortExchgEvent Key;
    TOnPercentDoneEvent Progress;
    // The destructor runs on a normal return and during unwinding when key or progress raises, so
    // the hooks saved in Saved are put back either way.
    ~Restore() {
      T.SetOnBeforeSortExchange(std::move(Key));
      T.SetOnPercentDone(std::move(Progress));
    }
  } Saved{T, T.OnBeforeSortExchange(), T.OnPercentDone()};
  // Saved has already captured the old hooks, so replacing them here loses nothing. None installs
  // an empty hook.
  T.SetOnBeforeSortExchange(Key.is_none() ? TBeforeSortExchgEvent{} : SortKeyHandler{Key});
  T.SetOnPercentDone(Progress.is_none() ? TOnPercentDoneEvent{} : PercentHandler{Progress});
  // The hooks installed above stay in force only for this call.
  T.Sort(Col, ColSec, Ascending);
}

void RegisterStringArray(py::module_& M) {
  py::class_<TStringArray>(
      M, "StringArray",
      "A table of short texts: rows of cells in columns 0..ncols. t[r] is row r as a tuple, "
      "t[r, c] one cell; rows count from 0 here (display row r + 1 of the library), columns "
      "are the library's. A cell holds up to 255 characters of Windows-1252: longer texts are "
      "cut and other characters become '?'.")
      .def(py::init([](Integer Cols, Integer Rows) {
             // The table has no owner. Resize returns false for fewer than one column or one row,
             // and that becomes ValueError.
             auto T = std::make_unique<TStringArray>(nullptr);
             if (!T->Resize(Cols, Rows))
               throw py::value_error("a table has at least one column and one row");
             return T;
           }),
           py::arg("ncols") = 1, py::arg("nrows") = 1)
      .def_property_readonly("ncols", &TStringArray::NrOfColumns)
      .def_property_readonly("nrows", &TStringArray::NrOfRows)
      .def(
          "resize",
          [](TStringArray& T, Integer Cols, Integer Rows) {
            if (!T.Resize(Cols, Rows))
              throw py::value_error("a table has at least one column and one row");
          },
          py::arg("ncols"), py::arg("nrows"))
      .def("__len__", &TStringArray::NrOfRows)
      .def("__getitem__",
           [](const TStringArray& T, const py::tuple& Key) {
             // The tuple overload is registered first, so pybind11 tries it before the
             // single-index one. A tuple of the wrong length raises TypeError from IndexPair
             // instead of falling through to the row overload.
             const auto [R, C] = IndexPair(Key);
             // The library takes the column before the row, the reverse of the Python key (row,
             // col).
             return T.GetString(Column(T, C), Row(T, R)).ToString();
           })
      .def("__getitem__", [](const TStringArray& T, py::handle R) { return RowOf(T, Row(T, R)); })
      .def("__setitem__",
           [](TStringArray& T, const py::tuple& Key, const String& S) {
             const auto [R, C] = IndexPair(Key);
             // The same (column, row) order as the getter. The text reaches SetString already
             // converted to the library's String.
             T.SetString(Column(T, C), Row(T, R), S);
           })
      .def("__iter__",
           [](const TStringArray& T) {
             py::list Rows;
             // Every row is built as a tuple before iteration starts, so the rows yielded reflect
             // the table at the moment of the call.
             for (Integer R = 1; R <= T.NrOfRows(); ++R) Rows.append(RowOf(T, R));
             return py::iter(Rows);
           })
      .def(
          "number",
          [](const TStringArray& T, py::handle R, py::handle C) {
            // The arguments are swapped into the library's (column, row) order, as for cells.
            return T.GetAsNumber(Column(T, C), Row(T, R));
          },
          py::arg("row"), py::arg("col"),
          "the cell as a number ('3,5' is 3.5, an empty cell 0); vyn.VYNDStructError for other "
          "text")
      .def(
          "add_row", [](TStringArray& T) { return T.AddRow() - 1; },
          "appends an empty row and returns its index")
      .def(
          "insert_row", [](TStringArray& T, py::handle R) { T.InsertRow(Row(T, R)); },
          py::arg("row"), "inserts an empty row before row")
      .def(
          "remove_row", [](TStringArray& T, py::handle R) { T.RemoveRow(Row(T, R)); },
          py::arg("row"), "removes a row (the only row is emptied instead)")
      .def("clear", &TStringArray::Clear, "empties every cell; the dimensions stay")
      .def(
          "fill", [](TStringArray& T, const String& S) { T.Fill(S); }, py::arg("text"))
      .def(
          "find",
          [](const TStringArray& T, const String& Text, bool MatchCase, bool Exact) -> py::object {
            Integer C = 0, R = 0;
            // C and R are filled only when a cell is found. A miss returns None.
            if (!T.FindCellIntern(Text, MatchCase, -1, -1, -1, -1, C, R, Exact)) return py::none();
            // Only the row is shifted, because columns keep the library's numbering. A hit at
            // library row 1, column 2 is returned as (0, 2).
            return py::make_tuple(R - 1, C);
          },
          py::arg("text"), py::arg("match_case") = false, py::arg("exact") = false,
          "(row, col) of the first cell holding text (equal to it with exact), or None")
      .def("sort", &Sort, py::arg("col"), py::arg("col2") = 0, py::arg("ascending") = true,
           py::arg("key") = py::none(), py::arg("progress") = py::none(),
           "sorts the rows by column col, then col2 (0: none), A..Z folded; key(str) -> str "
           "transforms the texts compared and progress(percent) is told how far the sort is. "
           "An exception in key or progress ends the sort and propagates.")
      .def("unsort", &TStringArray::UnSort, "the rows in their stored order again")
      .def("commit_sorting", &TStringArray::CommitSorting,
           "stores the rows in the order they are shown")
      .def(
          "save_xml",
          [](const TStringArray& T, py::handle Path, const String& Id) {
            // The table is passed by const reference, and failures surface as exceptions rather
            // than as a return value.
            T.SaveAsXMLFile(PathName(Path), Id);
          },
          py::arg("path"), py::arg("id") = String(),
          "writes the table's XML file (replacing an existing one whole); vyn.InOutError on "
          "failure")
      .def(
          "load_xml",
          [](TStringArray& T, py::handle Path, const String& Id) {
            // The library's bool result is returned unchanged to Python.
            return T.LoadFromXMLFile(PathName(Path), Id);
          },
          py::arg("path"), py::arg("id") = String(),
          "reads the table (the first one, or the one with id) from an XML file; False, with "
          "the table unchanged, when the file cannot be read or holds no such table")
      .def_property(
          "on_change", [](const TStringArray& T) { return GetOnChange(T); },
          [](TStringArray& T, py::object F) { SetOnChange(T, std::move(F)); },
          "a callable(table) called after every change, or None");
}

// ---------------------------------------------------------------------------------------------
// FeatureMatrix: objects (rows) described by typed features (columns).

TFeatKind KindOf(const std::string& Name) {
  // The kind names are searched from fkUndefined to fkTriState and compared with the UTF-8 name
  // exactly, so 'Integer' is not found while 'integer' is.
  for (Integer K = fkUndefined; K <= fkTriState; ++K) {
    if (StringToUtf8(FEATKINDIDS[K]) == Name) return static_cast<TFeatKind>(K);
  }
  // An unknown name raises ValueError, and because define calls this before SetFeatProps, the
  // feature's definition stays unchanged.
  throw py::value_error("unknown feature kind '" + Name +
                        "' (undefined, integer, double, string, tristate)");
}

Integer Feature(const TFeatureMatrix& F, py::handle Ix) {
  // Features are 1-based in the library, so Python feature 0 is feature 1.
  return OneBasedIndex(Ix, F.NFeatures(), "feature");
}
Integer Object(const TFeatureMatrix& F, py::handle Ix) {
  // Objects follow the same rule: Python object 0 is library object 1, and -1 is the last.
  return OneBasedIndex(Ix, F.NObjects(), "object");
}

// The value of feature fix of object obj as its kind's Python type; the empty value is None.
py::object Value(const TFeatureMatrix& F, Integer Fix, Integer Obj) {
  const String Text = F.GetFeatValStr(Fix, Obj);  // raises for an undefined feature
  // The kind decides which getter is used and which Python type comes back.
  const TFeatKind Kind = F.GetFeatProps(Fix).FeatKind;
  // Tri-states are checked before the empty-text test, because their own undefined state is what
  // maps to None.
  if (Kind == fkTriState) {
    const TTriState V = F.GetFeatValTriState(Fix, Obj);
    return V == tsUndefined ? py::object(py::none()) : py::object(py::bool_(V == tsTrue));
  }
  // An empty integer or double value becomes None without calling the numeric getters.
  if (Text.empty() && (Kind == fkInteger || Kind == fkDouble)) return py::none();
  if (Kind == fkInteger) return py::int_(F.GetFeatValInt(Fix, Obj));
  if (Kind == fkDouble) return py::float_(F.GetFeatValDouble(Fix, Obj));
  // Text features and the undefined kind return the stored text.
  return FromString(Text);
}

// Stores a Python value: None the empty value, bool a tri-state, int, float or str.
void SetValue(TFeatureMatrix& F, Integer Fix, Integer Obj, py::handle V) {
  if (V.is_none()) {
    F.SetFeatValStr(Fix, Obj, String());
  } else if (py::isinstance<py::bool_>(V)) {
    F.SetFeatValTriState(Fix, Obj, V.cast<bool>() ? tsTrue : tsFalse);
  } else if (py::isinstance<py::int_>(V)) {
    // The cast to Int64 raises when the int does not fit in 64 bits, so nothing is stored in that
    // case.
    F.SetFeatValint(Fix, Obj, V.cast<Int64>());
  } else if (py::isinstance<py::float_>(V)) {
    F.SetFeatValDouble(Fix, Obj, V.cast<Double>());
  } else if (py::isinstance<py::str>(V)) {
    F.SetFeatValStr(Fix, Obj, ToString(V));
  } else {
    // Any other type, a list for example, raises TypeError without storing.
    throw py::type_error("a feature value is None, bool, int, float or str");
  }
}

py::tuple ObjectOf(const TFeatureMatrix& F, Integer Obj) {
  // One item per feature, and Python index Fix - 1 holds library feature Fix.
  py::tuple Values(static_cast<std::size_t>(F.NFeatures()));
  for (Integer Fix = 1; Fix <= F.NFeatures(); ++Fix) {
    Values[static_cast<std::size_t>(Fix - 1)] = Value(F, Fix, Obj);
  }
  return Values;
}

py::dict PropsOf(const TFeatProps& P) {
  py::dict D;
  D["name"] = FromString(P.FeatName);
  // Only kinds up to fkTriState are looked up in FEATKINDIDS. Any other value reads as
  // 'undefined'.
  D["kind"] =
      P.FeatKind <= fkTriState ? FromString(String(FEATKINDIDS[P.FeatKind])) : py::str("undefined");
  D["number"] = P.FeatNum;
  D["comment"] = FromString(P.Comment);
  D["presets"] = FromString(P.PresetValues);
  D["sorted"] = P.Sorted;
  return D;
}

void RegisterFeatureMatrix(py::module_& M) {
  py::class_<TFeatureMatrix>(
      M, "FeatureMatrix",
      "Objects described by typed features. m[obj] is an object's values as a tuple, m[obj, "
      "feat] one value: int, float, str, True/False or None (the empty value) by the feature's "
      "kind. Objects and features count from 0 here.")
      .def(py::init([](Integer NFeats, Integer NObjs) {
             // The matrix has no owner. Its name is set before Resize, so it is already in place
             // for any message produced from here on.
             auto F = std::make_unique<TFeatureMatrix>(nullptr);
             F->SetName(u"FeatureMatrix");
             // A false result from Resize becomes ValueError, and the new matrix is then freed by
             // its unique_ptr.
             if (!F->Resize(NFeats, NObjs))
               throw py::value_error("the matrix does not fit in memory");
             return F;
           }),
           py::arg("n_features") = 0, py::arg("n_objects") = 0)
      .def_property(
          "name", [](const TFeatureMatrix& F) { return F.Name(); },
          [](TFeatureMatrix& F, const String& N) { F.SetName(N); },
          "the component name that begins the matrix's error messages")
      .def_property_readonly("n_features", &TFeatureMatrix::NFeatures)
      .def_property_readonly("n_objects", &TFeatureMatrix::NObjects)
      .def(
          "resize",
          [](TFeatureMatrix& F, Integer NFeats, Integer NObjs) {
            if (!F.Resize(NFeats, NObjs))
              throw py::value_error("the matrix does not fit in memory");
          },
          py::arg("n_features"), py::arg("n_objects"))
      .def("__len__", &TFeatureMatrix::NObjects)
      .def("__getitem__",
           [](const TFeatureMatrix& F, const py::tuple& Key) {
             // The key is (object, feature), while Value and SetValue take the feature first.
             const auto [Obj, Fix] = IndexPair(Key);
             return Value(F, Feature(F, Fix), Object(F, Obj));
           })
      .def("__getitem__",
           [](const TFeatureMatrix& F, py::handle Obj) { return ObjectOf(F, Object(F, Obj)); })
      .def("__setitem__",
           [](TFeatureMatrix& F, const py::tuple& Key, py::handle V) {
             const auto [Obj, Fix] = IndexPair(Key);
             SetValue(F, Feature(F, Fix), Object(F, Obj), V);
           })
      .def("__iter__",
           [](const TFeatureMatrix& F) {
             py::list Objects;
             for (Integer Obj = 1; Obj <= F.NObjects(); ++Obj) Objects.append(ObjectOf(F, Obj));
             return py::iter(Objects);
           })
      .def(
          "feature",
          [](const TFeatureMatrix& F, py::handle Fix) {
            // The definition is copied into a new dict, so editing the dict does not change the
            // matrix. Use define for that.
            return PropsOf(F.GetFeatProps(Feature(F, Fix)));
          },
          py::arg("feat"), "the definition: a dict of name, kind, number, comment, presets, sorted")
      .def(
          "define",
          [](TFeatureMatrix& F, py::handle Fix, py::object Name, py::object Kind, py::object Number,
             py::object Comment, py::object Presets, py::object Sorted) {
            // The current definition is read, the given parts are replaced, and the whole
            // definition is written back. define(0, kind='double') changes the kind only.
            const Integer I = Feature(F, Fix);
            TFeatProps P = F.GetFeatProps(I);
            if (!Name.is_none()) P.FeatName = Name.cast<String>();
            if (!Kind.is_none()) P.FeatKind = KindOf(Kind.cast<std::string>());
            if (!Number.is_none()) P.FeatNum = Number.cast<Integer>();
            if (!Comment.is_none()) P.Comment = Comment.cast<String>();
            if (!Presets.is_none()) P.PresetValues = Presets.cast<String>();
            if (!Sorted.is_none()) P.Sorted = Sorted.cast<bool>();
            // Reached only when every given part converted, so a bad kind or a failed cast leaves
            // the feature as it was.
            F.SetFeatProps(I, P);
          },
          py::arg("feat"), py::kw_only(), py::arg("name") = py::none(),
          py::arg("kind") = py::none(), py::arg("number") = py::none(),
          py::arg("comment") = py::none(), py::arg("presets") = py::none(),
          py::arg("sorted") = py::none(),
          "changes the given parts of a feature's definition; kind is one of undefined, "
          "integer, double, string, tristate (name up to 20 characters, comment up to 60)")
      .def(
          "find_feature",
          [](const TFeatureMatrix& F, const String& Name) -> py::object {
            // A result below 1 means no feature of that name and gives None. Otherwise the 1-based
            // number is shifted to a Python index.
            const Integer I = F.FindFeatName(Name);
            return I < 1 ? py::object(py::none()) : py::object(py::int_(I - 1));
          },
          py::arg("name"), "the index of the first feature of that name (A..Z folded), or None")
      .def(
          "insert_object",
          [](TFeatureMatrix& F, py::handle Obj) { F.InsertObject(Object(F, Obj)); }, py::arg("obj"),
          "inserts an object with its kinds' defaults before obj")
      .def(
          "remove_object",
          [](TFeatureMatrix& F, py::handle Obj) { F.RemoveObject(Object(F, Obj)); }, py::arg("obj"))
      .def(
          "insert_feature",
          [](TFeatureMatrix& F, py::handle Fix) {
            // The range is one larger than n_features so that the end is a valid place. With 3
            // features, index 3 (or -1) becomes library position 4 and appends.
            F.InsertFeature(OneBasedIndex(Fix, F.NFeatures() + 1, "feature"));
          },
          py::arg("feat"), "inserts an undefined feature before feat (n_features appends)")
      .def(
          "save", [](TFeatureMatrix& F, py::handle Path) { F.Save(PathName(Path)); },
          py::arg("path"),
          "writes the matrix file (replacing an existing one whole); vyn.InOutError on failure")
      .def(
          "load", [](TFeatureMatrix& F, py::handle Path) { return F.Load(PathName(Path)); },
          py::arg("path"),
          "reads a matrix file: 0 when read, -1 when the file does not exist, -2 when it holds "
          "no feature section, -3 on a read or conversion error (the matrix then unchanged)")
      .def_property(
          "on_change", [](const TFeatureMatrix& F) { return GetOnChange(F); },
          [](TFeatureMatrix& F, py::object H) { SetOnChange(F, std::move(H)); },
          "a callable(matrix) called after every change, or None");
}

// ---------------------------------------------------------------------------------------------
// AssocArray: text keys to values, in insertion order.

// A Python value as a Variant: None Null, bool Boolean, int the narrowest of Integer, Int64 and
// UInt64, float Double, str UnicodeString.
Variant ToVariant(py::handle V) {
  // None maps to Null, and bool is tested before int for the same subclass reason as in SetValue.
  if (V.is_none()) return Variant::Null();
  if (py::isinstance<py::bool_>(V)) return Variant(V.cast<bool>());
  if (py::isinstance<py::int_>(V)) {
    int Overflow = 0;
    // Instead of raising, the call sets Overflow to 1 or -1 when the int lies beyond the range of
    // long long.
    const long long I = PyLong_AsLongLongAndOverflow(V.ptr(), &Overflow);
    if (Overflow == 0) {
      // The narrowest kind that holds the value wins: 5 becomes Integer, and a value beyond
      // Integer's range that still fits in long long becomes Int64.
      if (I >= std::numeric_limits<Integer>::min() && I <= std::numeric_limits<Integer>::max()) {
        return Variant(static_cast<Integer>(I));
      }
      return Variant(static_cast<Int64>(I));
    }
    if (Overflow > 0) {
      // Only positive overflow can still fit as unsigned. For example, 2**63 becomes UInt64.
      const unsigned long long U = PyLong_AsUnsignedLongLong(V.ptr());
      if (!PyErr_Occurred()) return Variant(static_cast<UInt64>(U));
      // For 2**64 and above the unsigned conversion sets a Python error. That error is cleared
      // here so the ValueError below is the one raised.
      PyErr_Clear();
    }
    throw py::value_error("an int outside -2**63..2**64-1 has no variant kind");
  }
  // float becomes Double and str becomes the library's text kind. Any other type raises TypeError.
  if (py::isinstance<py::float_>(V)) return Variant(V.cast<Double>());
  if (py::isinstance<py::str>(V)) return Variant(ToString(V));
  throw py::type_error("a value is None, bool, int, float or str");
}

// A Variant as a Python value: Empty and Null None, integers int, Single, Double and Date
// float, Currency decimal.Decimal (exact), texts str.
py::object FromVariant(const Variant& V) {
  // Signed and narrow unsigned integers all go through AsInt64. Only UInt64 has its own case, so
  // values above 2**63 - 1 keep their magnitude.
  switch (V.VarType()) {
    case varEmpty:
    case varNull:
      return py::none();
    case varBoolean:
      return py::bool_(V.VBoolean());
    case varUInt64:
      return py::int_(V.VUInt64());
    case varShortInt:
    case varSmallint:
    case varInteger:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
      return py::int_(V.AsInt64());
    case varSingle:
      return py::float_(V.VSingle());
    case varDouble:
      return py::float_(V.VDouble());
    case varDate:
      return py::float_(V.VDate());
    case varCurrency:
      // The stored Currency value is divided by 10**4 with Decimal.scaleb, which is exact. A
      // stored 12345 becomes Decimal('1.2345').
      return py::module_::import("decimal").attr("Decimal")(V.VCurrency()).attr("scaleb")(-4);
    case varString:
    case varUString:
      return FromString(V.VString());
  }
  // Kinds not listed above come back as their text form.
  return FromString(V.AsString());
}

// Whether an entry's key equals Key by the array's rule (for a value that resolves to Null).
bool Contains(const TAssocArray& A, const String& Key) {
  // Resolve yields Null both for an absent key and for a key whose value is Null, so only a Null
  // result needs the scan. After a['x'] = None the scan finds 'x'.
  if (!A.Resolve(Key).IsNull()) return true;
  // With ignore_case, both sides are lower-cased before comparing, so 'ABC' matches a stored
  // 'abc'.
  const String Wanted = A.IgnoreCase() ? LowerCase(Key) : Key;
  for (Integer I = 1; I <= A.NumEntries(); ++I) {
    if ((A.IgnoreCase() ? LowerCase(A.GetKeys(I)) : A.GetKeys(I)) == Wanted) return true;
  }
  return false;
}

py::str ToXml(const TAssocArray& A, const String& Id, bool Header) {
  // The XML is written to memory and not to a file. Header decides whether the stream starts with
  // the XML declaration line.
  TMemoryStream S;
  A.WriteToXMLStream(S, Header, Id);
  // The stream's bytes become a Python str by UTF-8 decoding of exactly S.Size() bytes.
  return py::str(reinterpret_cast<const char*>(S.Memory()), static_cast<std::size_t>(S.Size()));
}

bool FromXml(TAssocArray& A, py::handle Xml, const String& Id) {
  // The stream holds one byte per character (the writer's text is ASCII).
  const std::string Data = py::isinstance<py::str>(Xml) ? std::string(EncodedBytes(Xml, "latin-1"))
                                                        : std::string(Xml.cast<py::bytes>());
  // bytes are taken as they are, while a str is encoded to latin-1 first.
  TMemoryStream S;
  // An empty input skips WriteBuffer, leaving the stream empty for ReadFromXMLStream to judge.
  if (!Data.empty()) S.WriteBuffer(Data.data(), static_cast<Int64>(Data.size()));
  // Writing leaves the position at the end, so the stream is rewound before reading or the reader
  // would see no data.
  S.SetPosition(0);
  return A.ReadFromXMLStream(S, Id);
}

void RegisterAssocArray(py::module_& M) {
  py::class_<TAssocArray>(
      M, "AssocArray",
      "A mapping from str keys to values (None, bool, int, float, str) in insertion order; "
      "with ignore_case, keys are compared with A..Z folded and new keys stored lower-cased. "
      "Removing a key moves the last entry into its place.")
      .def(py::init([](bool IgnoreCase) {
             // Case folding is set before any entry exists. ignore_case defaults to true.
             auto A = std::make_unique<TAssocArray>(nullptr);
             A->SetIgnoreCase(IgnoreCase);
             return A;
           }),
           py::arg("ignore_case") = true)
      .def("__len__", &TAssocArray::NumEntries)
      .def("__contains__", &Contains)
      .def("__getitem__",
           [](const TAssocArray& A, const String& Key) {
             // Contains is checked first because Resolve alone cannot tell an absent key from a
             // Null value. An absent key raises KeyError.
             if (!Contains(A, Key)) throw py::key_error(FromString(Key));
             return FromVariant(A.Resolve(Key));
           })
      .def("__setitem__",
           [](TAssocArray& A, const String& Key, py::handle V) { A.Add(Key, ToVariant(V)); })
      .def("__delitem__",
           [](TAssocArray& A, const String& Key) {
             // Remove returns false when the key is absent, and that becomes KeyError as for dict.
             if (!A.Remove(Key)) throw py::key_error(FromString(Key));
           })
      .def("__iter__",
           [](const TAssocArray& A) {
             py::list Keys;
             // The keys are copied into a list first, so changing the array while iterating does
             // not disturb the loop.
             for (Integer I = 1; I <= A.NumEntries(); ++I) Keys.append(FromString(A.GetKeys(I)));
             return py::iter(Keys);
           })
      .def(
          "keys",
          [](const TAssocArray& A) {
            py::list Keys;
            for (Integer I = 1; I <= A.NumEntries(); ++I) Keys.append(FromString(A.GetKeys(I)));
            return Keys;
          },
          "the keys in entry order")
      .def(
          "items",
          [](const TAssocArray& A) {
            py::list Items;
            for (Integer I = 1; I <= A.NumEntries(); ++I) {
              Items.append(py::make_tuple(FromString(A.GetKeys(I)), FromVariant(A.GetValues(I))));
            }
            return Items;
          },
          "(key, value) pairs in entry order")
      .def(
          "get",
          [](const TAssocArray& A, const String& Key, py::object Default) {
            // The same Contains test as __getitem__, so a key holding None returns None rather
            // than the default.
            return Contains(A, Key) ? FromVariant(A.Resolve(Key)) : Default;
          },
          py::arg("key"), py::arg("default") = py::none())
      .def("as_number", &TAssocArray::ResolveAsNumber, py::arg("key"),
           "the value as a number: texts are scanned ('3,25' is 3.25), absent keys give 0")
      .def("as_int", &TAssocArray::ResolveAsInt, py::arg("key"),
           "the value as a 32-bit integer; vyn.ConvertError for an integer outside 32 bits")
      .def("as_str", &TAssocArray::ResolveAsString, py::arg("key"), "the value as text")
      .def("clear", &TAssocArray::Clear)
      .def_property("ignore_case", &TAssocArray::IgnoreCase, &TAssocArray::SetIgnoreCase)
      .def_property("data_id", &TAssocArray::DataID, &TAssocArray::SetDataID,
                    "the id written to the XML element when none is given")
      .def("to_xml", &ToXml, py::arg("id") = String(), py::arg("header") = true,
           "the entries as the library's XML element (every value comes back exactly)")
      .def("from_xml", &FromXml, py::arg("xml"), py::arg("id") = String(),
           "reads the first element (or the one with id) from XML text; False, with the array "
           "unchanged, when there is none or it is broken")
      .def(
          "save_xml",
          [](const TAssocArray& A, py::handle Path, const String& Id) {
            // The whole XML, with its header, is built in memory before WriteFileReplacing touches
            // the path.
            TMemoryStream S;
            A.WriteToXMLStream(S, true, Id);
            WriteFileReplacing(PathName(Path), {S.Memory(), static_cast<std::size_t>(S.Size())});
          },
          py::arg("path"), py::arg("id") = String(),
          "writes the XML file, replacing an existing one whole (a failure leaves it as it was); "
          "vyn.InOutError on failure")
      .def(
          "load_xml",
          [](TAssocArray& A, py::handle Path, const String& Id) {
            // The stream is opened read-only, and its constructor raises when the file cannot be
            // opened. Otherwise the bool from ReadFromXMLStream is returned.
            TFileStream F(PathName(Path), fmOpenRead);
            return A.ReadFromXMLStream(F, Id);
          },
          py::arg("path"), py::arg("id") = String(),
          "reads an XML file as from_xml; vyn.FOpenError when it cannot be opened");
}

}  // namespace

// Adds the StringArray, FeatureMatrix and AssocArray classes to the same module M.
void RegisterContainers(py::module_& M) {
  RegisterStringArray(M);
  RegisterFeatureMatrix(M);
  RegisterAssocArray(M);
}

}  // namespace vyn::python
