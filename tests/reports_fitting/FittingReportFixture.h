// A fitting session filled by hand for the reports: fresh fitting state and
// window model, an office database with the client and her hearing aid, tiny
// symbol pictures in the pictures folder, and a report printer factory that
// keeps every job's recording after the report has let its printer go.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "OfficeFixture.h"
#include "fitting/DslEnvironment.h"
#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "print/RecordingPrinter.h"
#include "reports/coupler/ReportJob.h"
#include "fitting/MeasuredCurves.h"
#include "reports/fitting/DslReport.h"
#include "reports/fitting/FittingReportCommon.h"
#include "reports/fitting/NalReport.h"
#include "reports/fitting/NalReportLinks.h"
#include "shell/ProgramFolder.h"
#include "shell/ReportHeaderGlobals.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ShellState.h"
#include "shell/SettingsReaders.h"
#include "shell/ShellTables.h"

namespace orvalis::testing {

using Op = print::RecordedOperation;

// A recording printer that hands its log to the test when the report lets it go.
class KeptRecordingPrinter : public print::RecordingPrinter {
 public:
  explicit KeptRecordingPrinter(std::vector<std::vector<Op>>& jobs) : jobs_(jobs) {}
  // The base part is still alive while this body runs, so its log can still be read. A job
  // therefore appears in the list only once its printer is destroyed, not when the document ends.
  ~KeptRecordingPrinter() override { jobs_.push_back(operations()); }

 private:
  // Held by reference, so the list must outlive every printer made on it.
  std::vector<std::vector<Op>>& jobs_;
};

// Rebuilds the shared state before each test, so one test's ticks, grids and page boxes do not
// reach the next. Tests change the session after SetUp, run a report, then look at jobs for what
// was drawn and at boxes for the messages shown.
class FittingReportFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    {
      auto fresh = std::make_unique<FittingState>();
      // Assigns over the shared object instead of replacing it, so the state the reports read
      // through the same accessor starts afresh.
      fittingState() = *fresh;
      auto freshWindow = std::make_unique<FittingWindowModel>();
      fittingWindowModel() = *freshWindow;
    }
    reports::nalReportLinks() = reports::NalReportLinks{};
    reports::dslReportPage() = reports::DslReportPage{};
    reports::nalReportLayout() = reports::NalReportLayout{};
    dslEnvironment() = DSLEnvironment{};
    dslEnvironment().GraphLines = true;
    dslEnvironment().GraphSymbols = true;
    dslEnvironment().DSLGainReduce = 60;
    dslEnvironment().NALGainReduce = 40;
    screenLoading() = false;
    reportHeaderGlobals() = ReportHeaderGlobals{};
    shellState().settingsFilePath = settingsFilePathFor(office.home.path());
    std::filesystem::create_directories(std::filesystem::path(shellState().settingsFilePath).parent_path());
    SetGlobalVariables();
    const std::string pictures = (office.home / "pictures").string();
    std::filesystem::create_directories(pictures);
    shellTables().picturesFolder = pictures + "/";
    ProjectLOAD();
    changeAudiometricSymbols(1);
    for (const char* name : {"OSymbol.bmp", "XSymbol.bmp", "U.gif", "kucuktur.bmp", "buyuktur.bmp", "OSymbolRED.gif",
                             "XSymbolBLUE.gif", "URED.gif", "UBLUE.gif", "LTASS.bmp", "NSymbol.bmp", "Num1.bmp",
                             "Num2.bmp", "Num3.bmp", "Num4.bmp", "Num1Bold.bmp", "Num2Bold.bmp", "Num3Bold.bmp",
                             "Num4Bold.bmp"}) {
      // The pictures the program ships, at their own size: a report must
      // place its text beside the real symbols.
      const std::filesystem::path shipped = resourceFolder() / "pictures" / name;
      std::error_code copyError;
      std::filesystem::copy_file(shipped, std::filesystem::path(pictures) / name,
                                 std::filesystem::copy_options::overwrite_existing, copyError);
      // A fatal failure in SetUp keeps the test body from running, so no report is checked against
      // an incomplete set of symbols.
      ASSERT_FALSE(copyError) << shipped << ": " << copyError.message();
    }

    // Must be taken before the next statement replaces the factory, since TearDown restores from
    // it.
    saved = reports::reportPrinterFactory();
    reports::reportPrinterFactory() = [this](const std::string&) -> std::unique_ptr<print::Printer> {
      auto p = std::make_unique<KeptRecordingPrinter>(jobs);
      // The paper code is read when a report asks for its printer, so a test can still change it
      // after SetUp, as the A4 test does with code 9.
      p->setPaperSize(reportHeaderGlobals().paperSizeCode);
      return p;
    };

    // The session: Ann Lee, her right aid, a test of today.
    FittingState& s = fittingState();
    s.DSLClient.CliNo = "C-7";
    s.DSLClient.CliName = "Ann";
    s.DSLClient.CliLastName = "Lee";
    s.DSLClient.CliBirthDate = "1950-03-07";
    s.session.DSLTestDate = "2026-12-01";
    s.session.DSLTestTime = "10:30";
    s.session.DSLOperatorName = "Pat Moss";
    s.session.DSLAnalyzerName = "Q9K. Sn:  77";
    const std::int64_t ann = office.client("Ann", "Lee", "1950-03-07");
    const std::int64_t aid = office.aid(ann, office.model(office.maker("Sonex"), "Aria 2"), "SN-41", "R");
    // The office database hands out the aid's code, so it is stored here rather than written as a
    // constant. The report finds the maker, model and serial number through it.
    s.session.DSLEarAids[0].DSLAidCode = static_cast<std::int32_t>(aid);
    // Data 1 with input 1 gives the real-ear SPL view, whose level axis runs from 160 down to 80
    // when the scroll bar is at 0. Tests of the gain or coupler views change these two codes.
    s.DSLEarRight.DSLMidLData = 1;
    s.DSLEarRight.DSLMidLInput = 1;
    s.DSLEarLeft.DSLMidLData = 1;
    s.DSLEarLeft.DSLMidLInput = 1;
  }
  void TearDown() override { reports::reportPrinterFactory() = saved; }

  // A session to print: thresholds, limits and a measured verification
  // curve of the right ear at five frequencies, the targets of the REAG
  // family, a test comment.
  void fillSession() {
    FittingWindowModel& w = fittingWindowModel();
    FittingState& s = fittingState();
    for (int f : {250, 500, 1000, 2000, 4000}) {
      // Integer division keeps the cells whole: 250 Hz gives 31 here and 4000 Hz gives 50. The
      // second column runs from 21 to 36 and the verification targets from 100 to 108.
      setCell(w.Gr_DSLAssessment, f, 1, std::to_string(30 + f / 200));
      setCell(w.Gr_DSLAssessment, f, 2, std::to_string(20 + f / 250));
      setCell(w.Gr_DSLAssessment, f, 5, "95");
      setCell(w.Gr_DSLMidVerification, f, 1, std::to_string(100 + f / 500));
      setCell(w.Gr_LTass, f, 1, "60");
    }
    // The caption is read into the new value before the assignment, so it survives while the other
    // members are replaced.
    for (std::size_t k : {0u, 2u}) w.CrvLbl3[k] = {w.CrvLbl3[k].Caption, true, true, true, print::rgb(200, 0, 0)};
    for (std::size_t k : {0u, 1u, 10u}) w.CrvLbl4[k] = {w.CrvLbl4[k].Caption, true, true, true, print::rgb(0, 120, 0)};
    selectItem(w.DSLSrcType[0], {{"Speech", 5}}, 0);
    selectItem(w.DSLSrcVal[0], {{"65", 65}}, 0);
    // The level and the last index must match the selections above, 65 and item data 5. If only
    // one side is changed, the report looks up a different curve from the one filled here.
    auto& m = s.DSLMeasuredCurves[1][0][static_cast<std::size_t>(getLevelIndex(65))][5];
    // The values climb from 95 to 101 and start again at every seventh point, so the line is not
    // flat and stays within the 80 to 160 window.
    for (std::size_t n = 0; n < 80; ++n) m.crvValue[n] = 95 + static_cast<float>(n % 7);
    w.TestComment.Text = "Comfortable in quiet; some feedback on the phone.";
    w.NALTargetOpt[3].Value = true;
    w.NALTargetOpt[1].Value = true;
    for (std::size_t i = 0; i < 4; ++i) {
      selectItem(w.NALTargetTypRA[i], {{"Composite", 6}}, 0);
      selectItem(w.NALTargetSrcRA[i], {{"65", 65}}, 0);
    }
    s.NALTargets.reagLevels[1] = {65, 65, 65};
    // Runs from 90 at the first band of the first curve to 98.5 at the last band of the third: 90
    // + 2 * 2 + 0.25 * 18.
    for (std::size_t c = 0; c < 3; ++c)
      for (std::size_t b = 0; b < 19; ++b) s.NALTargets.reagTargets[1][c][b] = 90 + 2.0 * c + 0.25 * b;
    for (auto& b : w.NALCrvRA) b.Value = true;
  }

  // From now on every job's printer fails on the first text that is `text`.
  void failOnText(const std::string& text) {
    // The text is captured by copy because the factory outlives this call; it stays in force until
    // TearDown. Unlike the factory from SetUp, this one does not pass the paper code on.
    reports::reportPrinterFactory() = [this, text](const std::string&) -> std::unique_ptr<print::Printer> {
      auto p = std::make_unique<KeptRecordingPrinter>(jobs);
      p->failWhen([text](const Op& op) { return op.kind == Op::Kind::Text && op.text == text; });
      return p;
    };
  }

  // The texts of a job, in order.
  static std::vector<Op> texts(const std::vector<Op>& job) {
    std::vector<Op> found;
    for (const Op& op : job)
      if (op.kind == Op::Kind::Text) found.push_back(op);
    return found;
  }
  // Returns the first text that matches exactly, blanks included, so "35" does not find " 35 ".
  // The result is null when there is none, and otherwise points into the job, so the vector must
  // stay alive and unchanged while it is used.
  static const Op* findText(const std::vector<Op>& job, const std::string& text) {
    for (const Op& op : job)
      if (op.kind == Op::Kind::Text && op.text == text) return &op;
    return nullptr;
  }
  static std::vector<Op> ofKind(const std::vector<Op>& job, Op::Kind kind) {
    std::vector<Op> found;
    for (const Op& op : job)
      if (op.kind == kind) found.push_back(op);
    return found;
  }
  static std::vector<Op> picturesOf(const std::vector<Op>& job, const std::string& fileName) {
    std::vector<Op> found;
    // Compares only the end of the recorded path. The size test comes first because the unsigned
    // subtraction would wrap round for a shorter text. For the 12 characters of "kucuktur.bmp" the
    // comparison starts 12 from the end.
    for (const Op& op : job)
      if (op.kind == Op::Kind::Picture && op.text.size() >= fileName.size() &&
          op.text.compare(op.text.size() - fileName.size(), fileName.size(), fileName) == 0)
        found.push_back(op);
    return found;
  }
  static void setCell(GridModel& grid, int frequency, int column, const std::string& text) {
    // Looks the row up by the frequency in column 0, skipping the heading rows. A frequency the
    // grid does not have changes nothing and raises no failure.
    for (int row = grid.fixedRows(); row < grid.rows(); ++row)
      if (grid.textMatrix(row, 0) == std::to_string(frequency)) grid.setTextMatrix(row, column, text);
  }
  static void selectItem(ListControl& list, const std::vector<std::pair<std::string, int>>& items, int selected) {
    list.clear();
    for (const auto& [text, data] : items) list.addItem(text, data);
    // Set after the items are in, as a position counted from 0 and not as item data: 1 in {{"55",
    // 55}, {"65", 65}} selects 65.
    list.ListIndex = selected;
  }

  OfficeDatabase office;
  ScriptedMessageBoxes boxes;
  // One entry per printer let go, in that order. Tests that print more than once clear it between
  // runs.
  std::vector<std::vector<Op>> jobs;
  reports::ReportPrinterFactory saved;
};

}  // namespace orvalis::testing
