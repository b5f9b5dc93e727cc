/*
 * Checks the curve data report along two paths. Layout tests print straight onto the fixture's
 * printer and look up texts by position. Job tests go through the global printer factory, which
 * the fixture replaces so that each finished printer leaves its name, operations and final state
 * in a list.
 */
#include <memory>

#include "AudiogramFixture.h"
#include "reports/coupler/ReportJob.h"

namespace orvalis::testing {
namespace {

// A recording printer that hands its log over when the report lets it go.
struct KeptPrinter : print::RecordingPrinter {
  struct Kept {
    std::string name;
    std::vector<Op> operations;
    print::JobState state;
  };
  KeptPrinter(std::string name, std::vector<Kept>* out) : name_(std::move(name)), out_(out) {}
  // The entry is added only on destruction, so the list is in the order the reports release their
  // printers and must outlive every one of them.
  ~KeptPrinter() override { out_->push_back({name_, operations(), jobState()}); }
  std::string name_;
  std::vector<Kept>* out_;
};

class CurveDataReportTest : public AudiogramFixture {
 protected:
  void SetUp() override {
    AudiogramFixture::SetUp();
    saved = reports::reportPrinterFactory();
    // The lambda captures this test object, so the global factory must be put back before the
    // object goes.
    reports::reportPrinterFactory() = [this](const std::string& name) -> std::unique_ptr<print::Printer> {
      auto p = std::make_unique<KeptPrinter>(name, &jobs);
      // The flag is read when the report asks for its printer, so a test has to set it before
      // starting the report.
      if (failEverything) p->failWhen([](const Op&) { return true; }, "Printer error", true);
      return p;
    };
  }
  void TearDown() override { reports::reportPrinterFactory() = saved; }
  void print() { ASSERT_TRUE(reports::printCurveDataReportOn(printer, source())); }

  reports::ReportPrinterFactory saved;
  std::vector<KeptPrinter::Kept> jobs;
  bool failEverything = false;
};

TEST_F(CurveDataReportTest, TablesStandWhereTheirColumnsAre) {
  setCell(screen.CrvGrid2, 125, 0, "10");
  setCell(screen.CrvGrid2, 125, 7, "22");
  setCell(screen.CrvGrid1, 250, 0, "*45");
  setCell(screen.CrvGrid1, 250, 3, "90");
  setCell(screen.Grid3, 500, 0, "33");
  print();
  EXPECT_TRUE(boxes.texts().empty()) << ::testing::PrintToString(boxes.texts());
  EXPECT_NE(text(" --- Hearing  Evaluation  Report ---"), nullptr);
  EXPECT_NE(text("       (Audiometric Curve Data)     "), nullptr);
  struct Expect {
    const char* text;
    double x, y;
  };
  // In the upper table a column is 47.5 wide and the ears alternate: grid column c lands in column
  // 4 + 2c for the right ear and 5 + 2c for the left. So \"22\" from column 7 is in 18 and \"90\"
  // from column 3 in 11. Rows are 23 apart in both tables; 500 Hz is the third row, at 530 + 46 +
  // 5 = 581.
  const Expect cases[] = {
      {"125", 111.25, 155},
      {"10", 46 + 47.5 * 4, 155},
      {"22", 46 + 47.5 * (4 + 14), 155},
      {"*45", 46 + 47.5 * 5, 178},
      {"90", 46 + 47.5 * (5 + 6), 178},
      {"33", 50 + 2 * 940.0 / 11 + 6, 530 + 23 * 2 + 5},
  };
  for (const Expect& e : cases) {
    const Op* op = text(e.text);
    ASSERT_NE(op, nullptr) << e.text;
    EXPECT_NEAR(op->x1, e.x, 0.01) << e.text;
    EXPECT_NEAR(op->y1, e.y, 0.01) << e.text;
  }
  const Op* title = text(" Sound Field Audiometry - Curve Data ");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->y1, 465);
  printer.setFont(title->font);
  // The title is centred on x = 500, with a little more than half a unit allowed for rounding.
  EXPECT_NEAR(title->x1 + printer.textWidth(title->text) / 2, 500, 0.6);
  bool evaluationBox = false;
  for (const Op& op : printer.operationsOf(Op::Kind::Box))
    if (op.x1 == 50 && op.y1 == 840 && op.x2 == 990 && op.y2 == 940 && op.pen.style == print::LineStyle::Dot &&
        op.pen.width == 1)
      evaluationBox = true;
  EXPECT_TRUE(evaluationBox);
  EXPECT_NE(text("AU-1"), nullptr);
  const Op* r = nullptr;
  const std::vector<Op> shown = texts();
  for (const Op& op : shown)
    if (op.text == "R") r = &op;
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->colour, print::kRed);
}

TEST_F(CurveDataReportTest, BothReportsAreTwoDocumentsAudiogramFirst) {
  reports::PrnAudGraph_1(source());
  reports::PrnAud(source());
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0].name, "Audiogram");
  EXPECT_EQ(jobs[0].state, print::JobState::Ended);
  EXPECT_EQ(jobs[1].name, "Audiometric Curve Data");
  EXPECT_EQ(jobs[1].state, print::JobState::Ended);
}

TEST_F(CurveDataReportTest, APrinterThatGivesUpAbortsTheJobWithTheReportsBox) {
  failEverything = true;
  reports::PrnAud(source());
  // A failed job still releases its printer, so exactly one entry is expected, in a state other
  // than Ended.
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_NE(jobs[0].state, print::JobState::Ended);
  ASSERT_FALSE(boxes.texts().empty());
  // Other boxes may come first; the report's own message has to be the last one shown.
  EXPECT_EQ(boxes.texts().back().rfind("PrnAud_Error: when printing curve data...", 0), 0u)
      << ::testing::PrintToString(boxes.texts());
}

}  // namespace
}  // namespace orvalis::testing
