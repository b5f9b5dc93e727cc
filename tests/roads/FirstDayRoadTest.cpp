// A first day from nothing, as the README tells it: a brand-new program
// folder whose office holds no client and no aid; the test menu's New says
// there is no aid; the client, the maker, the model with one aid are made in
// the Office Manager, page by page, and the aid is given to the client; then
// a coupler test of that aid is run against yarvix-instrument as its own
// program and stored.
#include <QComboBox>
#include <QListWidget>

#include "OfficeManagerAtHand.h"
#include "RoadFixture.h"
#include "coupler/CouplerTestState.h"
#include "db/OfficeDatabaseFile.h"
#include "link/CommandLayer.h"
#include "link/LinkState.h"
#include "office/aids/ui/AidDetailsForm.h"
#include "shell/windows/FormMain1.h"
#include "testmenu/TestMenuCommands.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::roads {
namespace {

using ui::findControl;
using ui::windows;

class FirstDay : public FreshLinkRoad {
 protected:
  // A page of the Office Manager chosen under its View menu; a page with no
  // record yet starts a new one by itself.
  static void newRecordOn(QWidget* office, const char* page) { ASSERT_TRUE(trigger(office, page)); }

  // The item of a list or combo whose text holds `part`, chosen as a click does.
  static void choose(QComboBox* box, const QString& part) {
    ASSERT_NE(box, nullptr);
    const int at = box->findText(part, Qt::MatchContains);
    ASSERT_GE(at, 0) << part.toStdString();
    box->setCurrentIndex(at);
    letEventsRun();
  }
  static void choose(QListWidget* list, const QString& part) {
    ASSERT_NE(list, nullptr);
    const auto found = list->findItems(part, Qt::MatchContains);
    ASSERT_FALSE(found.isEmpty()) << part.toStdString();
    list->setCurrentItem(found.first());
    letEventsRun();
  }
};

TEST_F(FirstDay, AClientWithAnAidMadeInTheOfficeManagerThenACouplerTestStored) {
  auto analyzer = instrument(kFreshFolderCom, "KL86", {"--state", "3"});
  startOnAnEmptyOffice();

  // The test menu of an empty office has nothing to test.
  ASSERT_TRUE(click(windows().find(ui::kMainMenuWindow), "SSCommand2"));
  QWidget* testMenu = windows().find("frmujotest");
  ASSERT_NE(testMenu, nullptr);
  boxes_.clear();
  ASSERT_TRUE(trigger(testMenu, "mnuAids"));
  ASSERT_TRUE(trigger(testMenu, "mhnew"));
  letEventsRun();
  EXPECT_NE(said().find("There is no Hearing Aid to run a test."), std::string::npos) << said();
  ASSERT_TRUE(trigger(testMenu, "mnutstexit")) << said();
  letEventsRun();

  // An empty office asks for a client at once: Yes starts one.
  boxes_.alwaysAnswer("Do you want to create a new 'client' record?", BoxAnswer::Yes);
  ui::FrmDataEnter* office = openOfficeManagerWindow();
  ASSERT_NE(office, nullptr) << said();
  typeInto(office, "CName", "Ada");
  typeInto(office, "LastName", "Moreno");
  typeInto(office, "CliNo", "F-1");
  ASSERT_TRUE(trigger(office, "mnuSave"));

  newRecordOn(office, "mnuManufacturer");
  typeInto(office, "ComName", "Acme Hearing");
  ASSERT_TRUE(trigger(office, "mnuSave"));

  newRecordOn(office, "mnuAid");
  choose(findControl<QComboBox>(office, "Manfcr"), "Acme Hearing");
  typeInto(office, "model", "Zephyr 2");
  ASSERT_TRUE(trigger(office, "mnuSave"));
  ASSERT_TRUE(click(office, "SSCommand11")) << said();
  letEventsRun();
  QWidget* aidWindow = windows().find(ui::AidDetailsForm::kWindowName);
  ASSERT_NE(aidWindow, nullptr) << said();
  typeInto(aidWindow, "ASerialNo", "ZP-0001");
  findControl<QComboBox>(aidWindow, "AEar")->setEditText("R");
  ASSERT_TRUE(trigger(aidWindow, "mnuSave")) << said();
  ASSERT_TRUE(trigger(aidWindow, "mnuExit"));
  letEventsRun();

  // Back on the client, the aid is given to her.
  ASSERT_TRUE(trigger(office, "mnuClient"));
  choose(findControl<QListWidget>(office, "List2"), "ZP-0001");
  ASSERT_TRUE(click(office, "SSCommand3")) << said();
  letEventsRun();
  EXPECT_FALSE(findControl<QListWidget>(office, "List1")->findItems("ZP-0001", Qt::MatchContains).isEmpty())
      << said();

  // The office holds what the person made, each made once.
  auto db = db::currentDatabase();
  const std::int64_t client =
      db->scalar("SELECT CliCode FROM Client WHERE CliName = 'Ada' AND CliLastName = 'Moreno'").asInteger();
  const std::int64_t aid = db->scalar(
                                "SELECT a.CliAidCode FROM CliAid a JOIN HearingAid h ON h.AidCode = a.AidCode "
                                "JOIN Manufacturer m ON m.ManCode = h.ManCode WHERE a.AidSerialNo = 'ZP-0001' "
                                "AND h.AidModel = 'Zephyr 2' AND m.ManName = 'Acme Hearing'")
                               .asInteger();
  ASSERT_GT(client, 0) << said();
  ASSERT_GT(aid, 0) << said();
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM CliAid WHERE CliAidCode = ? AND CliCode = " + std::to_string(client), aid), 1);

  // Exit leads back to the main menu, as the README says; then the first test.
  ASSERT_TRUE(trigger(office, "mnuexit"));
  letEventsRun();
  ASSERT_TRUE(windows().find(ui::kMainMenuWindow)->isVisible());
  const RoadOffice made{client, aid};
  ASSERT_NE(openTestMenuOnAid(made), nullptr) << said();
  ASSERT_TRUE(newAidTest(6)) << said();
  QWidget* window = windows().find("ujoansi2");
  ASSERT_NE(window, nullptr) << said();
  ASSERT_TRUE(trigger(window, "mnuGet"));
  ASSERT_TRUE(couplerTestState().testCapturedFlag) << said();
  ASSERT_TRUE(trigger(window, "mnuSave"));
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM Test WHERE CliAidCode = ? AND TstTypeNo = 7", aid), 1) << said();
}

}  // namespace
}  // namespace orvalis::roads
