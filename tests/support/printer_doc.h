// A fixture for tests that draw on the printer's page: a print job begun before each test, with
// its file name in a scratch folder, and aborted after it, so that nothing is ever printed.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "vyn/platform/printer.h"

#include "tests/support/scratch_dir.h"

namespace vyn::testutil {

class TPrinterDocTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = std::make_unique<TScratch>();
    Printer()->SetFileName(Dir->Name("never-written.pdf"));
    Printer()->BeginDoc();
  }
  void TearDown() override {
    Printer()->Abort();
    Printer()->SetFileName(u"print.pdf");
  }
  std::unique_ptr<TScratch> Dir;
};

}  // namespace vyn::testutil
