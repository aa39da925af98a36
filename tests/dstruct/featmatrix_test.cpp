// TFeatureMatrix's file format, typed access and structure, against hand-written lines, fixture
// files in tests/data, save/load round trips and the messages and events its header documents.
#include "vyn/dstruct/featmatrix.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "vyn/core/errors.h"
#include "vyn/dstruct/detail/memorybudget.h"
#include "vyn/platform/convert.h"
#include "vyn/platform/exceptions.h"
#include "vyn/platform/paths.h"
#include "vyn/platform/strings.h"

#include "tests/support/featmatrix_fixture.h"
#include "tests/support/scratch_dir.h"

namespace vyn {
namespace {

using testutil::ErrorOf;
using testutil::MakeAllKinds;
using testutil::Props;
using testutil::ReadBytes;
using testutil::Snap;
using testutil::TScratch;
using testutil::TSnapshot;
using testutil::WriteBytes;

String Fixture(const std::string& Name) {
  return WindowsPath(std::string(VYN_TEST_DATA_DIR) + "/featmatrix/" + Name);
}

// The typical request: two typed features, 20 objects, a rejected value, Save, Load.

TEST(TFeatureMatrix, TypicalRequestSavesAndLoadsBackIdentically) {
  TScratch Dir;
  TFeatureMatrix A(nullptr);
  A.SetName(u"Samples");
  int Events = 0;
  A.SetOnChange([&](TObject* Sender) {
    EXPECT_EQ(Sender, &A);
    ++Events;
  });
  ASSERT_TRUE(A.Resize(2, 20));
  TFeatProps W = Props(u"Width", fkDouble, 10);
  W.Comment = u"in mm";
  W.PresetValues = u"1;2;4";
  W.Sorted = true;
  A.SetFeatProps(1, W);
  A.SetFeatProps(2, Props(u"Count", fkInteger, 11));
  for (Integer O = 1; O <= 20; ++O) {
    A.SetFeatValDouble(1, O, O * 0.25);
    if (O != 7) A.SetFeatValint(2, O, O * 1000 - 5000);  // object 7 keeps an empty count
  }
  EXPECT_EQ(Events, 3 + 20 + 19);
  EXPECT_EQ(ErrorOf([&] { A.SetFeatValStr(2, 3, u"12.5"); }),
            u"Component \"Samples\": feature value \"12.5\" is not a valid integer number");
  EXPECT_EQ(A.FeatValAsInt(2, 3), -2000);  // the failing call changed nothing

  const String File = Dir.Name("samples.txt");
  A.Save(File);
  const std::string Text = ReadBytes(Dir.Host("samples.txt"));
  EXPECT_EQ(Text.substr(0, 31), "#featdef 2 1\r\n1 fplFeatNum 10\r\n");
  EXPECT_NE(Text.find("\r\n1 4 1\r\n2 4 -1000\r\n"), std::string::npos);
  EXPECT_NE(Text.find("\r\n1 7 1.75\r\n1 8 2\r\n"), std::string::npos);  // no "2 7" line
  EXPECT_EQ(Text.substr(Text.size() - 10), "#featend\r\n");

  TFeatureMatrix B(nullptr);
  int LoadEvents = 0;
  B.SetOnChange([&](TObject*) { ++LoadEvents; });
  EXPECT_EQ(B.Load(File), 0);
  EXPECT_EQ(LoadEvents, 2);  // the clearing and the end
  EXPECT_EQ(Snap(B), Snap(A));
  EXPECT_DOUBLE_EQ(B.FeatValAsDouble(1, 20), 5.0);
  EXPECT_EQ(B.FeatValAsInt(2, 1), -4000);
  EXPECT_EQ(B.FeatVal(2, 7), u"");

  // The load results of the request's failures.
  EXPECT_EQ(B.Load(Dir.Name("missing.txt")), -1);
  EXPECT_EQ(B.Load(Fixture("nosections.txt")), -2);
  EXPECT_EQ(B.Load(Fixture("nonnumeric_count.txt")), -3);
}

// -------------------------------------------------------------------------------------------------
// The file format

TEST(TFeatureMatrix, SaveWritesTheFormatLineByLine) {
  TScratch Dir;
  TFeatureMatrix M(nullptr);
  M.Resize(2, 3);
  TFeatProps P = Props(u"Width", fkDouble, 7);
  P.Comment = u"in mm";
  P.PresetValues = u"1;2";
  P.Sorted = true;
  M.SetFeatProps(1, P);
  M.SetFeatProps(2, Props(u"", fkString, -4));
  M.SetFeatValStr(1, 1, u"2.5");
  M.SetFeatValStr(2, 1, u"a b");
  M.SetFeatValStr(1, 2, u"-3");
  M.SetFeatValStr(2, 3, u"x");  // (2,2) and (1,3) stay empty
  M.Save(Dir.Name("f.txt"));
  const std::string Expected =
      "#featdef 2 1\r\n"
      "1 fplFeatNum 7\r\n1 fplFeatName Width\r\n1 fplFeatKind fkDouble\r\n"
      "1 fplComment in mm\r\n1 fplPresets 1;2\r\n1 fplSorted TRUE\r\n"
      "2 fplFeatNum -4\r\n2 fplFeatName \r\n2 fplFeatKind fkString\r\n"
      "2 fplComment \r\n2 fplPresets \r\n2 fplSorted FALSE\r\n"
      "#featvals 2 3\r\n"
      "1 1 2.5\r\n2 1 a b\r\n1 2 -3\r\n2 3 x\r\n"
      "#featend\r\n";
  EXPECT_EQ(ReadBytes(Dir.Host("f.txt")), Expected);

  TFeatureMatrix Back(nullptr);
  EXPECT_EQ(Back.Load(Dir.Name("f.txt")), 0);
  EXPECT_EQ(Snap(Back), Snap(M));
}

TEST(TFeatureMatrix, SaveToOpenFileWritesAtTheCurrentPosition) {
  TScratch Dir;
  TFeatureMatrix M(nullptr);
  M.Resize(1, 1);
  M.SetFeatProps(1, Props(u"n", fkInteger));
  M.SetFeatValint(1, 1, 5);
  TextFile F;
  F.AssignFile(Dir.Name("two.txt"));
  F.Rewrite();
  F.WriteLn(u"preamble");
  M.SaveToOpenFile(F);
  M.SetFeatValint(1, 1, 6);
  M.SaveToOpenFile(F);
  F.CloseFile();

  // Each LoadFromOpenFile reads one matrix and stops after its values section.
  F.Reset();
  TFeatureMatrix Back(nullptr);
  EXPECT_EQ(Back.LoadFromOpenFile(F), 0);
  EXPECT_EQ(Back.FeatValAsInt(1, 1), 5);
  EXPECT_EQ(Back.LoadFromOpenFile(F), 0);
  EXPECT_EQ(Back.FeatValAsInt(1, 1), 6);
  EXPECT_EQ(Back.LoadFromOpenFile(F), -1);
  EXPECT_EQ(Back.NFeatures(), 0);
  F.CloseFile();
}

struct TValue {
  Integer Fix, Obj;
  String Text;
};

struct TLoadRow {
  const char* File;
  Integer Result;
  Integer NFeats, NObjs;
  std::vector<TValue> Values;  // checked; every other value must be empty
};

TEST(TFeatureMatrix, LoadFixtures) {
  // What each load starts from: 4 x 4 with the value (1, 1) "kept".
  const std::vector<TValue> Kept = {{1, 1, u"kept"}};
  const std::vector<TLoadRow> Rows = {
      {"good.txt", 0, 2, 3, {{1, 1, u"2.5"}, {2, 1, u"true"}, {1, 2, u"-3"}, {2, 3, u"false"}}},
      {"capitals.txt", 0, 2, 3, {{1, 1, u"2.5"}, {2, 1, u"true"}, {1, 2, u"-3"}, {2, 3, u"false"}}},
      {"version2.txt", 0, 3, 2, {{3, 2, u"x"}}},
      {"emptyline.txt", 0, 2, 3, {{1, 1, u"2.5"}, {2, 1, u"true"}}},
      {"nosections.txt", -2, 0, 0, {}},
      // A failed load leaves the matrix as it was, whatever it had read before the error.
      {"nonnumeric_count.txt", -3, 4, 4, Kept},
      {"huge_counts.txt", -3, 4, 4, Kept},
      {"huge_featdef.txt", -3, 4, 4, Kept},
      {"negative_count.txt", -3, 4, 4, Kept},
      {"bad_index.txt", -3, 4, 4, Kept},
      {"truncated.txt", -3, 4, 4, Kept},
      {"truncated_value.txt", -3, 4, 4, Kept},
      {"binary.bin",
       0,
       2,
       2,
       {{1, 1,
         String(u"\0\u00FF\u00FE\x01"
                u"bin",
                7)},
        {2, 2, u"\u00E4\u20AC"}}},
      {"does_not_exist.txt", -1, 4, 4, Kept},  // a missing file leaves it alone
  };
  for (const TLoadRow& Row : Rows) {
    SCOPED_TRACE(Row.File);
    TFeatureMatrix M(nullptr);
    M.Resize(4, 4);
    M.SetFeatProps(1, Props(u"keep", fkString));
    M.SetFeatValStr(1, 1, u"kept");
    int Events = 0;
    M.SetOnChange([&](TObject*) { ++Events; });
    EXPECT_EQ(M.Load(Fixture(Row.File)), Row.Result);
    // A load that replaces the matrix fires for the clearing and at the end; others fire none.
    EXPECT_EQ(Events, Row.Result == 0 || Row.Result == -2 ? 2 : 0);
    ASSERT_EQ(M.NFeatures(), Row.NFeats);
    ASSERT_EQ(M.NObjects(), Row.NObjs);
    TSnapshot S = Snap(M);
    ASSERT_EQ(S.Vals.size(), std::size_t(Row.NFeats) * Row.NObjs);
    for (const TValue& V : Row.Values) {
      String& Held = S.Vals[std::size_t(V.Fix - 1) * Row.NObjs + (V.Obj - 1)];
      EXPECT_EQ(Held, V.Text) << V.Fix << "," << V.Obj;
      Held.clear();
    }
    for (const String& Rest : S.Vals) EXPECT_EQ(Rest, u"");
  }
}

TEST(TFeatureMatrix, LoadReadsTheDefinitions) {
  for (const char* File : {"good.txt", "capitals.txt"}) {
    SCOPED_TRACE(File);
    TFeatureMatrix M(nullptr);
    ASSERT_EQ(M.Load(Fixture(File)), 0);
    const TFeatProps A = M.GetFeatProps(1), B = M.GetFeatProps(2);
    EXPECT_EQ(A.FeatNum, 7);
    EXPECT_EQ(A.FeatName.ToString(), u"Width");
    EXPECT_EQ(A.FeatKind, fkDouble);
    EXPECT_EQ(A.Comment.ToString(), u"in mm");
    EXPECT_EQ(A.PresetValues, u"1;2;3");
    EXPECT_TRUE(A.Sorted);
    EXPECT_EQ(B.FeatNum, 9);
    EXPECT_EQ(B.FeatName.ToString(), u"Ok");
    EXPECT_EQ(B.FeatKind, fkTriState);
    EXPECT_TRUE(B.Comment.Empty());
    EXPECT_FALSE(B.Sorted);
    EXPECT_EQ(M.FeatValAsTriState(2, 1), tsTrue);
    EXPECT_DOUBLE_EQ(M.FeatValAsDouble(1, 1), 2.5);
  }
  // Version 2: the count is set, the definitions stay all-zero.
  TFeatureMatrix V2(nullptr);
  ASSERT_EQ(V2.Load(Fixture("version2.txt")), 0);
  EXPECT_TRUE(V2.GetFeatProps(1).FeatName.Empty());
  EXPECT_EQ(V2.GetFeatProps(1).FeatKind, fkUndefined);
}

TEST(TFeatureMatrix, LoadCutsLongNamesAndMapsUnknownKinds) {
  TScratch Dir;
  WriteBytes(Dir.Host("long.txt"),
             "#featdef 1 1\r\n1 fplFeatName abcdefghijklmnopqrstuvwxyz\r\n1 fplFeatKind fkBogus\r\n"
             "1 fplComment " +
                 std::string(70, 'c') +
                 "\r\n1 fplGUIElem 1234\r\n"
                 "1 FPLSORTED true\r\n7 fplFeatNum 99\r\n#featvals 1 0\r\n#featend\r\n");
  TFeatureMatrix M(nullptr);
  EXPECT_EQ(M.Load(Dir.Name("long.txt")), 0);
  const TFeatProps P = M.GetFeatProps(1);
  EXPECT_EQ(P.FeatName.ToString(), u"abcdefghijklmnopqrst");
  EXPECT_EQ(P.FeatKind, fkUndefined);
  EXPECT_EQ(P.Comment.Length(), 60u);
  EXPECT_TRUE(P.Sorted);
  EXPECT_EQ(P.FeatNum, 0);  // the line of feature 7 is ignored
  EXPECT_EQ(P.GUIElem, nullptr);
}

TEST(TFeatureMatrix, FieldsCutToABlankLoseTheBlank) {
  // A cut that ends in a blank would give a name the file cannot keep; what is loaded must save
  // and load back as it is, and go back in through SetFeatProps.
  TScratch Dir;
  WriteBytes(Dir.Host("cut.txt"),
             "#featdef 1 1\r\n1 fplFeatName  abcdefghijklmnopq  rst\r\n"
             "1 fplComment " +
                 std::string(59, 'c') +
                 " d\r\n1 fplFeatNum 1\r\n1 fplFeatKind fkString\r\n1 fplPresets \r\n"
                 "1 fplSorted TRUE\r\n#featvals 1 1\r\n");
  TFeatureMatrix M(nullptr);
  ASSERT_EQ(M.Load(Dir.Name("cut.txt")), 0);
  const TFeatProps P = M.GetFeatProps(1);
  EXPECT_EQ(P.FeatName.ToString(), u" abcdefghijklmnopq");
  EXPECT_EQ(P.Comment.ToString(), String(59, u'c'));
  EXPECT_NO_THROW(M.SetFeatProps(1, P));
  M.Save(Dir.Name("again.txt"));
  TFeatureMatrix Back(nullptr);
  ASSERT_EQ(Back.Load(Dir.Name("again.txt")), 0);
  EXPECT_EQ(Snap(Back), Snap(M));
}

// -------------------------------------------------------------------------------------------------
// Large, sparse and hostile files

// A matrix of string features "f1".."fN" with Values set and every other value empty.
void MakeSparse(TFeatureMatrix& M, Integer NFeats, Integer NObjs,
                const std::vector<TValue>& Values) {
  ASSERT_TRUE(M.Resize(NFeats, NObjs));
  for (Integer F = 1; F <= NFeats; ++F) M.SetFeatProps(F, Props(u"f" + IntToStr(F), fkString, F));
  for (const TValue& V : Values) M.SetFeatValStr(V.Fix, V.Obj, V.Text);
}

// Same counts, definitions and values, compared cell by cell without copying the matrices; the
// first difference is reported.
void ExpectSameMatrix(const TFeatureMatrix& A, const TFeatureMatrix& B) {
  ASSERT_EQ(A.NFeatures(), B.NFeatures());
  ASSERT_EQ(A.NObjects(), B.NObjects());
  for (Integer F = 1; F <= A.NFeatures(); ++F) {
    const TFeatProps Pa = A.GetFeatProps(F), Pb = B.GetFeatProps(F);
    ASSERT_TRUE(Pa.FeatName == Pb.FeatName && Pa.FeatNum == Pb.FeatNum &&
                Pa.FeatKind == Pb.FeatKind)
        << "feature " << F;
    for (Integer O = 1; O <= A.NObjects(); ++O) {
      if (A.FeatVal(F, O) != B.FeatVal(F, O)) FAIL() << "value " << F << "," << O;
    }
  }
}

TEST(TFeatureMatrix, LargeSparseMatrixSavesAndLoadsBack) {
  // 40 x 50,000 values, 1,000 of them set: a file of some 20 kB for two million values.
  TScratch Dir;
  std::vector<TValue> Values;
  for (Integer I = 0; I < 1000; ++I) Values.push_back({I % 40 + 1, I * 49 + 7, u"v" + IntToStr(I)});
  TFeatureMatrix A(nullptr);
  MakeSparse(A, 40, 50000, Values);
  A.Save(Dir.Name("sparse.txt"));
  ASSERT_LT(ReadBytes(Dir.Host("sparse.txt")).size(), 40000u);
  TFeatureMatrix B(nullptr);
  ASSERT_EQ(B.Load(Dir.Name("sparse.txt")), 0);
  ExpectSameMatrix(A, B);
}

// A load into a matrix that holds values of another shape takes the file's shape and values
// exactly: no old value shows through where the file has none, however the counts change.
TEST(TFeatureMatrix, LoadIntoAFilledMatrixKeepsNothingOfIt) {
  const struct {
    const char* Name;
    Integer OldF, OldO, NewF, NewO;
  } Rows[] = {
      {.Name = "same shape", .OldF = 3, .OldO = 6, .NewF = 3, .NewO = 6},
      {.Name = "fewer features and objects", .OldF = 5, .OldO = 9, .NewF = 2, .NewO = 4},
      {.Name = "more features and objects", .OldF = 2, .OldO = 3, .NewF = 4, .NewO = 7},
      {.Name = "more features, fewer objects", .OldF = 2, .OldO = 8, .NewF = 5, .NewO = 3},
      {.Name = "from empty", .OldF = 0, .OldO = 0, .NewF = 3, .NewO = 3},
  };
  TScratch Dir;
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    // The file's matrix: every third cell set, short and long texts (beyond the inline room).
    std::vector<TValue> Values;
    for (Integer F = 1; F <= Row.NewF; ++F)
      for (Integer O = 1; O <= Row.NewO; ++O)
        if ((F + O) % 3 == 0)
          Values.push_back({F, O, (O % 2 ? u"n" : u"a longer text ") + IntToStr(F * O)});
    TFeatureMatrix A(nullptr);
    MakeSparse(A, Row.NewF, Row.NewO, Values);
    A.Save(Dir.Name("a.txt"));
    // The matrix loaded into: every cell set, with texts both longer and shorter than A's.
    std::vector<TValue> Old;
    for (Integer F = 1; F <= Row.OldF; ++F)
      for (Integer O = 1; O <= Row.OldO; ++O)
        Old.push_back({F, O, (O % 2 ? u"an old text of some length " : u"o") + IntToStr(O)});
    TFeatureMatrix M(nullptr);
    MakeSparse(M, Row.OldF, Row.OldO, Old);
    ASSERT_EQ(M.Load(Dir.Name("a.txt")), 0);
    ExpectSameMatrix(A, M);
  }
}

// The values against a plain model through every kind of edit and load. The texts are long and
// short enough that replaced ones pile up in the matrix's store of texts, which must compact it
// without disturbing any value.
TEST(TFeatureMatrix, ValuesMatchAModelThroughEveryEdit) {
  TScratch Dir;
  std::mt19937 Rng(20261213);
  const auto Pick = [&](Integer N) { return static_cast<Integer>(Rng() % std::uint32_t(N)); };
  const auto RandomText = [&] {
    String T(std::size_t(Pick(4) == 0 ? 0 : Pick(40)), u'a');
    for (char16_t& C : T) C = char16_t(u'a' + Pick(26));
    return T;
  };
  TFeatureMatrix M(nullptr);
  std::vector<std::vector<String>> Model;  // [feature - 1][object - 1]
  Integer Objects = 0;                     // of the model, which may have no feature
  const auto NF = [&] { return Integer(Model.size()); };
  const auto NO = [&] { return Objects; };
  const auto Resize = [&](Integer NewF, Integer NewO) {
    ASSERT_TRUE(M.Resize(NewF, NewO));
    Model.resize(std::size_t(NewF));
    for (auto& Column : Model) Column.resize(std::size_t(NewO));
    Objects = NewO;
    for (Integer F = 1; F <= NewF; ++F) M.SetFeatProps(F, Props(u"s", fkString));
  };
  Resize(4, 8);
  for (int Step = 0; Step < 3000; ++Step) {
    const Integer Op = Pick(20);
    const Integer F = NF() == 0 ? 0 : 1 + Pick(NF()), O = NO() == 0 ? 0 : 1 + Pick(NO());
    SCOPED_TRACE("step " + std::to_string(Step) + ", operation " + std::to_string(Op));
    if (Op < 10 && F != 0 && O != 0) {
      const String T = RandomText();
      M.SetFeatValStr(F, O, T);
      Model[F - 1][O - 1] = T;
    } else if (Op == 10 && F != 0) {
      const String T = RandomText();
      M.Fill(F, T);
      for (String& V : Model[F - 1]) V = T;
    } else if (Op == 11 && O != 0) {
      M.ClearObject(O);
      for (auto& Column : Model) Column[O - 1].clear();
    } else if (Op == 12 && F != 0) {
      M.ClearFeature(F);
      for (String& V : Model[F - 1]) V.clear();
    } else if (Op == 13 && O != 0) {
      const Integer Target = 1 + Pick(NO());
      M.CopyObject(O, Target);
      for (auto& Column : Model) Column[Target - 1] = Column[O - 1];
    } else if (Op == 14 && O != 0) {
      M.InsertObject(O);
      for (auto& Column : Model) Column.insert(Column.begin() + (O - 1), String());
      ++Objects;
    } else if (Op == 15 && O != 0) {
      M.RemoveObject(O);
      for (auto& Column : Model) Column.erase(Column.begin() + (O - 1));
      --Objects;
    } else if (Op == 16 && NF() < 7) {
      const Integer At = 1 + Pick(NF() + 1);
      M.InsertFeature(At);
      M.SetFeatProps(At, Props(u"s", fkString));
      Model.insert(Model.begin() + (At - 1), std::vector<String>(std::size_t(NO())));
    } else if (Op == 17) {
      Resize(Pick(7), Pick(13));
    } else if (Op == 18) {  // a file that sets every value twice, the first text a stale one
      std::string Text = "#featvals " + std::to_string(NF()) + " " + std::to_string(NO()) + "\r\n";
      for (int Pass = 0; Pass < 2; ++Pass)
        for (Integer I = 1; I <= NF(); ++I)
          for (Integer J = 1; J <= NO(); ++J)
            Text += std::to_string(I) + " " + std::to_string(J) + " " +
                    StringToUtf8(Pass == 0 ? RandomText() : Model[I - 1][J - 1]) + "\r\n";
      WriteBytes(Dir.Host("twice.txt"), Text + "#featend\r\n");
      ASSERT_EQ(M.Load(Dir.Name("twice.txt")), 0);
      for (Integer I = 1; I <= NF(); ++I) M.SetFeatProps(I, Props(u"s", fkString));
    } else if (Op == 19) {
      TFeatureMatrix Copy(nullptr);
      Copy.Assign(&M);
      M.Clear();
      M.Assign(&Copy);
    }
    ASSERT_EQ(M.NFeatures(), NF());
    ASSERT_EQ(M.NObjects(), NO());
    for (Integer I = 1; I <= NF(); ++I)
      for (Integer J = 1; J <= NO(); ++J)
        ASSERT_EQ(M.FeatVal(I, J), Model[I - 1][J - 1]) << "value " << I << "," << J;
  }
}

// Bytes the heap has handed out, large blocks (mapped on their own) included.
std::size_t AllocatedBytes() {
  const struct mallinfo2 Info = mallinfo2();
  return Info.uordblks + Info.hblkhd;
}

// Replacing a value again and again keeps the memory of one value, not of every text it held.
TEST(TFeatureMatrix, ReplacedTextsDoNotPileUp) {
  TFeatureMatrix M(nullptr);
  M.Resize(1, 2);
  M.SetFeatProps(1, Props(u"s", fkString));
  const String Short(1000, u'a'), Long(1001, u'b');
  M.SetFeatValStr(1, 1, Short);
  const std::size_t Before = AllocatedBytes();
  if (Before == 0) GTEST_SKIP() << "mallinfo2 reports nothing under this allocator";
  for (int I = 0; I < 5000; ++I) {  // each longer text needs new room: 10 MB if never reused
    M.SetFeatValStr(1, 1, I % 2 ? Short : Long);
    M.SetFeatValStr(1, 2, I % 2 ? Long : Short);
  }
  EXPECT_LT(AllocatedBytes(), Before + 100000);
  EXPECT_EQ(M.FeatVal(1, 1), Short);
  EXPECT_EQ(M.FeatVal(1, 2), Long);
}

TEST(TFeatureMatrix, TinyFilesWithLargeCountsLoad) {
  const struct {
    const char* Name;
    std::string Text;
    Integer NFeats, NObjs;
  } Rows[] = {
      {"100,000 definitions, version 2",
       "#featdef 100000 2\r\n#featvals 100000 3\r\n3 2 x\r\n#featend\r\n", 100000, 3},
      {"100,000 features without objects", "#featvals 100000 0\r\n#featend\r\n", 100000, 0},
      {"one value among 400,000", "#featvals 2 200000\r\n2 199999 x\r\n#featend\r\n", 2, 200000},
  };
  TScratch Dir;
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    WriteBytes(Dir.Host("m.txt"), Row.Text);
    TFeatureMatrix M(nullptr);
    ASSERT_EQ(M.Load(Dir.Name("m.txt")), 0);
    EXPECT_EQ(M.NFeatures(), Row.NFeats);
    EXPECT_EQ(M.NObjects(), Row.NObjs);
    EXPECT_TRUE(M.GetFeatProps(Row.NFeats).FeatName.Empty());
  }
}

TEST(TFeatureMatrix, HostileCountsFailCleanlyAndChangeNothing) {
  // Counts no machine can hold are refused before anything is allocated for them (ASan's
  // allocation limit would end the run otherwise), and the matrix stays as it was.
  const struct {
    const char* Name;
    std::string Text;
  } Rows[] = {
      {"largest counts", "#featvals 2147483647 2147483647\r\n1 1 x\r\n#featend\r\n"},
      {"largest counts, no values", "#featvals 2147483647 2147483647\r\n"},
      {"largest definition count", "#featdef 2147483647 1\r\n1 fplFeatName A\r\n"},
      {"largest definition count, version 2", "#featdef 2147483647 2\r\n#featend\r\n"},
  };
  TScratch Dir;
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    WriteBytes(Dir.Host("m.txt"), Row.Text);
    TFeatureMatrix M(nullptr);
    MakeSparse(M, 2, 3, {{2, 3, u"kept"}});
    const TSnapshot Before = Snap(M);
    int Events = 0;
    M.SetOnChange([&](TObject*) { ++Events; });
    EXPECT_EQ(M.Load(Dir.Name("m.txt")), -3);
    EXPECT_EQ(Events, 0);
    EXPECT_EQ(Snap(M), Before);
  }
  // The same limit holds for a resize asked for directly.
  TFeatureMatrix M(nullptr);
  MakeSparse(M, 2, 3, {{2, 3, u"kept"}});
  const TSnapshot Before = Snap(M);
  EXPECT_FALSE(M.Resize(2147483647, 2147483647));
  EXPECT_EQ(Snap(M), Before);
  EXPECT_THROW(M.SetNFeats(2147483647), EVYNDStructError);
  EXPECT_EQ(Snap(M), Before);
}

TEST(TFeatureMatrix, MemoryBudgetReadsTheHostFigures) {
  constexpr std::uint64_t kNone = UINT64_MAX;
  const struct {
    const char* Name;
    std::string_view MemInfo;
    std::uint64_t Physical, Limit, Expected;
  } Rows[] = {
      {"available and swap", "MemTotal: 900 kB\nMemAvailable:  500 kB\nSwapFree: 20 kB\n", 7, kNone,
       520 * 1024},
      {"no swap line", "MemAvailable: 500 kB\n", 7, kNone, 500 * 1024},
      {"limit below", "MemAvailable: 500 kB\nSwapFree: 20 kB\n", 7, 1000, 1000},
      {"no available line", "MemTotal: 900 kB\nMemFree: 10 kB\n", 7000, kNone, 7000},
      {"malformed value", "MemAvailable: lots\n", 7000, 5000, 5000},
      {"longer key only", "MemAvailableX: 5 kB\n", 7000, kNone, 7000},
      {"unreadable", "", 7000, kNone, 7000},
  };
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    EXPECT_EQ(detail::AvailableMemoryFrom(Row.MemInfo, Row.Physical, Row.Limit), Row.Expected);
  }
  detail::TMemoryBudget Budget(100);
  EXPECT_FALSE(Budget.Take(kNone, 2));  // no overflow
  EXPECT_TRUE(Budget.Take(10, 10));
  EXPECT_FALSE(Budget.Take(1, 1));
  EXPECT_EQ(Budget.Left(), 0u);
}

// -------------------------------------------------------------------------------------------------
// Texts the file cannot keep

TEST(TFeatureMatrix, TextsTheFileCannotKeepAreRefusedWhereTheyEnter) {
  const String P = u"Component \"M\": ";
  const String High(1, char16_t(0xD800)), Low(1, char16_t(0xDC00));
  const struct {
    const char* Name;
    std::function<void(TFeatureMatrix&)> Call;
    String Message;
  } Rows[] = {
      {"value with LF", [](auto& M) { M.SetFeatValStr(3, 2, u"a\nb"); },
       P + u"feature 3, object 2: a value with a line break cannot be saved"},
      {"value with CR", [](auto& M) { M.SetFeatValStr(3, 2, u"a\rb"); },
       P + u"feature 3, object 2: a value with a line break cannot be saved"},
      {"value with CR LF", [](auto& M) { M.SetFeatValStr(3, 1, u"a\r\n"); },
       P + u"feature 3, object 1: a value with a line break cannot be saved"},
      {"double with LF after the number", [](auto& M) { M.SetFeatValStr(2, 1, u"1.5\n2"); },
       P + u"feature 2, object 1: a value with a line break cannot be saved"},
      {"lone high surrogate", [&](auto& M) { M.SetFeatValStr(3, 1, u"a" + High); },
       P + u"feature 3, object 1: a value with an unpaired surrogate cannot be saved"},
      {"lone low surrogate", [&](auto& M) { M.SetFeatValStr(3, 1, Low + u"a"); },
       P + u"feature 3, object 1: a value with an unpaired surrogate cannot be saved"},
      {"reversed pair", [&](auto& M) { M.SetFeatValStr(3, 1, Low + High); },
       P + u"feature 3, object 1: a value with an unpaired surrogate cannot be saved"},
      {"fill with LF", [](auto& M) { M.Fill(3, u"x\n"); },
       P + u"feature 3: a value with a line break cannot be saved"},
      {"name with LF", [](auto& M) { M.SetFeatProps(3, Props(u"a\nb", fkString)); },
       P + u"feature 3: a name with a line break cannot be saved"},
      {"comment with CR",
       [](auto& M) {
         TFeatProps D = Props(u"s", fkString);
         D.Comment = u"in\rmm";
         M.SetFeatProps(3, D);
       },
       P + u"feature 3: a comment with a line break cannot be saved"},
      {"presets with CR LF",
       [](auto& M) {
         TFeatProps D = Props(u"s", fkString);
         D.PresetValues = u"1\r\n2";
         M.SetFeatProps(3, D);
       },
       P + u"feature 3: preset values with a line break cannot be saved"},
      {"presets with a lone surrogate",
       [&](auto& M) {
         TFeatProps D = Props(u"s", fkString);
         D.PresetValues = High;
         M.SetFeatProps(3, D);
       },
       P + u"feature 3: preset values with an unpaired surrogate cannot be saved"},
  };
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    TFeatureMatrix M(nullptr);
    MakeAllKinds(M, 2);
    M.SetFeatValStr(3, 1, u"old");
    const TSnapshot Before = Snap(M);
    int Events = 0;
    M.SetOnChange([&](TObject*) { ++Events; });
    EXPECT_EQ(ErrorOf([&] { Row.Call(M); }), Row.Message);
    EXPECT_EQ(Events, 0);
    EXPECT_EQ(Snap(M), Before);
  }
}

// Blanks separate the items of the file: the ends of a value and of a definition field come back
// without them (callers may keep such texts in memory; the file has no way to hold them).
TEST(TFeatureMatrix, BlanksAtTheEndsAreKeptInMemoryAndStrippedByTheFile) {
  TScratch Dir;
  TFeatureMatrix A(nullptr);
  MakeAllKinds(A, 1);
  A.SetFeatProps(3, Props(u"a ", fkString));
  A.SetFeatValStr(3, 1, u"  x y ");
  A.SetFeatValStr(2, 1, u" 1.5");  // the float test allows leading blanks
  EXPECT_EQ(A.GetFeatValStr(3, 1), u"  x y ");
  EXPECT_EQ(A.GetFeatValStr(2, 1), u" 1.5");
  A.Save(Dir.Name("b.txt"));
  TFeatureMatrix B(nullptr);
  ASSERT_EQ(B.Load(Dir.Name("b.txt")), 0);
  EXPECT_EQ(B.GetFeatValStr(3, 1), u"x y");
  EXPECT_EQ(B.GetFeatValStr(2, 1), u"1.5");
  EXPECT_EQ(B.GetFeatProps(3).FeatName.ToString(), u"a");
}

TEST(TFeatureMatrix, EveryTextItTakesLoadsBackExactly) {
  const String Pair = u"\U0001F600";
  const std::vector<String> Texts = {
      u"a b  c",          u"\tab\t",         u"\x01\x1f\x7f",
      u"#not a section",  u"<&>\"'",         u"\u00e9\u20ac\uffff",
      Pair + u"x" + Pair, String(u"\0x", 2), u"1 2 3",
      u"\u0085\u2028",
  };
  TScratch Dir;
  TFeatureMatrix A(nullptr);
  A.Resize(2, Integer(Texts.size()));
  TFeatProps D = Props(u" lead", fkString, 1);  // definitions keep their leading blanks
  D.Comment = u"  two \t";
  D.PresetValues = u" " + Pair + u" 1;2";
  A.SetFeatProps(1, D);
  A.SetFeatProps(2, Props(u"\u00c4\t", fkString, 2));
  for (std::size_t I = 0; I < Texts.size(); ++I) {
    A.SetFeatValStr(1, Integer(I) + 1, Texts[I]);
    A.SetFeatValStr(2, Integer(Texts.size() - I), Texts[I]);
  }
  A.Save(Dir.Name("t.txt"));
  TFeatureMatrix B(nullptr);
  ASSERT_EQ(B.Load(Dir.Name("t.txt")), 0);
  EXPECT_EQ(Snap(B), Snap(A));
}

// -------------------------------------------------------------------------------------------------
// Save keeps the previous file when it fails

TEST(TFeatureMatrix, SaveReplacesAnExistingFileAndKeepsItsMode) {
  TScratch Dir;
  WriteBytes(Dir.Host("m.txt"), "old");
  ASSERT_EQ(::chmod(Dir.Host("m.txt").c_str(), 0640), 0);
  TFeatureMatrix M(nullptr);
  M.Save(Dir.Name("m.txt"));
  EXPECT_EQ(ReadBytes(Dir.Host("m.txt")), "#featdef 0 1\r\n#featvals 0 0\r\n#featend\r\n");
  struct stat St {};
  ASSERT_EQ(::stat(Dir.Host("m.txt").c_str(), &St), 0);
  EXPECT_EQ(St.st_mode & 07777, 0640u);
  EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"m.txt"});
}

TEST(TFeatureMatrix, FailedSaveLeavesNoTraceAndKeepsTheTarget) {
  TScratch Dir;
  std::filesystem::create_directory(Dir.Host("target"));
  WriteBytes(Dir.Host("target/keep"), "precious");
  TFeatureMatrix M(nullptr);
  M.Resize(1, 1);
  EXPECT_THROW(M.Save(Dir.Name("target")), EInOutError);  // a directory cannot be replaced
  EXPECT_EQ(ReadBytes(Dir.Host("target/keep")), "precious");
  EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"target"});  // no temporary file left
  EXPECT_THROW(M.Save(Dir.Name("nodir/m.txt")), EInOutError);
}

}  // namespace
}  // namespace vyn
