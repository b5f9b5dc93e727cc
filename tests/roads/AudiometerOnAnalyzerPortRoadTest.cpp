// An audiometer where the analyzer should be: yarvix-instrument run as an
// AU47 on the analyzer's port, as a person who plugged the wrong cable meets
// it. Each capture that needs an analyzer says what it found there, by
// model, in a box the person answers with its button; it reads nothing from
// the audiometer, and nothing is stored as a measurement. And the other way
// round: a KL82 on the audiometer's port, which the audiogram window's
// Connect names as an analyzer.
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

#include "OperatorAtTheBoxes.h"
#include "RoadFixture.h"
#include "audiometry/ui/FrmUjoAud.h"
#include "coupler/controlpanel/windows/ControlPanelWindows.h"
#include "coupler/response/ResponseTest.h"
#include "db/OfficeDatabaseFile.h"
#include "shell/ui/ControlNames.h"

namespace orvalis::roads {
namespace {

using ui::findControl;

enum class Capture { GetCurves, LiveReading, ControlPanel };

struct CaptureCase {
  const char* name;
  Capture capture;
};
void PrintTo(const CaptureCase& c, std::ostream* os) { *os << c.name; }

class AudiometerOnAnalyzerPort : public RoadAtTheBoxes, public ::testing::WithParamInterface<CaptureCase> {
 protected:

  // The boxes since `from` that named the audiometer found on the port.
  int namedTheAudiometer(std::size_t from = 0) const {
    int n = 0;
    for (std::size_t i = from; i < op_->seen().size(); ++i) {
      const std::string& text = op_->seen()[i].text;
      n += text.find("is an audiometer") != std::string::npos && text.find("Yarvix AU47") != std::string::npos &&
           text.find("COM Port " + std::to_string(kFreshFolderCom)) != std::string::npos &&
           op_->seen()[i].answer == "OK";
    }
    return n;
  }

  static long long storedTests() {
    return db::currentDatabase()->scalar("SELECT COUNT(*) FROM Test WHERE TstCode > ?", {0}).asInteger();
  }
  static long long storedCurves() {
    return db::currentDatabase()->scalar("SELECT COUNT(*) FROM CurveParam WHERE TstCode > ?", {0}).asInteger();
  }
};

TEST_P(AudiometerOnAnalyzerPort, IsNamedAndNothingIsReadOrStored) {
  auto audiometer = instrument(kFreshFolderCom, "AU47");
  switch (GetParam().capture) {
    case Capture::GetCurves:
    case Capture::LiveReading: {
      QWidget* window = startAtTheResponseWindowOfANewAidTest();
      ASSERT_NE(window, nullptr);
      response::ResponseTest& w = response::responseWindow();
      if (GetParam().capture == Capture::GetCurves) {
        ASSERT_TRUE(trigger(window, "mnuGetCurves"));
      } else {
        auto* connect = findControl<QToolButton>(window, "IControl");
        ASSERT_NE(connect, nullptr);
        connect->click();
        EXPECT_FALSE(connect->isChecked()) << "the live reading runs on an audiometer";
      }
      EXPECT_EQ(namedTheAudiometer(), 1) << op_->said();
      EXPECT_TRUE(w.curves.list2.empty()) << op_->said();
      EXPECT_EQ(w.graph.usedSlotCount, 0) << "a slot was taken for nothing";
      EXPECT_FALSE(w.hasUnsavedCurves());
      trigger(window, "mnuSave");
      break;
    }
    case Capture::ControlPanel: {
      ui::CPanelMDI* frame = startAtTheControlPanelOfANewAidTest();
      ASSERT_NE(frame, nullptr);
      EXPECT_EQ(namedTheAudiometer(), 1) << "the set-up did not say what it found: " << op_->said();
      controlpanel::ControlPanel& panel = frame->panel();
      EXPECT_FALSE(panel.setUpComplete);
      // START and the panel's keys go to no audiometer: each says why.
      const std::size_t before = op_->seen().size();
      auto* startStop = findControl<QPushButton>(frame, "CmdStart");
      ASSERT_NE(startStop, nullptr);
      startStop->click();
      ASSERT_TRUE(waitUntil([&] { return namedTheAudiometer(before) == 1; }, 30)) << op_->said();
      EXPECT_FALSE(panel.loopActive);
      EXPECT_EQ(startStop->text(), "START");
      for (const auto& box : panel.crLbl1) EXPECT_FALSE(box.ticked) << op_->said();
      trigger(frame, "Button(9)");  // F9: save the marked curves
      EXPECT_EQ(op_->count("saved successfully"), 0) << op_->said();
      break;
    }
  }
  EXPECT_EQ(storedTests(), 0) << op_->said();
  EXPECT_EQ(storedCurves(), 0) << op_->said();
}

INSTANTIATE_TEST_SUITE_P(EachCapture, AudiometerOnAnalyzerPort,
                         ::testing::Values(CaptureCase{"GetCurves", Capture::GetCurves},
                                           CaptureCase{"LiveReading", Capture::LiveReading},
                                           CaptureCase{"ControlPanel", Capture::ControlPanel}),
                         [](const ::testing::TestParamInfo<CaptureCase>& info) { return std::string(info.param.name); });

// A KL82 where the audiometer should be: Connect springs back and says what
// answered on the audiometer's port, by model, each time it is pressed;
// nothing is entered into the audiogram.
class AnalyzerOnAudiometerPort : public RoadAtTheBoxes {};

TEST_F(AnalyzerOnAudiometerPort, ConnectNamesItAndSpringsBack) {
  auto analyzer = instrument(kFreshFolderCom, "KL82");
  ui::FrmUjoAud* window = startAtTheAudiogramOfANewClientTest();
  ASSERT_NE(window, nullptr);
  auto* connect = findControl<QPushButton>(window, "IControl");
  ASSERT_NE(connect, nullptr);
  const std::string named = "The instrument connected to the audiometer port (COM Port " +
                            std::to_string(kFreshFolderCom) + ") is an analyzer, a Yarvix KL82. ";
  op_->beforeAnswer = [&](QMessageBox& box) {
    if (box.text().toStdString().find(named) == std::string::npos) return;
    box.grab().save(QString::fromStdString((testing::artefactFolder("roads") / "analyzer-on-audiometer-port-box.png").string()));
  };
  for (int press = 1; press <= 2; ++press) {
    connect->click();
    EXPECT_FALSE(connect->isChecked()) << "listening to an analyzer";
    EXPECT_EQ(op_->count(named), press) << op_->said();
    EXPECT_EQ(op_->count("Could not communicate"), 0) << op_->said();
  }
  EXPECT_EQ(op_->seen().back().answer, "OK");
  for (int row = 2; row < 15; ++row) EXPECT_EQ(window->screen().CrvGrid1.textMatrix(row, 1), "") << row;
}

}  // namespace
}  // namespace orvalis::roads
