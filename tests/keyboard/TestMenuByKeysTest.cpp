// The test menu worked by keys alone: the line the arrows reach in the
// clients' tree or the hearing aids' tree is the current client or aid, as a
// click makes it (its fields and status bar follow, the reader is on it),
// and a new test started there is filed under that client or aid. Return
// opens the line as a click does; Space chooses nothing else. A list read
// again (Reset List) keeps the record the keyboard is on. Not one mouse
// event reaches the program.
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTreeWidget>

#include "KeyboardFixture.h"
#include "testmenu/TestMenuState.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/WindowNames.h"
#include "shell/ui/WindowRegistry.h"

using namespace orvalis;
using namespace orvalis::ui;
using orvalis::testing::flushDeletes;

namespace {

class TestMenuByKeys : public orvalis::testing::KeyboardTest {
 protected:
  void SetUp() override {
    KeyboardTest::SetUp();
    // Bob Ames sorts before Ann Lee (the fixture's client, with aid "123"
    // of model M1); his two aids, of models M100 and M200, after hers.
    bob = db->insert("Client", {{"CliName", "Bob"}, {"CliLastName", "Ames"}, {"CliDel", 0}});
    const auto m100 = db->insert("HearingAid", {{"ManCode", maker}, {"AidModel", "M100"}, {"AidDel", 0}});
    const auto m200 = db->insert("HearingAid", {{"ManCode", maker}, {"AidModel", "M200"}, {"AidDel", 0}});
    a1 = db->insert("CliAid", {{"CliCode", bob}, {"AidCode", m100}, {"AidSerialNo", "SN-A1"}, {"AidEar", "R"}});
    a2 = db->insert("CliAid", {{"CliCode", bob}, {"AidCode", m200}, {"AidSerialNo", "SN-A2"}, {"AidEar", "L"}});
  }

  // The main menu's Test Menu by its key.
  QWidget* testMenuByKeys() {
    if (!activated(mainMenu())) return nullptr;
    press(Qt::Key_T, Qt::ControlModifier);
    QWidget* menu = windows().find(kTestMenuWindow);
    return activated(menu) ? menu : nullptr;
  }

  static QString lineOfTree(QTreeWidget* tree) { return tree->currentItem() ? tree->currentItem()->text(0) : QString(); }
  static std::string lineOf(QTreeWidget* tree) { return lineOfTree(tree).toStdString(); }

  // Down until the tree's current line holds `text`.
  static bool downTo(QTreeWidget* tree, const QString& text) {
    for (int i = 0; i < 20 && !lineOfTree(tree).contains(text); ++i) press(Qt::Key_Down);
    return lineOfTree(tree).contains(text);
  }

  // What a reader is told the keyboard is on in the tree.
  static std::string heardLine(QTreeWidget* tree) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(tree);
    QAccessibleInterface* on = iface ? iface->focusChild() : nullptr;
    return on ? on->text(QAccessible::Name).toStdString() : std::string("(nothing)");
  }

  static std::string shown(QWidget* window, const char* name) {
    if (auto* box = findControl<QLineEdit>(window, name)) return box->text().toStdString();
    if (auto* label = findControl<QLabel>(window, name)) return label->text().toStdString();
    return std::string("(no ") + name + ")";
  }

  std::int64_t bob = 0, a1 = 0, a2 = 0;
};

TEST_F(TestMenuByKeys, TheClientTheArrowsReachIsTheClientOfTheNewAudiogram) {
  orvalis::testing::MouseWatch mouse;
  QWidget* menu = testMenuByKeys();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(shown(menu, "StatusBar3"), "Client: Bob Ames");
  ASSERT_TRUE(tabTo("OutOrvalis"));
  auto* tree = findControl<QTreeWidget>(menu, "OutOrvalis");
  ASSERT_TRUE(downTo(tree, "Ann Lee"));
  EXPECT_EQ(heardLine(tree), " Ann Lee.");
  EXPECT_EQ(shown(menu, "Text1"), "Ann Lee");
  EXPECT_EQ(shown(menu, "StatusBar3"), "Client: Ann Lee");
  EXPECT_EQ(navigator::testMenuState().data1.currentCode("CliCode"), client);
  picture(menu, "test-menu-client-chosen-by-down");

  // Space chooses nothing else.
  press(Qt::Key_Space);
  EXPECT_EQ(lineOf(tree), " Ann Lee.");
  EXPECT_EQ(shown(menu, "StatusBar3"), "Client: Ann Lee");

  // Ctrl+N, Audiometric Test, a level, Ctrl+S: the audiogram is Ann Lee's.
  press(Qt::Key_N, Qt::ControlModifier);
  QWidget* clientTests = windows().find("NewCliTestFrm");
  ASSERT_TRUE(clientTests && activated(clientTests));
  ASSERT_TRUE(tabTo("ListView1"));
  press(Qt::Key_Home);
  press(Qt::Key_Return);
  QWidget* audiogram = windows().find(kAudiogramWindow);
  ASSERT_TRUE(audiogram && activated(audiogram)) << "Audiometric Test did not open the audiogram";
  // The window settles on its audiograms half a second after it opens.
  ASSERT_TRUE(orvalis::testing::audiogramSettled(audiogram));
  press(Qt::Key_Tab, Qt::ControlModifier);
  ASSERT_EQ(focused(), "CrvGrid1");
  type("40");
  press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(boxes_.asked().empty()) << boxes_.texts().front();
  const jet::Value owner = db->scalar("SELECT CliCode FROM Test WHERE TstTypeNo = 1");
  ASSERT_FALSE(owner.isNull()) << "the audiogram was not stored";
  EXPECT_EQ(owner.asInteger(), client) << "filed under the client the panel showed before the keys";
  EXPECT_EQ(mouse.events, 0);
}

TEST_F(TestMenuByKeys, TheAidTheArrowsReachIsTheAidOfTheNewTestInEitherTree) {
  orvalis::testing::MouseWatch mouse;
  QWidget* menu = testMenuByKeys();
  ASSERT_NE(menu, nullptr);
  // The hearing aids' tree: down to Bob's second aid.
  press(Qt::Key_H, Qt::ControlModifier);
  ASSERT_TRUE(tabTo("Outorvalis2"));
  auto* aids = findControl<QTreeWidget>(menu, "Outorvalis2");
  ASSERT_TRUE(downTo(aids, "S/N: SN-A2"));
  EXPECT_NE(heardLine(aids).find("M200. S/N: SN-A2"), std::string::npos) << heardLine(aids);
  EXPECT_EQ(shown(menu, "Text66"), "SN-A2");
  EXPECT_EQ(shown(menu, "StatusBar2"), "Aid: Model: M200 S/N: SN-A2");
  picture(menu, "test-menu-aid-chosen-by-down");

  // New, Response Curves: the test is of that aid.
  const auto responseTestOfTheAid = [&](const char* serial) {
    press(Qt::Key_N, Qt::ControlModifier);
    QWidget* launcher = windows().find("HitTest2");
    ASSERT_TRUE(launcher && activated(launcher));
    ASSERT_TRUE(tabTo("ListView1"));
    press(Qt::Key_Home);
    press(Qt::Key_Return);
    QWidget* response = windows().find(kResponseCurvesWindow);
    ASSERT_TRUE(response && activated(response)) << "Response Curves did not open";
    EXPECT_EQ(shown(response, "Hserial"), serial);
    windows().unload(kResponseCurvesWindow);
    flushDeletes();
  };
  responseTestOfTheAid("SN-A2");
  windows().unload("HitTest2");
  flushDeletes();
  menu->activateWindow();
  ASSERT_TRUE(activated(menu));

  // The clients' tree: Bob's first aid line, reached by the arrows, is the
  // current aid too.
  press(Qt::Key_C, Qt::ControlModifier);
  ASSERT_TRUE(tabTo("OutOrvalis"));
  auto* clients = findControl<QTreeWidget>(menu, "OutOrvalis");
  press(Qt::Key_Home);
  ASSERT_TRUE(downTo(clients, "Bob Ames"));
  press(Qt::Key_Right);  // opens Bob's line
  ASSERT_TRUE(downTo(clients, "S/N: SN-A1"));
  EXPECT_EQ(navigator::testMenuState().data2.currentCode("CliAidCode"), a1);
  EXPECT_EQ(shown(menu, "Text66"), "SN-A1");
  EXPECT_EQ(shown(menu, "StatusBar3"), "Client: Bob Ames");
  // Return on the aid line that is current opens its launcher, as a click does.
  press(Qt::Key_Return);
  QWidget* launcher = windows().find("HitTest2");
  ASSERT_TRUE(launcher && activated(launcher)) << "Return did not open the aid's tests";
  ASSERT_TRUE(tabTo("ListView1"));
  press(Qt::Key_Home);
  press(Qt::Key_Return);
  QWidget* response = windows().find(kResponseCurvesWindow);
  ASSERT_TRUE(response && activated(response));
  EXPECT_EQ(shown(response, "Hserial"), "SN-A1");
  EXPECT_EQ(mouse.events, 0);
}

TEST_F(TestMenuByKeys, ReturnOpensTheClientAsAClickAndResetListKeepsIt) {
  QWidget* menu = testMenuByKeys();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(tabTo("OutOrvalis"));
  auto* tree = findControl<QTreeWidget>(menu, "OutOrvalis");
  ASSERT_TRUE(downTo(tree, "Ann Lee"));
  // Return opens the client the keys are on as a click on the current
  // client does: the Client Tests window, for her.
  press(Qt::Key_Return);
  QWidget* clientTests = windows().find("NewCliTestFrm");
  ASSERT_TRUE(clientTests && activated(clientTests)) << "Return did not open the client as a click does";
  EXPECT_EQ(shown(menu, "StatusBar3"), "Client: Ann Lee");
  windows().unload("NewCliTestFrm");
  flushDeletes();
  menu->activateWindow();
  ASSERT_TRUE(activated(menu));
  tree->setFocus(Qt::TabFocusReason);

  // A colleague renames her and adds a client who sorts first.
  db->execute("UPDATE Client SET CliLastName = 'Leigh' WHERE CliCode = ?", {client});
  db->insert("Client", {{"CliName", "Abel"}, {"CliLastName", "Aab"}, {"CliDel", 0}});
  press(Qt::Key_R, Qt::ControlModifier);  // Tools > Reset List
  flushDeletes();
  EXPECT_EQ(lineOf(tree), " Ann Leigh.");
  EXPECT_EQ(heardLine(tree), " Ann Leigh.");
  EXPECT_EQ(shown(menu, "StatusBar3"), "Client: Ann Leigh");
  EXPECT_EQ(navigator::testMenuState().data1.currentCode("CliCode"), client);
  picture(menu, "test-menu-after-reset-list");
  // A client gone meanwhile: the keyboard and the fields stand together on
  // the first client.
  db->execute("UPDATE Client SET CliDel = 1 WHERE CliCode = ?", {client});
  press(Qt::Key_R, Qt::ControlModifier);
  flushDeletes();
  EXPECT_EQ(lineOf(tree), " Abel Aab.");
  EXPECT_EQ(heardLine(tree), " Abel Aab.");
  EXPECT_EQ(shown(menu, "StatusBar3"), "Client: Abel Aab");
}

}  // namespace
