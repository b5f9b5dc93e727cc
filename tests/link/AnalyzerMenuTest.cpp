// The analyzer menu commands and the print label, per model, as the packets
// that reach the analyzer after it has been identified.
#include "LinkHarness.h"
#include "link/AnalyzerLabel.h"
#include "link/AnalyzerMenuCommands.h"

namespace orvalis::testing {
namespace {

using namespace std::chrono_literals;

class LinkAnalyzerMenu : public LinkFixture {
 protected:
  // Runs a command and gives the packets after the identification it made,
  // all of them: the command has returned and the link is quiet.
  std::vector<Packet> after(sim::InstrumentSimulator& sim, const std::function<void()>& command) {
    sim.clearLog();
    command();
    return packetsAfterLast(packetsWhenQuiet(sim), {cmdIdentify, cmdReadCapabilities});
  }
};

TEST_F(LinkAnalyzerMenu, LevelPerModelAndState) {
  struct Case {
    const char* model;
    sim::SimMenuState start;
    std::vector<Packet> expected;
  } cases[] = {
      {"KL86", {2, 0}, {cmd(cmdReadState),
                        // ExitToMainState
                        sync(), sync(), cmd(cmdReadState), sync(), cmd(cmdSetState, {2, -1}), sync(),
                        cmd(cmdReadState), cmd(cmdSetState, {1, 0}),
                        cmd(cmdSetState, {1, 0}), sync(), cmd(cmdStartLeveling), sync()}},
      {"Q9K", {4, 0}, {cmd(cmdReadState), sync(), sync(), cmd(cmdReadState), cmd(cmdReset), cmd(cmdSetState, {1, 0}),
                       cmd(cmdSetState, {1, 0}), sync(), cmd(cmdStartLeveling), sync()}},
      {"Q5K", {2, 0}, {cmd(cmdReadState), cmd(cmdSetState, {1, 0}), sync(), cmd(cmdStartLeveling), sync()}},
      {"KL82", {1, 6}, {cmd(cmdReadState), cmd(cmdStartLeveling), sync()}},
      {"AU47", {3, 0}, {cmd(cmdReadState), cmd(cmdStartLeveling), sync()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    auto& sim = addInstrument(1, c.model);
    sim::setMenuState(sim, c.start);
    EXPECT_EQ(after(sim, levelAnalyzer), c.expected);
    sim.stop();
    closeInstrumentPort(0);
  }
}

TEST_F(LinkAnalyzerMenu, LineFeedPerModel) {
  auto& q3k = addInstrument(1, "Q3K");
  std::vector<Packet> tenLines;
  for (int i = 0; i < 10; ++i) {
    tenLines.push_back(cmd(cmdPrinterLineFeed, {1}));
    tenLines.push_back(sync());
  }
  EXPECT_EQ(after(q3k, analyzerLineFeed), tenLines);
  q3k.stop();
  closeInstrumentPort(0);

  auto& kl82 = addInstrument(1, "KL82");
  EXPECT_EQ(after(kl82, analyzerLineFeed), (std::vector<Packet>{cmd(cmdPrinterLineFeed, {10}), sync()}));
}

TEST_F(LinkAnalyzerMenu, NoAnalyzerNothingSent) {
  auto& old = addInstrument(1, sim::withVersion(sim::yarvixProfile("Q9K"), 1));
  EXPECT_TRUE(after(old, levelAnalyzer).empty());
  EXPECT_TRUE(after(old, analyzerLineFeed).empty());
}

TEST_F(LinkAnalyzerMenu, PrintAndResetUseTheOpenLink) {
  auto& sim = addInstrument(1, "KL82");
  // Without an open link the command layer refuses them.
  printWithAnalyzer();
  resetAnalyzer();
  ASSERT_EQ(openInstrumentPort(0), linkOk);
  waitQuiet(sim);  // the opening sync has gone
  sim.clearLog();
  printWithAnalyzer();
  resetAnalyzer();
  EXPECT_EQ(packetsWhenQuiet(sim),
            (std::vector<Packet>{cmd(cmdPrintOnAnalyzer, {7}), sync(), cmd(cmdReset), sync()}));
}

TEST_F(LinkAnalyzerMenu, LabelPerModel) {
  LabelLines lines;
  lines.fill("");
  lines[0] = "ORVALIS HEARING";
  lines[7] = "Line eight";
  const LabelWords words = packLabelWords(lines);
  const Words expectedWords(words.begin(), words.end());
  Packet write{static_cast<std::uint16_t>(cmdWriteLabel), expectedWords};

  struct Case {
    const char* model;
    std::vector<Packet> expected;
    const char* message;
  } cases[] = {
      {"KL82", {cmd(cmdLabelControl, {8}), write, cmd(cmdLabelControl, {2})}, ""},
      {"Q5K", {cmd(cmdLabelControl, {8}), write, cmd(cmdLabelControl, {2})}, ""},
      {"KL86", {write, cmd(cmdLabelControl, {2})}, ""},
      {"Q9K", {write, cmd(cmdLabelControl, {2})}, ""},
      {"AU49", {}, "The instrument connected to the analyzer port (COM Port 1) is an audiometer, a Yarvix AU49. Please check "
       "your Yarvix Communications Setup. Set your analyzer to a proper serial communication port. "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    auto& sim = addInstrument(1, c.model);
    std::string message;
    EXPECT_EQ(after(sim, [&] { message = sendLabelToAnalyzer(lines); }), c.expected);
    EXPECT_EQ(message, c.message);
    if (c.expected.empty()) {
      EXPECT_TRUE(sim::labelWords(sim).empty());
    } else {
      EXPECT_EQ(sim::labelWords(sim), expectedWords);
    }
    sim.stop();
    closeInstrumentPort(0);
  }
}

TEST_F(LinkAnalyzerMenu, AnEmptyFirstLineSendsWithoutIdentifying) {
  auto& sim = addInstrument(1, "KL82");
  LabelLines lines;
  lines.fill("x");
  lines[0] = "   ";
  sim.clearLog();
  EXPECT_EQ(sendLabelToAnalyzer(lines), "");
  const auto sent = packetsWhenQuiet(sim);
  // FindInstrument's own identification, then the label without the 8 before it.
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent[sent.size() - 2].code, static_cast<std::uint16_t>(cmdWriteLabel));
  EXPECT_EQ(sent.back(), cmd(cmdLabelControl, {2}));
  EXPECT_EQ(sim::labelControls(sim), Words{2});
}

// A line kept longer than the window lets a person type (a settings file
// from elsewhere) is not sent cut: refused, with its length, and nothing
// reaches the analyzer. Blanks after its end do not count.
TEST_F(LinkAnalyzerMenu, ALabelLineLongerThanTheAnalyzerPrintsIsNotSentCut) {
  auto& sim = addInstrument(1, "KL86");
  LabelLines lines;
  lines.fill("");
  lines[0] = "HEARING CENTRE NORTH - MAIN STREET 12";
  lines[1] = "123456789012345678901234567      ";
  sim.clearLog();
  EXPECT_EQ(sendLabelToAnalyzer(lines),
            "Line 1 of the label holds 37 characters, more than the analyzer prints (27). Please shorten it; the label "
            "was not sent.");
  EXPECT_TRUE(sim::labelWords(sim).empty());
  lines[0] = "HEARING CENTRE NORTH";
  EXPECT_EQ(sendLabelToAnalyzer(lines), "");
}

TEST_F(LinkAnalyzerMenu, NoAnalyzerNoLabel) {
  LabelLines lines;
  lines.fill("text");
  EXPECT_EQ(sendLabelToAnalyzer(lines), "Analyzer is not found on comport: 1");
  EXPECT_EQ(restoreFactoryLabel(), "Analyzer is not found on comport: com1");
}

}  // namespace
}  // namespace orvalis::testing
