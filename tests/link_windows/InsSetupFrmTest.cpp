// The analyzer print-label window offscreen, over the real driver against a
// simulated analyzer: the exact label block the analyzer receives, the label
// commands around it, the factory label, and keeping the label in the
// settings file.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

#include <chrono>
#include <thread>

#include "LinkWindowFixture.h"
#include "link/windows/ui/InsSetupFrm.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/TypingLimit.h"

namespace orvalis::testing {
namespace {

using ui::findControl;

// Tests reach the controls by name and judge the outcome from three places: what the simulated
// analyzer received, the boxes the fixture recorded, and the settings file.
class InsSetupFrmTest : public LinkWindowFixture {
 protected:
  ui::InsSetupFrm* open() {
    ui::registerPrintLabelWindow();
    auto* window = dynamic_cast<ui::InsSetupFrm*>(ui::windows().show("insSetupFrm"));
    EXPECT_NE(window, nullptr);
    return window;
  }
  // The index counts from 0, while the settings keys and the messages count from 1: line(w, 2) is
  // the one stored as "Line3".
  static QLineEdit* line(QWidget* w, int i) { return findControl<QLineEdit>(w, "insLabel", i); }
  static void click(QWidget* w, const char* name) { findControl<QPushButton>(w, name)->click(); }
  static void trigger(QWidget* w, const char* name) { findControl<QAction>(w, name)->trigger(); }
  // The last command of a label exchange goes out at the analyzer's next
  // poll, after the window's command has returned: wait for it to arrive.
  static Words controlsOnceArrived(sim::InstrumentSimulator& analyzer) {
    waitQuiet(analyzer);
    return sim::labelControls(analyzer);
  }

  // The words the analyzer must receive for a label: 14 per line, two
  // characters a word (the later one as the high byte), blanks to 26
  // characters, and a closing 0.
  static Words expectedWords(const std::vector<std::string>& lines) {
    Words words;
    for (std::string text : lines) {
      // Resizing cuts as well as pads: "AB" gains 24 blanks, while a line of 27 characters loses
      // its last one.
      text.resize(26, ' ');
      // For "AB" the first word is 0x4241. The casts to unsigned char matter for accented letters:
      // a negative char would be sign-extended and spoil the high byte.
      for (int k = 0; k < 13; ++k)
        words.push_back(static_cast<std::uint16_t>((static_cast<unsigned char>(text[2 * k + 1]) << 8) |
                                                   static_cast<unsigned char>(text[2 * k])));
      // This is the 14th word of the line, so line i, counted from 0, starts at word 14 * i.
      words.push_back(0);
    }
    return words;
  }
};

TEST_F(InsSetupFrmTest, SendsTheExactLabelBlockWithItsControls) {
  auto& analyzer = addInstrument(1, "KL82");
  auto* w = open();
  // The set mixes a short line, trailing blanks, an empty line, a line of 27 characters and
  // leading blanks, so padding, cutting and kept indents are all compared in one block.
  const std::vector<std::string> lines = {"AB",       "Orvalis Hearing Clinic", "12 Harbour Road   ",
                                          "",         "Tel. 555-0100",          "ABCDEFGHIJKLMNOPQRSTUVWXYZ1",
                                          "  indent", "end"};
  for (int i = 0; i < 8; ++i) line(w, i)->setText(QString::fromStdString(lines[static_cast<std::size_t>(i)]));
  click(w, "SSCommand1");

  EXPECT_EQ(controlsOnceArrived(analyzer), (Words{8, 2}));
  const Words sent = sim::labelWords(analyzer);
  // Eight lines of 14 words make 112. The size is asserted first because the checks below index
  // into the block.
  ASSERT_EQ(sent.size(), 112u);
  EXPECT_EQ(sent, expectedWords(lines));
  EXPECT_EQ(sent[0], (std::uint16_t{'B'} << 8) | 'A');
  EXPECT_EQ(sent[1], 0x2020);
  // The 27th character of a full line is not sent.
  EXPECT_EQ(sent[5 * 14 + 12], (std::uint16_t{'Z'} << 8) | 'Y');
  // Only the traffic after the last identify or capabilities command is compared, so the queries
  // made before the label do not affect the count of three.
  const auto tail = packetsAfterLast(packets(analyzer), {cmdIdentify, cmdReadCapabilities});
  ASSERT_EQ(tail.size(), 3u);
  // The order is part of the check: control 8 goes before the block and control 2 after it.
  EXPECT_EQ(tail[0], cmd(cmdLabelControl, {8}));
  EXPECT_EQ(tail[1].code, cmdWriteLabel);
  EXPECT_EQ(tail[2], cmd(cmdLabelControl, {2}));
  EXPECT_TRUE(boxTexts().empty());
}

TEST_F(InsSetupFrmTest, WhoGetsTheLabelDependsOnTheModelAndTheFirstLine) {
  // The controls and the written flag are what the simulator should have received; an empty
  // message means that no box may appear.
  struct Case {
    const char* model;
    const char* firstLine;
    Words controls;
    bool written;
    std::string message;
  };
  // Q9K and KL86 get only the closing 2 even with text in the first line, while Q5K gets the 8 as
  // well. KL82 got the 8 in the test above, where its first line was "AB"; here three blanks count
  // as empty and the 8 is left out. An audiometer on the analyzer port gets neither controls nor a
  // block.
  const std::vector<Case> cases = {
      {"Q9K", "Clinic", {2}, true, ""},
      {"KL86", "Clinic", {2}, true, ""},
      {"Q5K", "Clinic", {8, 2}, true, ""},
      {"KL82", "   ", {2}, true, ""},  // an empty first line: sent without the 8
      {"AU49", "Clinic", {}, false, "The instrument connected to the analyzer port (COM Port 1) is an audiometer, a Yarvix AU49. Please check "
       "your Yarvix Communications Setup. Set your analyzer to a proper serial communication port. "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    auto& analyzer = addInstrument(1, c.model);
    auto* w = open();
    line(w, 0)->setText(c.firstLine);
    // The second line has text in every case, so the KL82 row shows that a blank first line alone
    // is enough to drop the 8.
    line(w, 1)->setText("second line");
    // Boxes pile up over the loop, so the record is emptied before the command whose messages are
    // compared.
    boxes.clear();
    click(w, "SSCommand1");
    EXPECT_EQ(controlsOnceArrived(analyzer), c.controls);
    EXPECT_EQ(sim::labelWords(analyzer).size(), c.written ? 112u : 0u);
    if (c.message.empty())
      EXPECT_TRUE(boxTexts().empty());
    else
      EXPECT_EQ(boxTexts(), std::vector<std::string>{c.message});
    // Every case puts its instrument on port 1, so the previous one has to go completely: the
    // window is unloaded and its deferred deletion carried out, the port is closed, and only then
    // is the simulator dropped. The analyzer reference must not be used after that.
    ui::windows().unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    closeInstrumentPort(0);
    simulators.clear();
  }
}

TEST_F(InsSetupFrmTest, RestoresTheFactoryLabelOrSaysNoAnalyzerAnswered) {
  // No instrument exists yet, so both commands must fail. Their messages name the port
  // differently: "com1" when restoring, "1" when sending.
  auto* w = open();
  click(w, "SSCommand3");
  EXPECT_EQ(boxTexts(), std::vector<std::string>{"Analyzer is not found on comport: com1"});
  click(w, "SSCommand1");
  EXPECT_EQ(boxTexts().back(), "Analyzer is not found on comport: 1");

  // The analyzer appears while the window is already open, so the window has to find it when the
  // command runs, not when it opens.
  auto& analyzer = addInstrument(1, "Q3K");
  boxes.clear();
  trigger(w, "mnuRestore");
  // The factory label takes the single control 1, and no label block goes with it.
  EXPECT_EQ(controlsOnceArrived(analyzer), Words{1});
  EXPECT_TRUE(sim::labelWords(analyzer).empty());
  EXPECT_TRUE(boxTexts().empty());

  // Checking the connection on the chosen port names what answered there.
  trigger(w, "mnuCheck");
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_NE(boxes.last().text.find("Q3K"), std::string::npos) << boxes.last().text;
  EXPECT_NE(boxes.last().text.find("found on COM Port 1"), std::string::npos) << boxes.last().text;
}

TEST_F(InsSetupFrmTest, KeepsTheLabelInTheSettingsAndAsksBeforeLosingAnEdit) {
  auto* w = open();
  for (int i = 0; i < 8; ++i) EXPECT_EQ(line(w, i)->text(), "---------------------------");
  // The limit is one more than the 26 characters of a line that are sent, so a 27th can be typed
  // and stored but does not reach the analyzer.
  EXPECT_EQ(ui::typingLimit(line(w, 0)), 27);
  // Nothing edited: leaving asks nothing.
  click(w, "CmdExit");
  EXPECT_EQ(boxes.count(), 0u);
  EXPECT_FALSE(ui::windows().isLoaded("insSetupFrm"));
  // No event loop runs here, so the closed window's deferred deletion is carried out by hand
  // before the next one is opened.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  w = open();
  line(w, 2)->setText("Orvalis Clinic");
  // The answer is queued before the click because the box is answered while the click is still
  // being handled. Cancel must leave the window open, the edit in place and the settings
  // untouched.
  boxes.thenAnswer(BoxAnswer::Cancel);
  click(w, "CmdExit");
  EXPECT_EQ(boxes.last().text, "Do you want to save the changes to the label?");
  EXPECT_EQ(boxes.last().title, "EXIT");
  EXPECT_EQ(boxes.last().style.buttons, BoxButtons::YesNoCancel);
  EXPECT_TRUE(ui::windows().isLoaded("insSetupFrm"));
  EXPECT_EQ(line(w, 2)->text(), "Orvalis Clinic");
  EXPECT_EQ(setting("Analyzer Print Label", "Line3"), "");

  boxes.thenAnswer(BoxAnswer::Yes);
  click(w, "CmdExit");
  EXPECT_FALSE(ui::windows().isLoaded("insSetupFrm"));
  EXPECT_EQ(setting("Analyzer Print Label", "Line3"), "Orvalis Clinic");
  // Yes stores the whole label, including lines that were not edited.
  EXPECT_EQ(setting("Analyzer Print Label", "Line1"), "---------------------------");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // A newly opened window can have this text only from the settings file.
  w = open();
  EXPECT_EQ(line(w, 2)->text(), "Orvalis Clinic");
}

TEST_F(InsSetupFrmTest, ALineTooLongIsNotStored) {
  auto* w = open();
  w->setup().setLine(4, std::string(30, 'x'));
  trigger(w, "mnuSave");
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text,
            "Line 5 of the label is longer than 27 characters. Please shorten it; the label was not saved.");
  // One line too long holds back the whole label: none of the eight keys is written.
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(setting("Analyzer Print Label", "Line" + std::to_string(i)), "");
}

TEST_F(InsSetupFrmTest, AccentedLettersGoAsTheirEightBitCodes) {
  auto& analyzer = addInstrument(1, "KL86");
  auto* w = open();
  // 27 characters, 29 bytes in UTF-8: a full line, not a line too long.
  const QString clinic = QString::fromUtf8("Clinique M\u00e9dicale de Qu\u00e9bec");
  ASSERT_EQ(clinic.size(), 27);
  line(w, 0)->setText(clinic);
  trigger(w, "mnuSave");
  EXPECT_TRUE(boxTexts().empty());
  // The settings keep all 27 characters as UTF-8, including the last one, which is not sent.
  EXPECT_EQ(setting("Analyzer Print Label", "Line1"), clinic.toStdString());

  click(w, "SSCommand1");
  EXPECT_EQ(controlsOnceArrived(analyzer), Words{2});
  const Words sent = sim::labelWords(analyzer);
  ASSERT_EQ(sent.size(), 112u);
  // expectedWords pairs bytes, so it needs one byte per character. In UTF-8 each é takes two
  // bytes, and everything after the first would shift.
  std::vector<std::string> latin1 = {std::string(clinic.toLatin1().constData())};
  for (int i = 1; i < 8; ++i) latin1.push_back(line(w, i)->text().toStdString());
  EXPECT_EQ(sent, expectedWords(latin1));
  // The first é is character 11, the low byte of word 5; the second is
  // character 24, the high byte of word 11. The 27th character is not sent.
  EXPECT_EQ(sent[5], (std::uint16_t{'d'} << 8) | 0xE9);
  EXPECT_EQ(sent[11], (std::uint16_t{0xE9} << 8) | 'u');
  EXPECT_EQ(sent[12], (std::uint16_t{'e'} << 8) | 'b');
  EXPECT_TRUE(boxTexts().empty());
}

TEST_F(InsSetupFrmTest, ACharacterWithoutAnEightBitCodeIsRefused) {
  auto& analyzer = addInstrument(1, "KL86");
  auto* w = open();
  // The euro sign is U+20AC, above 0xFF, so it has no Latin-1 code.
  line(w, 3)->setText(QString::fromUtf8("Price 10 \u20ac"));
  trigger(w, "mnuSave");
  EXPECT_EQ(boxTexts(), std::vector<std::string>{"Line 4 of the label holds a character the analyzer cannot print. "
                                                 "Please change it; the label was not saved."});
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(setting("Analyzer Print Label", "Line" + std::to_string(i)), "");

  // Sending is refused for the same reason as saving; only the end of the message differs.
  boxes.clear();
  click(w, "SSCommand1");
  EXPECT_EQ(boxTexts(), std::vector<std::string>{"Line 4 of the label holds a character the analyzer cannot print. "
                                                 "Please change it; the label was not sent."});
  EXPECT_TRUE(sim::labelWords(analyzer).empty());
  // The label is checked before any traffic: not even an identify command reaches the analyzer.
  EXPECT_TRUE(packets(analyzer).empty());
}

}  // namespace
}  // namespace orvalis::testing
