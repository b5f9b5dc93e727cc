// The operator a person types into a test window, in the fitting window and
// in the ANSI session's settings, against one personnel list: a name the
// personnel holds in another letter case, or with blanks at its ends, is that
// person, in the office's one case rule (I, ı, İ and i alike, ß as ss); a
// name no one has joins the personnel once, with the save of the test that
// names it, and a test left unsaved adds no one.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <algorithm>
#include <functional>

#include "RoadFixture.h"
#include "db/OfficeDatabaseFile.h"
#include "fitting/FittingWindowModel.h"
#include "shell/ui/ControlNames.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::roads {
namespace {

using ui::findControl;
using ui::windows;

class TypedOperatorRoad : public RoadTest {
 protected:
  // The operator list's text retyped: a click into it, Ctrl+A and the
  // name's characters as the keyboard sends them.
  static void typeOperator(QWidget* window, const QString& name) {
    auto* list = findControl<QComboBox>(window, "HOpr");
    ASSERT_NE(list, nullptr);
    QLineEdit* edit = list->lineEdit();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window, 10000)) << "the window takes the keyboard";
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    typeKeys(edit, name);
    letEventsRun();
  }
  static long long personnel() { return countRows("SELECT COUNT(*) FROM Personel WHERE PerDel = ?", 0); }
  static std::string personnelNames() {
    std::string names;
    for (const jet::Row& r : db::currentDatabase()->query(
             "SELECT IFNULL(PerName, '') || '|' || IFNULL(PerLastName, '') AS n FROM Personel ORDER BY PerCode"))
      names += r["n"].asText() + "; ";
    return names;
  }
  static std::string text(const char* sql, std::int64_t key) {
    return db::currentDatabase()->scalar(sql, {key}).asText();
  }
  // A person of the personnel, as an older office may hold them: without a
  // last name (nullptr), or two whose names compare alike.
  std::int64_t person(const char* first, const char* last) {
    std::vector<jet::Field> fields = {{"PerName", first}};
    if (last) fields.push_back({"PerLastName", last});
    return db::currentDatabase()->insert("Personel", fields);
  }

  // The test menu, from the main menu the first time and as the windows
  // leave it after, standing on the office's client (tab 0) or aid (tab 1).
  bool atTheTestMenu(std::int64_t key, int tab) {
    if (!windows().isLoaded("frmujotest")) return (tab == 0 ? openTestMenuOnClient(office_) : openTestMenuOnAid(office_));
    auto& state = navigator::testMenuState();
    auto& outline = tab == 0 ? state.clientOutline : state.aidOutline;
    const int row = outline.find(2, key);
    if (row < 0) return false;
    outline.select(row);
    return true;
  }
  // A new fitting test of the client, on its Info screen.
  QWidget* newFittingTest() {
    if (!atTheTestMenu(office_.client, 0) || !newClientTest("mnuDSL")) return nullptr;
    QWidget* fitting = windows().find("DSLTestFrm");
    auto* screens = fitting ? findControl<QListWidget>(fitting, "ListView1") : nullptr;
    if (!screens || !screens->item(3)) return nullptr;
    emit screens->itemClicked(screens->item(3));
    letEventsRun();
    return fitting;
  }
  // A new fitting test of the client with `name` typed as its operator,
  // saved or left unsaved; the operator the stored test names (its person's
  // name), or "" when it was not saved.
  std::string throughTheFittingWindow(const QString& name, bool save) {
    QWidget* fitting = newFittingTest();
    EXPECT_NE(fitting, nullptr) << said();
    if (!fitting) return "(no window)";
    typeOperator(fitting, name);
    QTest::keyClick(findControl<QComboBox>(fitting, "HOpr")->lineEdit(), Qt::Key_Tab);
    std::string named;
    if (save) {
      EXPECT_TRUE(trigger(fitting, "mnuSave")) << said();
      const std::int64_t test = lastFittingTestOf(office_);
      named = text("SELECT TRIM(IFNULL(PerName, '') || ' ' || IFNULL(PerLastName, '')) FROM Personel WHERE PerCode = "
                   "(SELECT PerCode FROM Test WHERE TstCode = ?)",
                   test);
      EXPECT_EQ(text("SELECT DSLDoctor FROM DSLTest WHERE TstCode = ? AND DSLDataEar = 1", test), named);
      // The box shows the person the test names.
      EXPECT_EQ(findControl<QComboBox>(fitting, "HOpr")->currentText().toStdString(), named);
      fitting->resize(1280, 800);
      fitting->grab().save(
          QString::fromStdString((testing::artefactFolder("roads") / "fitting-info-operator-saved.png").string()));
    }
    EXPECT_TRUE(trigger(fitting, "mnuExit")) << said();
    return named;
  }

  // A new ANSI 96 session of the aid with `name` typed in its settings
  // window, closed with Escape, the analyzer's result read and the session
  // saved or left unsaved; the operator the stored test names, or "".
  std::string throughTheAnsiSession(const QString& name, bool save) {
    EXPECT_TRUE(atTheTestMenu(office_.aid, 1) && newAidTest(4)) << said();  // ANSI 96 Test
    QWidget* session = windows().find("NewANSIForm");
    EXPECT_NE(session, nullptr) << said();
    if (!session || !trigger(session, "mnuSettings")) return "(no session)";
    QWidget* settings = windows().find("AnsiSettingsForm");
    EXPECT_NE(settings, nullptr);
    if (!settings) return "(no settings)";
    typeOperator(settings, name);
    QTest::keyClick(settings, Qt::Key_Escape);
    letEventsRun();
    EXPECT_TRUE(click(session, "ansiGetButton")) << said();
    std::string named;
    if (save) {
      EXPECT_TRUE(trigger(session, "mnuSave")) << said();
      named = text("SELECT TstUser FROM Test WHERE TstCode = ?", navigator::testMenuState().currentTestCode);
    }
    EXPECT_TRUE(trigger(session, "mnuExit")) << said();
    return named;
  }
};

// Each road a test of its own: both in one ran for minutes on a busy
// machine under the sanitizers.
class TypedOperatorOnARoad : public TypedOperatorRoad, public ::testing::WithParamInterface<const char*> {};

TEST_P(TypedOperatorOnARoad, AnOperatorIsOnePersonWhateverTheLetterCase) {
  // A KL82 that has run its ANSI S3.22-1996 sequence: Get reads its result.
  auto analyzer = instrument(kFreshFolderCom, "KL82", {"--state", "18"});
  start();
  person("Ayşe", "IŞIK");
  person("Jörg", "Strauß");
  person("AYŞE", "IŞIK");
  person("Deniz", nullptr);
  boxes_.alwaysAnswer("Do you want to save the new test", BoxAnswer::No);
  struct Case {
    const char* typed;
    bool saved;
    const char* named;  // the person the stored test names; "" when unsaved
    int added;          // people the personnel gains
  } cases[] = {
      {"ayşe ışık", true, "Ayşe IŞIK", 0},    {"Ayşe IŞIK ", true, "Ayşe IŞIK", 0}, {" AYŞE İŞİK", true, "Ayşe IŞIK", 0},
      {"ayşe ışık", false, "", 0},            {"jörg strauss", true, "Jörg Strauß", 0},
      {"Ayla Işık", false, "", 0},            {"Ayla Işık", true, "Ayla Işık", 1},  {"AYLA ıŞIK", true, "Ayla Işık", 0},
      {"AYŞE IŞIK", true, "AYŞE IŞIK", 0},    {"DENİZ ", true, "Deniz", 0},
  };
  const std::string where = GetParam();
  for (const Case& c : cases) {
    SCOPED_TRACE(where + ": \"" + c.typed + "\"" + (c.saved ? " saved" : " unsaved"));
    const long long before = personnel();
    const QString typed = QString::fromUtf8(c.typed);
    EXPECT_EQ(where == "FittingWindow" ? throughTheFittingWindow(typed, c.saved) : throughTheAnsiSession(typed, c.saved),
              c.named);
    EXPECT_EQ(personnel() - before, c.added) << personnelNames();
  }
  EXPECT_EQ(personnelNames(), "Ayşe|IŞIK; Jörg|Strauß; AYŞE|IŞIK; Deniz|; Ayla|Işık; ") << said();
}

INSTANTIATE_TEST_SUITE_P(EachRoad, TypedOperatorOnARoad, ::testing::Values("FittingWindow", "AnsiSession"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Two people of one name: the one picked from the fitting window's list, by
// keys, is the one the saved test names.
TEST_F(TypedOperatorRoad, OfTwoPeopleOfOneNameThePickedOneIsNamed) {
  auto analyzer = instrument(kFreshFolderCom, "KL82", {"--state", "18"});
  start();
  person("Jörg", "Strauß");
  const std::int64_t twin = person("Jörg", "Strauß");
  QWidget* fitting = newFittingTest();
  ASSERT_NE(fitting, nullptr) << said();
  auto* list = findControl<QComboBox>(fitting, "HOpr");
  const ListControl& shown = fittingWindowModel().HOpr;
  const auto at = std::find(shown.itemData.begin(), shown.itemData.end(), twin);
  ASSERT_NE(at, shown.itemData.end());
  fitting->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(fitting, 10000)) << "the window takes the keyboard";
  list->setFocus();
  while (list->currentIndex() < at - shown.itemData.begin()) QTest::keyClick(list, Qt::Key_Down);
  letEventsRun();
  ASSERT_TRUE(trigger(fitting, "mnuSave")) << said();
  EXPECT_EQ(db::currentDatabase()->scalar("SELECT PerCode FROM Test WHERE TstCode = ?", {lastFittingTestOf(office_)})
                .asInteger(),
            twin);
  EXPECT_TRUE(trigger(fitting, "mnuExit")) << said();
}

}  // namespace
}  // namespace orvalis::roads
