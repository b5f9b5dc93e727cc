// The road from the fitting window: a new test of a client, the window's own
// Print on the DSL screen opens the DSL dialog in front of it with the
// window's client line, and the report printed from there carries the
// client, the ear and the comment typed into the window.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "FittingWindowFixture.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/ui/DSLTestFrm.h"
#include "fitting/ui/FittingWindows.h"
#include "print/RecordingPrinter.h"
#include "reports/coupler/ReportJob.h"
#include "reports/fitting/ui/FittingPrintFrm.h"
#include "shell/ui/ControlNames.h"
#include "testmenu/TestMenuCommands.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::testing {
namespace {

using ui::findControl;

struct KeptPrinter : print::RecordingPrinter {
  explicit KeptPrinter(std::vector<std::string>* out) : out_(out) {}
  ~KeptPrinter() override { out_->push_back(transcript()); }
  std::vector<std::string>* out_;
};

class FittingWindowPrintTest : public FittingWindowFixture {
 protected:
  void SetUp() override {
    FittingWindowFixture::SetUp();
    saved = reports::reportPrinterFactory();
    reports::reportPrinterFactory() = [this](const std::string&) { return std::make_unique<KeptPrinter>(&jobs); };
  }
  void TearDown() override {
    reports::reportPrinterFactory() = saved;
    FittingWindowFixture::TearDown();
  }
  reports::ReportPrinterFactory saved;
  std::vector<std::string> jobs;
};

TEST_F(FittingWindowPrintTest, PrintFromTheWindowOpensTheDialogAndPrintsWhatTheWindowShows) {
  ui::installFittingPrintHook();
  ui::registerFittingWindows();
  navigator::testMenuState().currentClientCode = client;
  navigator::testWindowOpeners().openNewFittingTest();
  auto* window = dynamic_cast<ui::DSLTestFrm*>(ui::windows().find("DSLTestFrm"));
  ASSERT_NE(window, nullptr);
  fittingWindowModel().TestComment.Text = "Q";
  fittingWindowModel().SSTab1 = 4;

  findControl<QAction>(window, "mnuPrint")->trigger();
  auto* dialog = window->findChild<ui::FittingPrintFrm*>("DSLPrintFrm");
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(dialog->isModal());
  const std::string clientLine = fittingWindowModel().StatusBar1[2];
  EXPECT_NE(clientLine.find("Ann Lee"), std::string::npos);
  EXPECT_EQ(findControl<QLabel>(dialog, "Panels", 1)->text().toStdString(), clientLine);
  // The fitting window stays usable behind the dialog.
  EXPECT_TRUE(window->isEnabled());

  findControl<QCheckBox>(dialog, "CrLbl1", 0)->setChecked(true);
  findControl<QPushButton>(dialog, "SSCommand3")->click();
  ASSERT_EQ(jobs.size(), 1u);
  const std::string& job = jobs[0];
  EXPECT_NE(job.find("\"Ann\""), std::string::npos);
  EXPECT_NE(job.find("\"RIGHT\""), std::string::npos);
  EXPECT_NE(job.find("\"  Q\""), std::string::npos);
  EXPECT_NE(job.find("end job"), std::string::npos);
}

}  // namespace
}  // namespace orvalis::testing
