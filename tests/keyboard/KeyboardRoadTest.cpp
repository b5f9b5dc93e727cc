// A clerk's road through the Office Manager with the keyboard alone: from
// the main menu to the Office Manager by its keys, a new client with every
// field filled by typing and Tab, saved, the next record, the test menu from
// the Office Manager's own menus, and back again. Not one mouse event
// reaches the program on the way.
#include <QLineEdit>

#include "KeyboardFixture.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/OfficeEntry.h"
#include "shell/ui/WindowNames.h"
#include "shell/ui/WindowRegistry.h"
#include "shell/Clock.h"

using namespace orvalis;
using namespace orvalis::ui;
using orvalis::testing::flushDeletes;

namespace {

class KeyboardRoadTest : public orvalis::testing::KeyboardTest {
 protected:
  // Types into the control that has the focus, which must be `control`,
  // then goes on with Tab.
  void fill(const char* control, const std::string& text) {
    ASSERT_EQ(focused(), control);
    type(text);
    press(Qt::Key_Tab);
  }
  std::string column(const char* name, std::int64_t code) {
    const jet::Value v = db->scalar(std::string("SELECT ") + name + " FROM Client WHERE CliCode = ?", {code});
    return v.isNull() ? "(null)" : v.asText();
  }
  QString shown(QWidget* office, const char* box) { return findControl<QLineEdit>(office, box)->text(); }
};

TEST_F(KeyboardRoadTest, AClerkMakesAClientSavesMovesOnAndVisitsTheTestMenuWithoutTheMouse) {
  orvalis::testing::MouseWatch mouse;
  // The main menu's Data Entry, then the office menu's Office Manager.
  ASSERT_TRUE(activated(mainMenu()));
  press(Qt::Key_D, Qt::ControlModifier);
  ASSERT_TRUE(activated(windows().find("OfficeMenuFrm")));
  press(Qt::Key_F, Qt::ControlModifier);
  QWidget* office = windows().find(kOfficeManagerWindow);
  ASSERT_TRUE(activated(office));
  EXPECT_EQ(shown(office, "LastName"), "Lee");

  // A new client, every field typed in the order Tab takes.
  press(Qt::Key_N, Qt::ControlModifier);
  ASSERT_EQ(focused(), "CName");
  fill("CName", "Maria");
  fill("LastName", "Adams");
  fill("CliNo", "C-77");
  fill("SSec(0)", "123456789");
  picture(office, "road-1-date-box-focused");
  fill("BDate", "1948/07/21");
  fill("RDate", "2024/01/02");
  fill("LDate", "2024/05/06");
  fill("CliPhysician", "Dr. Hale");
  fill("Text10", "12 Elm Street");
  fill("Text8", "Springfield");
  fill("Text9", "IL");
  fill("Zip", "62701");
  fill("Text12", "USA");
  fill("PText1(0)", "555-0100");
  fill("PText1(1)", "555-0101");
  fill("PText1(2)", "555-0102");
  fill("PText1(6)", "555-0103");
  fill("CliInsAgency", "Mutual");
  fill("CliInsPolicyNo", "P-1");
  fill("CliInsGroupNo", "G-2");
  fill("PText1(7)", "555-0104");
  fill("Text6", "Tinnitus");
  picture(office, "road-2-hearing-loss-list-focused");
  fill("cliLossList", "Mixed");
  fill("Text16", "maria@example.org");
  fill("Text7", "First visit");
  ASSERT_EQ(focused(), "fchk1");
  press(Qt::Key_Space);  // female
  picture(office, "road-3-gender-chosen-by-space");
  press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(boxes_.asked().empty()) << boxes_.texts().front();

  const jet::Value saved = db->scalar("SELECT CliCode FROM Client WHERE CliLastName = 'Adams'");
  ASSERT_FALSE(saved.isNull()) << "the new client was not saved";
  const std::int64_t code = saved.asInteger();
  const std::pair<const char*, const char*> expected[] = {
      {"CliName", "Maria"},          {"CliNo", "C-77"},          {"CliSocSec", "123-45-6789"},
      {"CliBirthDate", "1948-07-21"}, {"CliRegDate", "2024-01-02"}, {"CliLastEntryDate", "2024-05-06"},
      {"CliPhysician", "Dr. Hale"},  {"CliAddress", "12 Elm Street"}, {"CliCity", "Springfield"},
      {"CliState", "IL"},            {"CliZipCode", "62701"},    {"CliCountry", "USA"},
      {"CliPhone1", "555-0100"},     {"CliPhone2", "555-0101"},  {"CliCellPhone3", "555-0102"},
      {"CliOfficePhone", "555-0103"}, {"CliInsAgency", "Mutual"}, {"CliInsPolicyNo", "P-1"},
      {"CliInsGroupNo", "G-2"},      {"CliInsPhone", "555-0104"}, {"CliIllness", "Tinnitus"},
      {"CliHearingLoss", "Mixed"},   {"CliEmail", "maria@example.org"}, {"CliComment", "First visit"},
      {"CliGender", "0"}};
  for (const auto& [name, value] : expected) EXPECT_EQ(column(name, code), value) << name;

  // The next record by its key, from inside a text box whose own Ctrl+X
  // would cut: Adams comes before Lee.
  press(Qt::Key_Tab, Qt::ShiftModifier);
  ASSERT_EQ(focused(), "Text7");
  press(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(shown(office, "LastName"), "Lee");
  EXPECT_EQ(shown(office, "CName"), "Ann");
  picture(office, "road-4-next-record");

  // The test menu from the View menu (Alt+V, then its entry's letter), on
  // the client shown.
  press(Qt::Key_V, Qt::AltModifier);
  press(Qt::Key_T);
  QWidget* testMenu = windows().find(kTestMenuWindow);
  ASSERT_TRUE(activated(testMenu)) << "the test menu did not open";
  EXPECT_TRUE(testMenu->isVisible());

  // And back: the test menu's Office Manager (Ctrl+F), on the same client.
  press(Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(activated(office));
  EXPECT_EQ(windows().find(kOfficeManagerWindow), office);
  EXPECT_EQ(shown(office, "LastName"), "Lee");

  EXPECT_EQ(mouse.events, 0);
}


TEST_F(KeyboardRoadTest, TheKeyboardRoadThroughAClientsPageWithoutADateStoresNothingButWhatWasTyped) {
  ASSERT_TRUE(activated(mainMenu()));
  press(Qt::Key_D, Qt::ControlModifier);
  ASSERT_TRUE(activated(windows().find("OfficeMenuFrm")));
  press(Qt::Key_F, Qt::ControlModifier);
  QWidget* office = windows().find(kOfficeManagerWindow);
  ASSERT_TRUE(activated(office));

  // The client shown, whose entry date and last visit are not known: Tab
  // round the whole page and on to the next client. The pickers stay
  // empty, nothing is asked, nothing changes.
  ASSERT_EQ(shown(office, "LastName"), "Lee");
  for (int i = 0; i < 40; ++i) press(Qt::Key_Tab);
  for (int i = 0; i < 40; ++i) press(Qt::Key_Tab, Qt::ShiftModifier);
  press(Qt::Key_X, Qt::ControlModifier);
  EXPECT_TRUE(boxes_.asked().empty()) << boxes_.texts().front();
  EXPECT_EQ(column("CliRegDate", client), "(null)");
  EXPECT_EQ(column("CliLastEntryDate", client), "(null)");
  EXPECT_EQ(column("CliBirthDate", client), "1950-03-04");

  // A new client: a name typed, then Tab through every stop of the page,
  // the three date pickers among them, and saved.
  press(Qt::Key_N, Qt::ControlModifier);
  fill("CName", "Nora");
  fill("LastName", "Dahl");
  for (int i = 0; i < 40; ++i) press(Qt::Key_Tab);
  press(Qt::Key_S, Qt::ControlModifier);
  const jet::Value saved = db->scalar("SELECT CliCode FROM Client WHERE CliLastName = 'Dahl'");
  ASSERT_FALSE(saved.isNull()) << "the new client was not saved";
  const std::int64_t code = saved.asInteger();
  EXPECT_EQ(column("CliName", code), "Nora");
  for (const char* untouched : {"CliBirthDate", "CliRegDate", "CliLastEntryDate", "CliNo", "CliCity", "CliPhone1",
                                "CliEmail", "CliComment", "CliHearingLoss"})
    EXPECT_EQ(column(untouched, code), "(null)") << untouched;
}

}  // namespace
