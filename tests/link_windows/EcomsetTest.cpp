// The communication set-up window offscreen, over the real driver against
// simulated instruments: ports and rates chosen and stored, the automatic
// search, the direct checks and the analyzer's poll parameters.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <pty.h>
#include <unistd.h>

#include <chrono>

#include "LinkWindowFixture.h"
#include "link/windows/ui/Ecomset.h"
#include "shell/ui/ControlNames.h"

namespace orvalis::testing {
namespace {

using ui::findControl;

class EcomsetTest : public LinkWindowFixture {
 protected:
  ui::Ecomset* open() {
    ui::registerCommunicationSetupWindow();
    auto* window = dynamic_cast<ui::Ecomset*>(ui::windows().show("Ecomset"));
    EXPECT_NE(window, nullptr);
    return window;
  }
  static QComboBox* combo(QWidget* w, const char* name, int index = -1) {
    return index < 0 ? findControl<QComboBox>(w, name) : findControl<QComboBox>(w, name, index);
  }
  // The operator picks an entry of a list.
  static void choose(QComboBox* list, const QString& text) {
    const int index = list->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    list->setCurrentIndex(index);
    emit list->activated(index);
  }
  static QString status(QWidget* w, int device) {
    return findControl<QPlainTextEdit>(w, "Instext", device)->toPlainText();
  }
  static void click(QWidget* w, const char* name) { findControl<QPushButton>(w, name)->click(); }
  static std::size_t countOf(const std::vector<Packet>& log, std::int16_t code) {
    std::size_t n = 0;
    for (const Packet& p : log) n += p.code == static_cast<std::uint16_t>(code);
    return n;
  }
};

TEST_F(EcomsetTest, ShowsTheStoredPortsAndWritesTheChosenPortWithItsRate) {
  shellState().analyzerPortIndex = 0;
  shellState().audiometerPortIndex = 1;
  shellTables().baudCodePerPort[0] = 3;    // 19200
  shellTables().baudCodePerPort[1] = 131;  // 115200, which the window does not offer
  shellTables().baudCodePerPort[2] = 227;
  auto* w = open();
  EXPECT_EQ(w->windowTitle(), " Yarvix Communication Setup");
  EXPECT_EQ(combo(w, "Combo1", 0)->currentText(), "COM Port - 1");
  EXPECT_EQ(combo(w, "Combo1", 0)->count(), 9);
  EXPECT_EQ(combo(w, "Combo2", 0)->currentText(), "19200");
  EXPECT_EQ(combo(w, "Combo1", 1)->currentText(), "COM Port - 2");
  EXPECT_EQ(combo(w, "Combo2", 1)->currentIndex(), -1);
  QStringList rates;
  for (int i = 0; i < combo(w, "Combo2", 0)->count(); ++i) rates << combo(w, "Combo2", 0)->itemText(i);
  EXPECT_EQ(rates, (QStringList{"2400", "4800", "9600", "19200", "28800", "38400", "57600"}));
  EXPECT_EQ(boxes.count(), 0u);
  EXPECT_EQ(simulators.size(), 0u);

  // Choosing COM3 takes the rate shown with it; 4800 is stored as the code
  // older settings files know it by.
  choose(combo(w, "Combo1", 0), "COM Port - 3");
  EXPECT_EQ(setting("Com Ports", "Analyzer Port"), "3");
  EXPECT_EQ(setting("BaudRates", "BaudRate2"), "3");
  EXPECT_EQ(setting("Com Ports", "Audiometer Port"), "2");
  EXPECT_EQ(setting("BaudRates", "BaudRate1"), "131");
  EXPECT_EQ(shellState().analyzerPortIndex, 2);
  choose(combo(w, "Combo2", 0), "4800");
  EXPECT_EQ(setting("BaudRates", "BaudRate2"), "195");
  EXPECT_EQ(shellTables().baudCodePerPort[2], 195);
}

TEST_F(EcomsetTest, NoChosenPortKeepsThePortRatherThanWritingCom1) {
  shellState().analyzerPortIndex = 3;
  writeSetting("Com Ports", "Analyzer Port", 4);
  auto* w = open();
  // As after a load that failed half way: the analyzer list has no choice.
  w->setup().lists(0).ports.selected = -1;
  w->close();
  EXPECT_EQ(setting("Com Ports", "Analyzer Port"), "4");
  EXPECT_EQ(shellState().analyzerPortIndex, 3);
  EXPECT_EQ(setting("Com Ports", "Audiometer Port"), "2");
}

TEST_F(EcomsetTest, SearchStoresThePortAndTheRateItFound) {
  addInstrument(4, "KL82", 57600);
  shellState().analyzerPortIndex = 0;
  auto* w = open();
  auto* autoSearch = findControl<QCheckBox>(w, "autoBaudChkBox");
  autoSearch->click();
  EXPECT_EQ(setting("Yarvix Communication", "AutoBaudSearch"), "True");

  click(w, "SSCommand2");
  EXPECT_EQ(status(w, 0), "Yarvix KL82 found on COM Port 4");
  EXPECT_EQ(setting("Com Ports", "Analyzer Port"), "4");
  EXPECT_EQ(setting("BaudRates", "BaudRate3"), "99");
  EXPECT_EQ(combo(w, "Combo1", 0)->currentText(), "COM Port - 4");
  EXPECT_EQ(combo(w, "Combo2", 0)->currentText(), "57600");
  ASSERT_FALSE(boxTexts().empty());
  EXPECT_NE(boxTexts().back().find("57600"), std::string::npos) << boxTexts().back();
  // Closing saves what the lists show: the found rate's own code.
  w->close();
  EXPECT_EQ(setting("BaudRates", "BaudRate3"), "99");
  EXPECT_EQ(shellTables().baudCodePerPort[3], 99);
}

// Nine ports that open but where nothing answers, as a search meets COM
// ports with no instrument behind them: each waits out the link's time-outs.
// The Status box says which port is being tried, and Escape ends the search
// at once, with nothing stored and no "cannot be found" box.
TEST_F(EcomsetTest, ASearchOverSilentPortsShowsEachPortAndEndsOnEscape) {
  std::vector<int> masters;
  for (int n = 1; n <= comPortCount; ++n) {
    int master = -1, slave = -1;
    char name[256] = {};
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    ::close(slave);
    masters.push_back(master);
    pointComAt(n, name);
  }
  shellState().analyzerPortIndex = 0;
  writeSetting("Com Ports", "Analyzer Port", 1);
  auto* w = open();
  findControl<QCheckBox>(w, "autoBaudChkBox")->click();

  // The operator watches the Status box and presses Escape once the search
  // has moved on to the second port.
  QStringList shown;
  std::chrono::steady_clock::time_point escaped{};
  QTimer operatorAtTheWindow;
  operatorAtTheWindow.setInterval(20);
  QObject::connect(&operatorAtTheWindow, &QTimer::timeout, [&] {
    const QString text = status(w, 0);
    if (shown.isEmpty() || shown.back() != text) shown << text;
    if (escaped == std::chrono::steady_clock::time_point{} && text.contains("COM Port 2")) {
      w->grab().save(QString::fromStdString((artefactFolder("link_windows") / "ecomset-searching.png").string()));
      escaped = std::chrono::steady_clock::now();
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(w, &escape);
    }
  });
  operatorAtTheWindow.start();
  click(w, "SSCommand2");
  operatorAtTheWindow.stop();
  const auto ended = std::chrono::steady_clock::now();
  for (int master : masters) ::close(master);

  ASSERT_NE(escaped, std::chrono::steady_clock::time_point{}) << shown.join(" | ").toStdString();
  EXPECT_LE(ended - escaped, std::chrono::seconds(2));
  EXPECT_TRUE(shown.contains("Looking for the analyzer on COM Port 1 ... (Esc stops)")) << shown.join(" | ").toStdString();
  EXPECT_TRUE(shown.contains("Looking for the analyzer on COM Port 2 ... (Esc stops)")) << shown.join(" | ").toStdString();
  EXPECT_EQ(status(w, 0), "Search stopped at COM Port 2");
  // The window is still open (Escape ended the search, not the window), and
  // nothing found is nothing stored.
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(setting("Com Ports", "Analyzer Port"), "1");
  for (const std::string& text : boxTexts()) EXPECT_EQ(text.find("cannot be found"), std::string::npos) << text;
}

TEST_F(EcomsetTest, DirectChecksReportWhatAnswersOnTheChosenPorts) {
  addInstrument(1, "KL82");
  addInstrument(2, "AU49");
  auto* w = open();
  click(w, "SSCommand2");
  EXPECT_EQ(status(w, 0), "Yarvix KL82 found on COM Port 1");
  EXPECT_EQ(boxTexts().back(), "Yarvix KL82 found on COM Port 1 at Baud Rate 9600");
  EXPECT_EQ(linkState().analyzerPortModel, modelKL82);
  // A KL82 shows its poll parameters at once.
  EXPECT_EQ(combo(w, "pollDelayList")->currentText(), "40");
  EXPECT_EQ(combo(w, "PollHoldoffList")->currentText(), "20");

  click(w, "SSCommand1");
  EXPECT_EQ(status(w, 1), "Yarvix AU49 found on COM Port 2");
  EXPECT_EQ(boxTexts().back(), "Yarvix AU49 found on COM Port 2 at Baud Rate 9600");
  EXPECT_EQ(linkState().audiometerPortModel, modelAU49);
}

TEST_F(EcomsetTest, PortsThatDoNotOpenAreReportedAndForgotten) {
  shellState().analyzerPortIndex = 4;
  shellState().audiometerPortIndex = 5;
  linkState().analyzerPortModel = modelKL82;
  auto* w = open();
  click(w, "SSCommand2");
  EXPECT_EQ(status(w, 0), "No instrument found on COM Port 5");
  EXPECT_EQ(boxTexts().back(), "No instrument found on COM Port 5 at Baud Rate 9600");
  EXPECT_EQ(linkState().analyzerPortModel, modelNone);

  click(w, "SSCommand1");
  EXPECT_EQ(status(w, 1), "Serial port is closed.");
  EXPECT_EQ(boxes.last().text, "Could not initialize serial port.");
  EXPECT_EQ(boxes.last().title, "Orvalis");
  // Nothing about the ports was stored by the checks.
  EXPECT_EQ(setting("Com Ports", "Analyzer Port"), "");
}

TEST_F(EcomsetTest, AdvancedPanelReadsAndSetsThePollParameters) {
  auto& analyzer = addInstrument(1, "KL82");
  auto* w = open();
  auto* frame = findControl<QWidget>(w, "advancedSettingsFrame");
  EXPECT_TRUE(frame->isHidden());
  click(w, "cmdAdvancedSettings");
  EXPECT_FALSE(frame->isHidden());
  EXPECT_EQ(findControl<QPushButton>(w, "cmdAdvancedSettings")->text(), "Close Advanced Settings");
  EXPECT_EQ(combo(w, "pollDelayList")->currentText(), "40");

  choose(combo(w, "pollDelayList"), "80");
  choose(combo(w, "PollHoldoffList"), "50");
  click(w, "SSCommand7");
  EXPECT_EQ(sim::pollParameters(analyzer), std::make_pair(std::int16_t{80}, std::int16_t{50}));
  EXPECT_EQ(combo(w, "pollDelayList")->currentText(), "80");
  EXPECT_EQ(combo(w, "PollHoldoffList")->currentText(), "50");

  click(w, "SSCommand6");
  EXPECT_EQ(sim::pollParameters(analyzer), std::make_pair(std::int16_t{40}, std::int16_t{20}));
  EXPECT_EQ(combo(w, "pollDelayList")->currentText(), "40");
  click(w, "cmdAdvancedSettings");
  EXPECT_TRUE(frame->isHidden());

  // A value the list does not hold leaves that list as it was.
  sendCommand(cmdSetPollParameters, 2, {45, 30}, 0);
  sendSyncCommand(0);
  click(w, "cmdAdvancedSettings");
  EXPECT_EQ(combo(w, "pollDelayList")->currentText(), "40");
  EXPECT_EQ(combo(w, "PollHoldoffList")->currentText(), "30");
}

TEST_F(EcomsetTest, CtrlBClosesTheWindowAndSavesThePorts) {
  auto* w = open();
  w->setup().lists(0).ports.selectData(6);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_B, Qt::ControlModifier);
  QCoreApplication::sendEvent(w, &release);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(ui::windows().isLoaded("Ecomset"));
  EXPECT_EQ(setting("Com Ports", "Analyzer Port"), "7");
}

TEST_F(EcomsetTest, Q9KShowsItsPollParametersButIsNotSet) {
  auto& analyzer = addInstrument(1, "Q9K");
  auto* w = open();
  click(w, "cmdAdvancedSettings");
  EXPECT_EQ(combo(w, "pollDelayList")->currentText(), "40");
  boxes.clear();
  click(w, "SSCommand7");
  click(w, "SSCommand6");
  EXPECT_EQ(boxTexts(), (std::vector<std::string>(
                            2, "The Yarvix Analyzer connected to your computer does not support this operation")));
  EXPECT_EQ(countOf(packets(analyzer), cmdSetPollParameters), 0u);
}

}  // namespace
}  // namespace orvalis::testing
