// Two Office Managers on one office file, each through its own connection,
// as two workstations have them: both open one client, one changes the
// first name and saves, the other changes the last name and saves. The
// second Save is told, and each answer does what the box says. Also: open
// then Save with nothing changed writes every row back byte for byte, on
// every tab, NULLs and empty texts included.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>

#include "OfficeFixture.h"
#include "office/GuardedSave.h"
#include "office/ui/FrmDataEnter.h"
#include "office/ui/OfficeWindows.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/QtMessageBox.h"
#include "shell/ui/WindowRegistry.h"
#include "support/QtTestApp.h"

namespace orvalis::testing {
namespace {

using namespace orvalis::ui;

// Every column of one row, as stored: value and kind.
std::vector<jet::Value> storedRow(jet::Connection& db, const std::string& table, const std::string& key,
                                  std::int64_t code) {
  const auto rows = db.query("SELECT * FROM " + table + " WHERE " + key + " = ?", {code});
  std::vector<jet::Value> values;
  if (!rows.empty())
    for (std::size_t i = 0; i < rows.front().size(); ++i) values.push_back(rows.front().at(i));
  return values;
}

// The box as the program draws it, for a person to look at.
void keepBoxPicture(const MessageBoxRequest& request, const std::string& name) {
  std::unique_ptr<QMessageBox> box(buildQtMessageBox(request));
  box->setWindowModality(Qt::NonModal);
  box->show();
  QApplication::processEvents();
  box->grab().save(QString::fromStdString((artefactFolder("office") / (name + ".png")).string()));
}

class OtherWorkstationTest : public OfficeFixture {
 protected:
  void SetUp() override {
    OfficeFixture::SetUp();
    qtApp();
    registerOfficeWindows();
  }
  void TearDown() override {
    for (auto& w : workstations_) w.reset();
    windows().unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    OfficeFixture::TearDown();
  }
  // An Office Manager with a connection of its own to the office file.
  FrmDataEnter* workstation() {
    auto window = std::make_unique<FrmDataEnter>(jet::Connection::openFile(shellState().currentDatabasePath));
    EXPECT_TRUE(window->loadWindow());
    window->show();
    workstations_.push_back(std::move(window));
    return workstations_.back().get();
  }
  void typeInto(QWidget* window, const char* name, const QString& text) {
    auto* box = findControl<QLineEdit>(window, name);
    ASSERT_NE(box, nullptr) << name;
    box->selectAll();
    box->insert(text);
  }
  QString shown(QWidget* window, const char* name) {
    auto* box = findControl<QLineEdit>(window, name);
    return box ? box->text() : QString("<no box>");
  }
  void save(QWidget* window) { findControl<QAction>(window, "mnuSave")->trigger(); }

  std::vector<std::unique_ptr<FrmDataEnter>> workstations_;
};

TEST_F(OtherWorkstationTest, TheSecondSaveOfOneClientIsToldAndEachAnswerDoesWhatItSays) {
  struct Case {
    const char* name;
    BoxAnswer answer;
    const char* storedFirst;   // after the second Save
    const char* storedLast;
    const char* shownFirst;    // in the second window afterwards
    const char* shownLast;
  };
  const Case cases[] = {
      // Overwrite: the second window's record as it shows it, the other
      // user's first name replaced by the one read.
      {"Overwrite", BoxAnswer::Yes, "Ann", "Lee-Smith", "Ann", "Lee-Smith"},
      // Reload: the other user's record, the typing here dropped.
      {"Reload", BoxAnswer::No, "Anne", "Lee", "Anne", "Lee"},
      // Cancel: nothing written, the typing still on the screen.
      {"Cancel", BoxAnswer::Cancel, "Anne", "Lee", "Ann", "Lee-Smith"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    db->execute("DELETE FROM Client");
    const auto ann = client("Ann", "Lee", {{"CliNo", ""}, {"CliState", jet::Value()}});
    FrmDataEnter* first = workstation();
    FrmDataEnter* second = workstation();
    ASSERT_EQ(shown(second, "LastName"), "Lee");

    typeInto(first, "CName", "Anne");
    typeInto(second, "LastName", "Lee-Smith");
    boxes.clear();
    save(first);
    EXPECT_TRUE(boxes.asked().empty()) << boxes.texts().front();
    boxes.thenAnswer(k.answer);
    save(second);
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().text, office::otherUserChangedText("client"));
    EXPECT_EQ(boxes.last().title, office::kOtherUserTitle);
    if (k.answer == BoxAnswer::Yes) keepBoxPicture(boxes.last(), "other-user-changed-box");
    EXPECT_EQ(db->scalar("SELECT CliName FROM Client WHERE CliCode = ?", {ann}).asText(), k.storedFirst);
    EXPECT_EQ(db->scalar("SELECT CliLastName FROM Client WHERE CliCode = ?", {ann}).asText(), k.storedLast);
    EXPECT_EQ(shown(second, "CName"), k.shownFirst);
    EXPECT_EQ(shown(second, "LastName"), k.shownLast);
    // What neither window changed is as it was stored.
    EXPECT_EQ(db->scalar("SELECT CliNo FROM Client WHERE CliCode = ?", {ann}), jet::Value(""));
    EXPECT_TRUE(db->scalar("SELECT CliState FROM Client WHERE CliCode = ?", {ann}).isNull());
    workstations_.clear();
  }
}

TEST_F(OtherWorkstationTest, ASaveOverADeletedClientSaysSoAndKeepsTheTyping) {
  const auto ann = client("Ann", "Lee");
  FrmDataEnter* mine = workstation();
  typeInto(mine, "LastName", "Lee-Smith");
  db->execute("UPDATE Client SET CliDel = 1 WHERE CliCode = ?", {ann});
  boxes.clear();
  save(mine);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, office::otherUserDeletedText("client"));
  EXPECT_EQ(boxes.last().title, office::kDeletedByOtherUserTitle);
  keepBoxPicture(boxes.last(), "other-user-deleted-box");
  EXPECT_EQ(db->scalar("SELECT CliLastName FROM Client WHERE CliCode = ?", {ann}).asText(), "Lee");
  EXPECT_EQ(shown(mine, "LastName"), "Lee-Smith");
}

// Open then Save on each tab, with nothing changed: the row is written back
// exactly as it was read, NULLs and empty texts where the tab shows both
// alike, an old text date as typed.
TEST_F(OtherWorkstationTest, OpenThenSaveLeavesEveryTabsRowAsItWas) {
  const auto acme = db->insert("Manufacturer", {{"ManName", "Acme"}, {"ManState", ""}, {"ManZipCode", jet::Value()},
                                                {"ManPhone", "(___) ___ ____"}});
  struct Case {
    const char* view;
    const char* table;
    const char* key;
    std::vector<jet::Field> row;
  };
  const Case cases[] = {
      {"mnuClient", "Client", "CliCode",
       {{"CliName", "Ann"}, {"CliLastName", "Lee"}, {"CliNo", ""}, {"CliState", ""}, {"CliZipCode", ""},
        {"CliCountry", ""}, {"CliCity", jet::Value()}, {"CliSocSec", jet::Value()}, {"CliPhone1", jet::Value()},
        {"CliPhone2", ""}, {"CliGender", jet::Value()}, {"CliBirthDate", "1950-03-03"}, {"CliPicture", ""}}},
      {"mnuClient", "Client", "CliCode",
       {{"CliName", "Bob"}, {"CliLastName", "Ray"}, {"CliNo", jet::Value()}, {"CliSocSec", ""}, {"CliGender", "1"},
        {"CliPhone1", "(___) ___ ____"}, {"CliPicture", jet::Value()}, {"CliHearingLoss", ""}}},
      {"mnuAid", "HearingAid", "AidCode",
       {{"AidModel", "ABC"}, {"AidType", ""}, {"AidBattType", ""}, {"AidComment", jet::Value()}, {"ManCode", acme}}},
      {"mnuAid", "HearingAid", "AidCode",
       {{"AidModel", "DEF"}, {"AidType", jet::Value()}, {"AidBattType", jet::Value()}, {"AidComment", ""}}},
      {"mnuManufacturer", "Manufacturer", "ManCode", {{"ManName", "Bolt"}, {"ManCity", ""}, {"ManEmail", jet::Value()}}},
      {"mnuInstruments", "Instrument", "InsCode",
       {{"InsModel", "AU47"}, {"InsSerialNo", "100"}, {"InsComment", ""}, {"InsCalibOpr", jet::Value()},
        {"InsCalibDate", "2024-05-06"}, {"ManCode", acme}}},
      {"mnuPersonnel", "Personel", "PerCode",
       {{"PerName", "Pat"}, {"PerLastName", "Lee"}, {"PerSocSec", jet::Value()}, {"PerState", ""},
        {"PerDuty", jet::Value()}, {"PerPicture", ""}}},
      {"mnuPersonnel", "Personel", "PerCode",
       {{"PerName", "Sue"}, {"PerLastName", "Ray"}, {"PerSocSec", "12-3"}, {"PerGender", "0"}}},
  };
  std::vector<std::int64_t> codes;
  for (const Case& k : cases) codes.push_back(db->insert(k.table, k.row));
  const std::string manufacturerBefore =
      db->scalar("SELECT quote(ManState) || quote(ManZipCode) || quote(ManPhone) FROM Manufacturer WHERE ManCode = ?",
                 {acme})
          .asText();

  FrmDataEnter* window = workstation();
  const int tabs[] = {0, 0, 1, 1, 2, 3, 4, 4};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& k = cases[i];
    SCOPED_TRACE(std::string(k.table) + " " + std::to_string(codes[i]));
    const auto before = storedRow(*db, k.table, k.key, codes[i]);
    findControl<QAction>(window, k.view)->trigger();
    ASSERT_TRUE(window->openOnRecord(tabs[i], codes[i], std::nullopt));
    boxes.clear();
    save(window);
    EXPECT_TRUE(boxes.asked().empty()) << boxes.texts().front();
    const auto after = storedRow(*db, k.table, k.key, codes[i]);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t c = 0; c < before.size(); ++c) EXPECT_EQ(after[c], before[c]) << "column " << c;
  }
  EXPECT_EQ(db->scalar("SELECT quote(ManState) || quote(ManZipCode) || quote(ManPhone) FROM Manufacturer WHERE "
                       "ManCode = ?",
                       {acme})
                .asText(),
            manufacturerBefore);
}

}  // namespace
}  // namespace orvalis::testing
