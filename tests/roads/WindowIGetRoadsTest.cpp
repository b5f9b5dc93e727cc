// Window I's Get Current Test (the Get Test button and the Tools entry)
// against yarvix-instrument run as its own program, with the analyzer's
// replies broken as a person meets them, each box answered by its button:
// an analyzer that does not answer gives one box per Get, answered Cancel;
// replies that come cut short are told within seconds, not after the
// driver's every retry; an analyzer that answers but is not showing the
// test is told what it refused, not that the cable is at fault.
#include <QApplication>

#include <chrono>
#include <cstdio>

#include "OperatorAtTheBoxes.h"
#include "RoadFixture.h"
#include "coupler/Ansi87Capture.h"
#include "coupler/ansi92/Ansi92State.h"
#include "link/CommandLayer.h"
#include "link/InstrumentCommands.h"
#include "link/LinkState.h"
#include "shell/ui/ControlNames.h"
#include "support/TempProgramFolder.h"

namespace orvalis::roads {
namespace {

using namespace std::chrono_literals;
using ui::windows;

struct WindowIKind {
  const char* name;
  const char* model;
  int launcherItem;
  const char* window;
  const char* state;  // the analyzer's menu state of the test, so its block can be read
  const char* getButton;
};
void PrintTo(const WindowIKind& c, std::ostream* os) { *os << c.name; }

const WindowIKind kAcic{"ACIC", "KL82", 5, "ujoansi2", "15", "SSCommand3"};

class WindowIGetRoads : public RoadAtTheBoxes {
 protected:
  void SetUp() override {
    RoadAtTheBoxes::SetUp();
    op_->answer("Could not communicate", "Cancel");
  }

  // The program on a fresh folder with the kind's window open for the aid.
  QWidget* openWindow(const WindowIKind& kind, const std::vector<std::string>& options) {
    analyzer_ = instrument(kFreshFolderCom, kind.model, options);
    start();
    if (!openTestMenuOnAid(office_) || !newAidTest(kind.launcherItem)) return nullptr;
    return windows().find(kind.window);
  }

  // Triggers a Get from the event loop, as a click does, and waits for it to
  // return; the time it took.
  std::chrono::milliseconds get(QWidget* window, const char* control) {
    const auto start = std::chrono::steady_clock::now();
    bool returned = false;
    QTimer::singleShot(0, [&] {
      if (!trigger(window, control)) click(window, control);
      returned = true;
    });
    waitUntil([&] { return returned; }, 120);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  }

  // The first box whose text holds `part` is pictured as the operator sees
  // it, under build/test-artefacts/roads/`file`.
  void pictureBox(const std::string& part, const std::string& file) {
    op_->beforeAnswer = [this, part, file](QMessageBox& box) {
      if (pictured_ || box.text().toStdString().find(part) == std::string::npos) return;
      pictured_ = box.grab().save(QString::fromStdString((testing::artefactFolder("roads") / file).string()));
    };
  }

  std::unique_ptr<testing::RoadInstrument> analyzer_;
  bool pictured_ = false;
};

class WindowIGetEachKind : public WindowIGetRoads, public ::testing::WithParamInterface<WindowIKind> {};

// The analyzer pulled away: each Get, from the button or the Tools entry,
// raises one box, and its Cancel ends the Get.
TEST_P(WindowIGetEachKind, AnAnalyzerThatDoesNotAnswerGivesOneBoxPerGet) {
  const WindowIKind& kind = GetParam();
  QWidget* window = openWindow(kind, {"--state", kind.state});
  ASSERT_NE(window, nullptr) << said();
  ASSERT_TRUE(analyzer_->command("fault silence always"));
  pictureBox("Could not communicate", std::string("window-i-get-no-answer-") + kind.name + ".png");
  for (const char* control : {kind.getButton, "mnuGet"}) {
    SCOPED_TRACE(control);
    const std::size_t before = op_->seen().size();
    get(window, control);
    // Anything the Get left to run after it returned has its chance too.
    waitUntil([] { return false; }, 1);
    int told = 0;
    for (std::size_t i = before; i < op_->seen().size(); ++i)
      told += op_->seen()[i].text.find("Could not communicate") != std::string::npos;
    EXPECT_EQ(told, 1) << op_->said();
  }
}

INSTANTIATE_TEST_SUITE_P(EachKind, WindowIGetEachKind,
                         ::testing::Values(kAcic, WindowIKind{"IEC", "KL86", 6, "ujoansi2", "3", "SSCommand3"},
                                           WindowIKind{"JIS", "KL86", 7, "ujoansi2", "4", "SSCommand3"},
                                           WindowIKind{"ANSI92", "KL86", 3, "FrmAnsi92", "12", "SSCommand2"}),
                         [](const ::testing::TestParamInfo<WindowIKind>& info) { return std::string(info.param.name); });

// An analyzer that sends the ANSI S3.42-1992 block but then does not answer
// the read of its level setting, which each of the five curves' labels
// needs: one box, whose Cancel ends the Get with nothing taken, and no box
// for each curve after it.
TEST_F(WindowIGetRoads, CancelOnTheLevelReadEndsTheAnsi92Get) {
  const WindowIKind kind{"ANSI92", "KL86", 3, "FrmAnsi92", "12", "SSCommand2"};
  QWidget* window = openWindow(kind, {"--state", kind.state});
  ASSERT_NE(window, nullptr) << said();
  ASSERT_TRUE(analyzer_->command("fault silence always on " + std::to_string(cmdReadParameter)));
  for (const char* control : {kind.getButton, "mnuGet"}) {
    SCOPED_TRACE(control);
    const std::size_t before = op_->seen().size();
    get(window, control);
    EXPECT_EQ(op_->seen().size() - before, 1u) << op_->said();
    EXPECT_FALSE(ansi92::ansi92Flags().ansi92CapturedFlag);
  }
}

// Every reply to the block read cut short on the line: the box comes within
// seconds of the Get (about 7 s on a 9600 bit/s line), not after the
// driver's retries, which take about half a minute here. The bound leaves
// room for a loaded machine and the sanitizer build.
TEST_F(WindowIGetRoads, TruncatedRepliesAreToldWithinSeconds) {
  QWidget* window = openWindow(kAcic, {"--state", kAcic.state});
  ASSERT_NE(window, nullptr) << said();
  ASSERT_TRUE(analyzer_->command("fault truncate always on " + std::to_string(cmdReadTestData)));
  const auto start = std::chrono::steady_clock::now();
  get(window, "mnuGet");
  const OperatorAtTheBoxes::SeenBox* told = op_->first("Could not communicate");
  ASSERT_NE(told, nullptr) << op_->said();
  const auto after = std::chrono::duration_cast<std::chrono::milliseconds>(told->shown - start);
  std::fprintf(stderr, "cut-short replies: told after %lld ms\n", static_cast<long long>(after.count()));
  EXPECT_LE(after, 15s) << after.count() << " ms";
  EXPECT_FALSE(couplerTestState().testCapturedFlag);
}

// An analyzer that answers but stands in its main menu refuses the block:
// the operator is told that, once, with no Retry that would change nothing.
TEST_F(WindowIGetRoads, AnAnalyzerNotShowingTheTestIsToldWhatItRefused) {
  QWidget* window = openWindow(kAcic, {});
  ASSERT_NE(window, nullptr) << said();
  pictureBox(testDataRefusedText, "window-i-get-refused.png");
  get(window, "mnuGet");
  EXPECT_EQ(op_->count("Could not communicate"), 0) << op_->said();
  ASSERT_NE(op_->first(testDataRefusedText), nullptr) << op_->said();
  EXPECT_EQ(op_->count(testDataRefusedText), 1) << op_->said();
  EXPECT_FALSE(couplerTestState().testCapturedFlag);
}

}  // namespace
}  // namespace orvalis::roads
