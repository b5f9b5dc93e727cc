// Models of an open test made by hand, its view for the reports, a recording
// printer and an office database with Ann Lee's aid.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "OfficeFixture.h"
#include "coupler/CouplerTestState.h"
#include "print/RecordingPrinter.h"
#include "reports/coupler/CouplerReportView.h"
#include "shell/ReportHeaderGlobals.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/report/ReportHeader.h"

namespace orvalis::testing {

using Op = print::RecordedOperation;

class ReportFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    reportHeaderGlobals() = ReportHeaderGlobals{};
    ann = office.client("Ann", "Lee");
    office.db->update("Client", {{"CliNo", "C-77"}}, "CliCode", ann);
    aid = office.aid(ann, office.model(office.maker("Acme"), "M1"), "123", "R");
    for (auto& box : responseBoxes) box.caption = "<Empty>";
  }

  // The caption the test's own window gives a test of `kind`, which the
  // printed pages carry as their title.
  static std::string captionOfKind(int kind) {
    switch (kind) {
      case testStateAnsi87: return "Orvalis - ANSI S3.22 - 87 Test";
      case testStateAnsi92: return "Orvalis -  ANSI s3.42 - 1992 Test";
      case testStateAnsi96: return "Orvalis - ANSI S3.22 - 1996 Test";
      case testStateIec: return "Orvalis - IEC 118-7, 94 Test";
      case testStateJis: return "Orvalis - JIS Test";
      default: return "Orvalis - ACIC Sequence Test";
    }
  }

  // A coupler test (window I and its data window) of `kind`.
  reports::CouplerReportView couplerView(int kind) {
    reports::CouplerReportView v;
    v.testState = kind;
    v.testCaption = captionOfKind(kind);
    v.grid1 = &test.grid1;
    v.grid2 = &test.grid2;
    v.grid5 = &test.grid5;
    for (CurveCheckBox& box : test.chkCurve) v.slotBoxes.push_back(&box);
    data.caption = v.testCaption;
    v.data = &data;
    v.curves = &curves;
    v.clientCode = ann;
    v.aidCode = aid;
    return v;
  }

  // A response test of twelve slots, its own data window.
  reports::CouplerReportView responseView(int kind) {
    reports::CouplerReportView v = couplerView(kind);
    v.slotBoxes.clear();
    for (CurveCheckBox& box : responseBoxes) v.slotBoxes.push_back(&box);
    v.grid1 = v.grid2 = v.grid5 = nullptr;
    data.caption = v.testCaption = "Orvalis - Hearing Aid Tests";
    return v;
  }

  std::vector<Op> texts() const { return printer.operationsOf(Op::Kind::Text); }
  std::vector<Op> textsStartingWith(const std::string& start) const {
    std::vector<Op> found;
    for (const Op& op : texts())
      if (op.text.rfind(start, 0) == 0) found.push_back(op);
    return found;
  }
  const Op* text(const std::string& exact) const {
    for (const Op& op : printer.operations())
      if (op.kind == Op::Kind::Text && op.text == exact) return &op;
    return nullptr;
  }
  int newPages() const { return static_cast<int>(printer.operationsOf(Op::Kind::NewPage).size()); }

  OfficeDatabase office;
  ScriptedMessageBoxes boxes;
  print::RecordingPrinter printer;
  CouplerTestWindowModel test;
  TestDataWindowModel data;
  std::array<CurveCheckBox, 12> responseBoxes;
  CurveBuffer curves;
  std::int64_t ann = 0, aid = 0;
};

}  // namespace orvalis::testing
