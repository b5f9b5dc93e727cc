// The aid, repair and quick entry windows offscreen, on a real office
// database in a temporary program folder: controls found by their names,
// typed into and clicked as the operator does.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "AidsFixture.h"
#include "coupler/ansisession/AnsiClientAid.h"
#include "office/OfficeManager.h"
#include "office/OfficeState.h"
#include "office/aids/ui/AidDetailsForm.h"
#include "office/aids/ui/AidRepairFrm.h"
#include "office/aids/PicturePicker.h"
#include "office/lists/RecordSearch.h"
#include "office/aids/ui/AidWindows.h"
#include "office/aids/ui/UjoFrmFile2.h"
#include "office/aids/ui/QuickEntryWindows.h"
#include "shell/ShellTables.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/OfficeEntry.h"
#include "shell/ui/WindowRegistry.h"
#include "support/QtTestApp.h"

namespace orvalis::testing {
namespace {

using namespace orvalis::ui;

// Adds the windows to the office database of AidsFixture. SetUp registers them once the database
// exists, and TearDown closes whatever a test left open while the database and the scripted
// answers are still there. The helpers reach a control by its object name, so renaming a control
// in a form breaks these tests at run time and not at compile time.
class AidWindowsTest : public AidsFixture {
 protected:
  void SetUp() override {
    AidsFixture::SetUp();
    qtApp();
    shellTables().sortOrderTexts = {};
    // The links are shared by the whole process. They start empty so that a callback set by
    // another test cannot be called here.
    office::officeLinks() = {};
    registerAidWindows();
  }
  void TearDown() override {
    // An unload may ask about unsaved changes. The No answers are queued first, so closing the
    // windows finds a reply waiting.
    boxes.thenAnswer(BoxAnswer::No).thenAnswer(BoxAnswer::No).thenAnswer(BoxAnswer::No);
    windows().unloadAll();
    // Qt destroys objects given to deleteLater only when their deferred delete event is delivered.
    // No event loop runs here, so the events are sent by hand while the fixture's members still
    // exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    office::officeLinks() = {};
  }
  template <class W>
  W* control(QWidget* window, const char* name) {
    // The search matches the class W as well as the name: a control of that name but of another
    // class counts as not found.
    W* found = window->findChild<W*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  void typeInto(QWidget* window, const char* name, const QString& text) { control<QLineEdit>(window, name)->setText(text); }
  void typeCombo(QWidget* window, const char* name, const QString& text) {
    // This changes only the typed text and selects no entry, so a maker or model that the list
    // does not hold yet can be entered.
    control<QComboBox>(window, name)->setEditText(text);
  }
  // The clicked signal is delivered directly, so the button's handler has finished when this
  // returns and the database can be checked at once.
  void click(QWidget* window, const char* name) { control<QPushButton>(window, name)->click(); }
  void trigger(QWidget* window, const char* name) { control<QAction>(window, name)->trigger(); }
};

TEST_F(AidWindowsTest, QuickClientThenAddAidWritesOneOfEachAndListsTheAid) {
  auto* quickClient = windows().show(ClientQuickFrm::kWindowName);
  ASSERT_NE(quickClient, nullptr);
  typeInto(quickClient, "CName", "Aaa");
  typeInto(quickClient, "cLastName", "Bbb");
  click(quickClient, "SSCommand2");  // Add Aid saves the client first
  auto* quickAid = windows().find(AidQuickFrm::kWindowName);
  ASSERT_NE(quickAid, nullptr);
  // There is exactly one client at this point, so its code can be read without a condition.
  const auto who = value("SELECT CliCode FROM Client").asInteger();
  EXPECT_EQ(control<QLabel>(quickAid, "StatusBar1")->text(), "Client: Aaa Bbb");
  typeCombo(quickAid, "aManufacturer", "Acme");
  typeCombo(quickAid, "aModel", "M1");
  typeCombo(quickAid, "aClass", "Digital");
  typeCombo(quickAid, "aType", "BTE");
  typeCombo(quickAid, "aBattSize", "13");
  typeInto(quickAid, "aSerialNo", "S1");
  // Despite its name this button saves the aid, adding the maker and the model that are not stored
  // yet.
  click(quickAid, "cmdSearchAID");
  EXPECT_EQ(count("SELECT COUNT(*) FROM Manufacturer WHERE ManName = 'Acme'"), 1);
  // The text typed into aClass is stored in AidType: the row is found by 'Digital', not by 'BTE'.
  EXPECT_EQ(count("SELECT COUNT(*) FROM HearingAid WHERE AidModel = 'M1' AND AidType = 'Digital' AND AidBattSize = "
                  "'13' AND ManCode = (SELECT ManCode FROM Manufacturer)"),
            1);
  // No colour can have been chosen here, and the row holds the marker for that instead of NULL.
  EXPECT_EQ(count("SELECT COUNT(*) FROM CliAid WHERE CliCode = ? AND HAColor = -2147483644", {who}), 1);
  // The client window stayed open behind the aid window. Its list must show the saved aid without
  // being opened again.
  auto* list = control<QListWidget>(quickClient, "List1");
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->text(), "Acme. M1. S/N: S1");
  // The ANSI session now has this client and aid as its current ones.
  EXPECT_EQ(ansi::currentClientDetails().clientCode, who);
  EXPECT_EQ(ansi::currentAidDetails().serialNo, "S1");
  EXPECT_EQ(ansi::currentAidDetails().clientCode, who);

  quickClient->grab().save(QString::fromStdString((artefactFolder("office_aids") / "ClientQuickFrm.png").string()));
  quickAid->grab().save(QString::fromStdString((artefactFolder("office_aids") / "AidQuickFrm.png").string()));

  // Test opens the test menu on the saved aid and its client.
  std::optional<std::int64_t> menuClient, menuAid;
  // The callback writes into locals of this test by reference. TearDown empties the links before
  // another test could call it.
  office::officeLinks().openTestMenu = [&](std::optional<std::int64_t> c, std::optional<std::int64_t> a, int) {
    menuClient = c;
    menuAid = a;
  };
  click(quickAid, "SSCommand2");
  EXPECT_EQ(menuClient, who);
  EXPECT_EQ(menuAid, value("SELECT CliAidCode FROM CliAid").asInteger());

  // New with nothing changed asks nothing; the same aid again is refused.
  click(quickAid, "SSCommand1");
  // The model and serial typed again must be recognised as the aid saved above, so the count below
  // stays at 1.
  typeCombo(quickAid, "aModel", "M1");
  typeInto(quickAid, "aSerialNo", "S1");
  click(quickAid, "cmdSearchAID");
  EXPECT_EQ(boxes.texts().back(), "This aid is already saved in the database. ");
  EXPECT_EQ(count("SELECT COUNT(*) FROM CliAid"), 1);
}

TEST_F(AidWindowsTest, OfficeManagerAddOpensTheAidWindowAndRepairInfoItsRepairs) {
  const auto m = model("M1");
  client("Aaa", "Bbb");
  office::OfficeManager manager(db);
  manager.load();
  manager.setTab(office::kAidModel);
  // The new aid belongs to the model shown in the manager, so the tab and the record have to be
  // set before addHearingAid. The saved row is checked for that model's code.
  ASSERT_TRUE(manager.showRecord(office::kAidModel, m));
  manager.addHearingAid();
  // The registry hands out plain widgets. The cast gives null both when no window is open and when
  // it is of another class, so one check covers both.
  auto* w = dynamic_cast<AidDetailsForm*>(windows().find(AidDetailsForm::kWindowName));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), " Hearing Aid Information");
  typeInto(w, "ASerialNo", "S7");
  // The whole word is typed, but the row keeps one capital letter: "right" is stored as "R".
  control<QComboBox>(w, "AEar")->setEditText("right");
  trigger(w, "mnuSave");
  EXPECT_EQ(count("SELECT COUNT(*) FROM CliAid WHERE AidCode = ? AND AidSerialNo = 'S7' AND AidEar = 'R'", {m}), 1);
  const auto saved = value("SELECT CliAidCode FROM CliAid").asInteger();
  // The save reports back to the manager, whose list must now have the new aid selected by its
  // code.
  EXPECT_EQ(manager.controls().list("aidListBox").selectedData(), saved);
  // A client the record search found for this window (kind 11) becomes its owner at the next save.
  const auto who = value("SELECT CliCode FROM Client").asInteger();
  // No search window is opened: the callback registered for kind 11 is called as if a client had
  // been picked. The row passed is empty, so the name in the label has to come from the client
  // code.
  office::lists::searchLinks().byKind.at(11)(11, who, office::lists::SearchRow{});
  EXPECT_EQ(control<QLabel>(w, "ClientLabel")->text(), "Client: Aaa Bbb");
  trigger(w, "mnuSave");
  EXPECT_EQ(value("SELECT CliCode FROM CliAid").asInteger(), who);
  w->grab().save(QString::fromStdString((artefactFolder("office_aids") / "aidDetailsForm.png").string()));

  // Repair info on the selected aid: it opens adding, and the first
  // repair marks the aid in the Office Manager's list.
  manager.OpenRepair();
  auto* repairs = dynamic_cast<AidRepairFrm*>(windows().find(AidRepairFrm::kWindowName));
  ASSERT_NE(repairs, nullptr);
  // The aid has no repair yet, so the book starts with a new one. With a repair stored it opens on
  // that one instead, as the next test checks.
  EXPECT_TRUE(repairs->book().adding());
  repairs->grab().save(QString::fromStdString((artefactFolder("office_aids") / "AidRepairFrm.png").string()));
  repairs->runRepairCommand("save");
  // Nothing was typed, and the empty comment of a new repair is stored as NULL, not as an empty
  // text.
  EXPECT_EQ(count("SELECT COUNT(*) FROM AidRepair WHERE CliAidCode = ? AND RepComment IS NULL", {saved}), 1);
  const auto& aids = manager.controls().list("aidListBox");
  ASSERT_EQ(aids.count(), 1);
  // Searching backwards from position 0 can only match at the very start, so a result of 0 means
  // that the text begins with the mark.
  EXPECT_EQ(aids.item(0).text.rfind("* ", 0), 0u);
  // Deleting asks first, so the answer must be queued before the command runs. Once the only
  // repair is gone, two blanks take the place of the mark.
  boxes.thenAnswer(BoxAnswer::Yes);
  repairs->runRepairCommand("delete");
  EXPECT_EQ(manager.controls().list("aidListBox").item(0).text.rfind("  ", 0), 0u);
}

// Open then Save in the aid and repair windows, nothing changed: each row
// is written back as it was read, NULLs and empty texts included.
TEST_F(AidWindowsTest, OpenThenSaveInTheAidAndRepairWindowsLeavesTheirRowsAsTheyWere) {
  const auto m = model("M1");
  const auto owner = client("Aaa", "Bbb");
  // The lower-case ear matters here: an ear that is typed in is stored as a capital, so a save
  // that wrote every field afresh would turn "r" into "R".
  const auto stored = db->insert("CliAid", {{"AidCode", m}, {"AidSerialNo", "S1"}, {"AidEar", "r"}, {"CliCode", owner},
                                            {"HAType", ""}, {"HABattSize", jet::Value()}, {"HAShape", jet::Value()},
                                            {"HAPicture", jet::Value()}, {"HAComment", ""},
                                            {"HAWarrantyDate", "2025-01-02"}});
  db->insert("AidRepair", {{"CliAidCode", stored}, {"RepSentDate", "2025-02-03"}, {"RepComment", ""}});
  // Reads every column of the row, so a change in a field the windows do not show is noticed too.
  auto rowOf = [&](const char* sql) {
    std::vector<jet::Value> values;
    for (const jet::Row& r : db->query(sql, {stored}))
      for (std::size_t i = 0; i < r.size(); ++i) values.push_back(r.at(i));
    return values;
  };
  const auto aidBefore = rowOf("SELECT * FROM CliAid WHERE CliAidCode = ?");
  const auto repairBefore = rowOf("SELECT * FROM AidRepair WHERE CliAidCode = ?");
  office::OfficeManager manager(db);
  manager.load();
  manager.setTab(office::kAidModel);
  ASSERT_TRUE(manager.showRecord(office::kAidModel, m, stored));
  manager.editHearingAid();
  auto* w = dynamic_cast<AidDetailsForm*>(windows().find(AidDetailsForm::kWindowName));
  ASSERT_NE(w, nullptr);
  // Forgets earlier boxes, so that the check below sees only what the save itself asks.
  boxes.clear();
  trigger(w, "mnuSave");
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(boxes.asked().empty()) << boxes.texts().front();
  EXPECT_EQ(rowOf("SELECT * FROM CliAid WHERE CliAidCode = ?"), aidBefore);
  manager.OpenRepair();
  auto* repairs = dynamic_cast<AidRepairFrm*>(windows().find(AidRepairFrm::kWindowName));
  ASSERT_NE(repairs, nullptr);
  ASSERT_FALSE(repairs->book().adding());
  repairs->runRepairCommand("save");
  EXPECT_TRUE(boxes.asked().empty()) << boxes.texts().front();
  EXPECT_EQ(rowOf("SELECT * FROM AidRepair WHERE CliAidCode = ?"), repairBefore);
}

TEST_F(AidWindowsTest, TheAidWindowGoesWithTheOfficeManagerWindowItWorksOn) {
  const auto m = model("M1");
  client("Aaa", "Bbb");
  auto* officeWindow = new QWidget;
  // A plain widget takes the place of the Office Manager's window. It is known to the registry by
  // that name, which is all this test needs.
  windows().adopt(kOfficeManagerWindow, officeWindow);
  // Held by pointer so that the manager can be ended in the middle of the test, after its window.
  auto manager = std::make_unique<office::OfficeManager>(db);
  manager->load();
  manager->setTab(office::kAidModel);
  ASSERT_TRUE(manager->showRecord(office::kAidModel, m));
  manager->addHearingAid();
  ASSERT_NE(windows().find(AidDetailsForm::kWindowName), nullptr);
  delete officeWindow;
  manager.reset();
  EXPECT_EQ(windows().find(AidDetailsForm::kWindowName), nullptr);
  EXPECT_FALSE(shellState().aidWindowLoaded);
}

TEST(PicturePathsTest, FolderAndFileJoinWithOneSeparatorAndOnlyPictureNamesShow) {
  // The root already ends in a separator, so none is added: "/" and "name.bmp" give "/name.bmp",
  // not "//name.bmp".
  EXPECT_EQ(office::joinPicturePath("/", "name.bmp"), "/name.bmp");
  EXPECT_EQ(office::joinPicturePath("/a/b", "name.bmp"), "/a/b/name.bmp");
  EXPECT_EQ(office::joinPicturePath("/a/b/", "name.bmp"), "/a/b/name.bmp");
  for (const char* yes : {"a.bmp", "a.ICO", "a.gif", "a.Jpg"}) EXPECT_TRUE(office::isPickerPictureName(yes)) << yes;
  // Letter case does not matter, but the ending must be one of the known ones after a dot: "jpeg"
  // is not among them, and "bmp" alone has no dot.
  for (const char* no : {"a.txt", "a.jpeg", "bmp"}) EXPECT_FALSE(office::isPickerPictureName(no)) << no;
}

class PicturePickerTest : public AidWindowsTest {
 protected:
  void SetUp() override {
    AidWindowsTest::SetUp();
    picture = QString::fromStdString((folder / "face.bmp").string());
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture, "BMP"));
    // The name ends like a picture's, so only reading the content can tell that this is none.
    textFile = QString::fromStdString((folder / "notes.bmp").string());
    QFile f(textFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("no picture here");
  }
  void TearDown() override {
    // The targets hold callbacks that refer to locals of the finished test, so they must not
    // outlive it.
    office::pictureTargets().clear();
    AidWindowsTest::TearDown();
  }
  QString picture;
  QString textFile;
};

TEST_F(PicturePickerTest, StartsInTheProgramFolderForTheOfficeAndInUserPicturesForLogos) {
  // The number given to the picker decides where it starts, and also which entry of pictureTargets
  // it serves. Both paths go through cleanPath so that they are spelt alike.
  EXPECT_EQ(UjoFrmFile2(1).picker().folder, QDir::cleanPath(QString::fromStdString(folder.path().string())).toStdString());
  std::filesystem::create_directories(folder / "UserPictures");
  EXPECT_EQ(UjoFrmFile2(6).picker().folder,
            QDir::cleanPath(QString::fromStdString((folder / "UserPictures").string())).toStdString());
}

TEST_F(PicturePickerTest, ClientPictureFromThePickerIsStoredOnSaveAndTextFilesAreRefused) {
  client("Aaa", "Bbb");
  office::OfficeManager manager(db);
  manager.load();
  manager.setTab(office::kClient);
  // Connects number 1 to the manager: the first callback takes the chosen path, the second removes
  // the picture.
  office::pictureTargets()[1] = {[&](const std::string& p) { office::setOfficePicture(manager, p, true); },
                                 [&] { office::removeOfficePicture(manager); }};
  {
    UjoFrmFile2 picker(1);
    typeInto(&picker, "PicText1", textFile);
    click(&picker, "cmdOk");
    EXPECT_EQ(boxes.texts().back().rfind("cmdOk_Click_ERROR: ", 0), 0u);
    // The refused file must not have reached the manager, so its picture tag is still empty.
    EXPECT_EQ(manager.controls().tag("Pic1"), "");
    EXPECT_TRUE(picker.isVisible() || picker.result() == 0);
  }
  {
    UjoFrmFile2 picker(1);
    picker.goToFolder(QString::fromStdString(folder.path().string()));
    auto* files = control<QListWidget>(&picker, "File1");
    const auto found = files->findItems("face.bmp", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    // The signal is emitted directly instead of moving a mouse. The picker then joins its folder
    // and the file name into the full path.
    emit files->itemClicked(found.front());
    EXPECT_EQ(control<QLineEdit>(&picker, "PicText1")->text(), picture);
    click(&picker, "cmdOk");
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    picker.grab().save(QString::fromStdString((artefactFolder("office_aids") / "UjoFrmFile2.png").string()));
  }
  EXPECT_EQ(manager.controls().tag("Pic1"), picture.toStdString());
  EXPECT_FALSE(manager.controls().visible("showCliPic"));
  // Until here the path was only held in the manager's tag. This save writes it to the client's
  // row.
  manager.Office_save();
  EXPECT_EQ(value("SELECT CliPicture FROM Client").asText(), picture.toStdString());
}

TEST_F(PicturePickerTest, LoadNoneEmptiesOnlyItsTarget) {
  std::string logo = "logo.bmp", office = "client.bmp";
  office::pictureTargets()[6] = {[&](const std::string& p) { logo = p; }, [&] { logo.clear(); }};
  office::pictureTargets()[1] = {[&](const std::string& p) { office = p; }, [&] { office.clear(); }};
  UjoFrmFile2 picker(6);
  // This button calls the second callback of the picker's own number, 6, and leaves number 1
  // alone.
  click(&picker, "CmdSearch");
  EXPECT_EQ(logo, "");
  EXPECT_EQ(office, "client.bmp");
}

}  // namespace
}  // namespace orvalis::testing
