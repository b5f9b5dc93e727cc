// The audiogram window's Print: the print options open over it for an
// audiometric test, and with both reports ticked the printer receives two
// documents, the audiogram first, each showing the window's unsaved values.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "AudiometryFixture.h"
#include "audiometry/ui/FrmUjoAud.h"
#include "coupler/CouplerTestState.h"
#include "print/RecordingPrinter.h"
#include "reports/audiogram/AudiogramPrintHook.h"
#include "reports/coupler/ReportJob.h"
#include "reports/windows/PrnOptFrm.h"
#include "shell/ui/WindowRegistry.h"
#include "support/QtTestApp.h"
#include "testmenu/OutlineBuilder.h"
#include "testmenu/TestMenuCommands.h"

namespace orvalis::audiometry {
namespace {

struct Job {
  std::string name;
  std::string transcript;
  print::JobState state;
};

struct KeptPrinter : print::RecordingPrinter {
  KeptPrinter(std::string name, std::vector<Job>* out) : name_(std::move(name)), out_(out) {}
  ~KeptPrinter() override { out_->push_back({name_, transcript(), jobState()}); }
  std::string name_;
  std::vector<Job>* out_;
};

class AudiogramWindowPrint : public AudiometryFixture {
 protected:
  void SetUp() override {
    testing::qtApp();
    AudiometryFixture::SetUp();
    shellState().settingsFilePath = (home / "Orvalis.ini").string();
    audiometryState() = AudiometryState{};
    ui::registerAudiogramWindow();
    reports::installAudiogramPrintHook();
    navigator::ShowInCliOutline(clientCode);
    navigator::testMenuState().data1.moveFirst();
    saved = reports::reportPrinterFactory();
    reports::reportPrinterFactory() = [this](const std::string& name) -> std::unique_ptr<print::Printer> {
      return std::make_unique<KeptPrinter>(name, &jobs);
    };
  }
  void TearDown() override {
    reports::reportPrinterFactory() = saved;
    boxes.alwaysAnswer("", BoxAnswer::No);
    ui::windows().unloadAll();
    AudiometryFixture::TearDown();
  }

  reports::ReportPrinterFactory saved;
  std::vector<Job> jobs;
};

TEST_F(AudiogramWindowPrint, PrintOpensTheOptionsAndPrintsBothReportsAudiogramFirst) {
  navigator::newAudiometricTest();
  auto* window = dynamic_cast<ui::FrmUjoAud*>(ui::windows().find(ui::kAudiogramWindow));
  ASSERT_NE(window, nullptr);
  window->screen().CrvGrid2.setTextMatrix(window->screen().CrvGrid2.fixedRows() + 4,
                                          window->screen().CrvGrid2.fixedCols(), "35");
  window->screen().spcTxt1[0] = "unsaved-srt";
  bool optionsShown = false;
  QTimer::singleShot(0, [&] {
    auto* options = dynamic_cast<ui::PrnOptFrm*>(QApplication::activeModalWidget());
    if (!options) return;
    optionsShown = true;
    options->printChosen();
  });
  window->runAudioCommand("print");
  EXPECT_TRUE(optionsShown);
  EXPECT_EQ(couplerTestState().testState, 1);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0].name, "Audiogram");
  EXPECT_EQ(jobs[0].state, print::JobState::Ended);
  EXPECT_NE(jobs[0].transcript.find("unsaved-srt"), std::string::npos);
  EXPECT_EQ(jobs[1].name, "Audiometric Curve Data");
  EXPECT_NE(jobs[1].transcript.find("\"35\""), std::string::npos);
}

}  // namespace
}  // namespace orvalis::audiometry
