// TComponent ownership, TPersistent assignment and TObject class names, against the lifetimes
// and errors the header documents, seen through a destruction-counting component.
#include "vyn/platform/classes.h"

#include <gtest/gtest.h>

#include "vyn/platform/exceptions.h"

namespace vyn {
namespace {

// Counts its destructions, so a test can see who deleted what.
class TTracked : public TComponent {
 public:
  // The counter is held by pointer and written in the destructor, so it must outlive every
  // TTracked that points at it.
  TTracked(TComponent* AOwner, int* Deaths) : TComponent(AOwner), FDeaths(Deaths) {}
  // Runs whichever way the object dies, by a direct delete or through its owner, so Deaths counts
  // both paths.
  ~TTracked() override { ++*FDeaths; }

 private:
  int* FDeaths;
};

TEST(TComponent, OwnerDeletesItsComponentsLastFirst) {
  int Deaths = 0;
  auto* Owner = new TComponent(nullptr);
  auto* A = new TTracked(Owner, &Deaths);
  auto* B = new TTracked(A, &Deaths);  // a grandchild, deleted through A
  // Only the owner keeps this pointer, so its death can be counted only through Owner's deletion.
  new TTracked(Owner, &Deaths);
  // Only direct children count: B belongs to A, so Owner lists A and the unnamed component, giving
  // 2.
  EXPECT_EQ(Owner->ComponentCount(), 2);
  EXPECT_EQ(Owner->Components(0), A);
  // Index 2 is one past the end and -1 lies before the start; both give null rather than raising.
  EXPECT_EQ(Owner->Components(2), nullptr);
  EXPECT_EQ(Owner->Components(-1), nullptr);
  EXPECT_EQ(B->Owner(), A);
  delete Owner;
  // 3 = A, the third component, and B through A; Owner itself is a plain TComponent and adds
  // nothing.
  EXPECT_EQ(Deaths, 3);
}

TEST(TComponent, DeletedComponentLeavesItsOwner) {
  int Deaths = 0;
  TComponent Owner(nullptr);
  auto* A = new TTracked(&Owner, &Deaths);
  auto* B = new TTracked(&Owner, &Deaths);
  // Deleting A directly must unlink it from Owner, or Owner would delete it a second time when it
  // goes out of scope.
  delete A;
  ASSERT_EQ(Owner.ComponentCount(), 1);
  EXPECT_EQ(Owner.Components(0), B);
  // Frees every owned component and empties the list, while Owner itself stays alive.
  Owner.DestroyComponents();
  EXPECT_EQ(Deaths, 2);
  EXPECT_EQ(Owner.ComponentCount(), 0);
}

TEST(TComponent, OwnershipMovesAndNamesAreFound) {
  int Deaths = 0;
  TComponent First(nullptr), Second(nullptr);
  auto* A = new TTracked(&First, &Deaths);
  A->SetName(u"Table1");
  // The lookup ignores case: "TABLE1" finds the name set as "Table1".
  EXPECT_EQ(First.FindComponent(u"TABLE1"), A);
  EXPECT_EQ(First.FindComponent(u"Table2"), nullptr);
  // Inserting into Second also takes A out of First's list.
  Second.InsertComponent(A);
  EXPECT_EQ(First.ComponentCount(), 0);
  EXPECT_EQ(A->Owner(), &Second);
  // Removal only unlinks, so A must then be deleted by hand; Deaths reaching exactly 1 shows
  // nothing deleted it before.
  Second.RemoveComponent(A);
  EXPECT_EQ(A->Owner(), nullptr);
  delete A;
  EXPECT_EQ(Deaths, 1);
}

class TPoint2 : public TPersistent {
 public:
  int X = 0;
  void Assign(const TPersistent* Source) override {
    // The cast accepts TPoint2 and descendants such as TPoint3. Any other source, null included,
    // falls through to the base Assign, which the next test expects to raise.
    if (const auto* P = dynamic_cast<const TPoint2*>(Source)) {
      X = P->X;
      return;
    }
    TPersistent::Assign(Source);
  }
};
class TPoint3 : public TPoint2 {};
class TUnrelated : public TPersistent {};

TEST(TPersistent, AssignCopiesFromOwnKindAndDescendants) {
  TPoint2 A;
  TPoint3 B;
  B.X = 7;
  A.Assign(&B);
  EXPECT_EQ(A.X, 7);
}

TEST(TPersistent, AssignFromUnrelatedClassRaisesAndLeavesTargetUnchanged) {
  TPoint2 A;
  A.X = 3;
  TUnrelated U;
  try {
    A.Assign(&U);
    FAIL() << "no exception";
  } catch (const EConvertError& E) {
    // The source's class comes first, then the target's, both without the namespace.
    EXPECT_EQ(E.Message(), u"Cannot assign a TUnrelated to a TPoint2");
  }
  EXPECT_EQ(A.X, 3);
  try {
    A.Assign(nullptr);
    FAIL() << "no exception";
  } catch (const EConvertError& E) {
    // A null source is named "nil" in the message.
    EXPECT_STREQ(E.what(), "Cannot assign a nil to a TPoint2");
  }
}

TEST(TObject, ClassNameHasNoNamespace) {
  TPoint3 P;
  EXPECT_EQ(P.ClassName(), u"TPoint3");
  EXPECT_EQ(TComponent(nullptr).ClassName(), u"TComponent");
}

}  // namespace
}  // namespace vyn
