// Two Office Managers on one office file, each through its own connection,
// as two workstations have them: both open one client, one changes the
// first name and saves, the other changes the last name and saves. The
// second Save is told, and each answer does what the box says. One desk
// gives an aid to another client while the other still lists it under the
// first: its removal there is refused and told. An Office Manager open
// while another program adds and sells aids and adds a client shows the
// counts and lists of the office at its next look. Also: open then Save
// with nothing changed writes every row back byte for byte, on every tab,
// NULLs and empty texts included.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "OfficeFixture.h"
#include "office/GuardedSave.h"
#include "office/ui/FrmDataEnter.h"
#include "office/ui/OfficeWindows.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/WindowRegistry.h"
#include "support/BoxPicture.h"
#include "support/NextLook.h"
#include "support/OfficeWriterProcess.h"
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
  saveBoxPicture(request, artefactFolder("office") / (name + ".png"));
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
  // Selects the aid in one of the window's lists as a click does.
  void pick(QWidget* window, const char* list, std::int64_t aidCode) {
    auto* box = findControl<QListWidget>(window, list);
    ASSERT_NE(box, nullptr) << list;
    for (int i = 0; i < box->count(); ++i)
      if (box->item(i)->data(Qt::UserRole).toLongLong() == aidCode) {
        box->setCurrentRow(i);
        return;
      }
    FAIL() << "aid " << aidCode << " is not in " << list;
  }
  void click(QWidget* window, const char* button) {
    auto* b = findControl<QPushButton>(window, button);
    ASSERT_NE(b, nullptr) << button;
    b->click();
  }
  // The aids a list shows, by their codes.
  std::vector<std::int64_t> listed(QWidget* window, const char* list) {
    std::vector<std::int64_t> codes;
    auto* box = findControl<QListWidget>(window, list);
    for (int i = 0; box && i < box->count(); ++i) codes.push_back(box->item(i)->data(Qt::UserRole).toLongLong());
    return codes;
  }
  void screenshot(QWidget* window, const std::string& name) {
    window->grab().save(QString::fromStdString((artefactFolder("office") / (name + ".png")).string()));
  }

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
    EXPECT_EQ(boxes.last().title, db::kOtherUserTitle);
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
  EXPECT_EQ(boxes.last().title, db::kDeletedByOtherUserTitle);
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

// Desk B moves aid SX1 from Ann to Bob; desk A, still listing SX1 under
// Ann, removes it from her: Bob keeps his aid, and A is told whose it is.
TEST_F(OtherWorkstationTest, AnAidMovedToBobAtAnotherDeskIsNotTakenFromHim) {
  const auto ann = client("Ann", "Lee");
  const auto bob = client("Bob", "Moss");
  const auto tiny = db->insert("HearingAid", {{"AidModel", "Tiny"}});
  const auto sx1 = db->insert("CliAid", {{"AidCode", tiny}, {"AidSerialNo", "SX1"}, {"AidEar", "L"}, {"CliCode", ann}});
  FrmDataEnter* a = workstation();
  FrmDataEnter* b = workstation();
  ASSERT_TRUE(a->openOnRecord(office::kClient, ann, std::nullopt));
  ASSERT_TRUE(b->openOnRecord(office::kClient, ann, std::nullopt));

  boxes.clear();
  pick(b, "List1", sx1);
  boxes.thenAnswer(BoxAnswer::Yes);
  click(b, "SSCommand6");
  ASSERT_TRUE(b->openOnRecord(office::kClient, bob, std::nullopt));
  pick(b, "List2", sx1);
  click(b, "SSCommand3");
  ASSERT_EQ(db->scalar("SELECT CliCode FROM CliAid WHERE CliAidCode = ?", {sx1}), jet::Value(bob));

  ASSERT_EQ(listed(a, "List1"), std::vector<std::int64_t>{sx1});
  boxes.clear();
  pick(a, "List1", sx1);
  click(a, "SSCommand6");
  ASSERT_EQ(boxes.count(), 1u) << "asked to remove an aid that is no longer Ann's";
  EXPECT_EQ(boxes.last().title, db::kOtherUserTitle);
  // Whose the aid is now, then what was not done.
  EXPECT_EQ(boxes.last().text.rfind(" This Aid is already belong to 'Bob Moss' ", 0), 0u) << boxes.last().text;
  EXPECT_NE(boxes.last().text.find("so it was not removed from 'Ann Lee'."), std::string::npos) << boxes.last().text;
  keepBoxPicture(boxes.last(), "aid-given-away-meanwhile-box");
  EXPECT_EQ(db->scalar("SELECT CliCode FROM CliAid WHERE CliAidCode = ?", {sx1}), jet::Value(bob));
  // A shows the lists as stored: the aid is neither Ann's nor available.
  EXPECT_TRUE(listed(a, "List1").empty());
  EXPECT_TRUE(listed(a, "List2").empty());
  screenshot(a, "frmdataenter-after-aid-given-away-meanwhile");
}

// Another program adds aid SZ3, sells SY2 to Bob and adds a client while
// the Office Manager shows Ann: at its next look the counts and lists are
// the office's, the operator's unsaved typing and chosen aids untouched.
TEST_F(OtherWorkstationTest, CountsAndListsFollowAnotherProgramsCommits) {
  const auto ann = client("Ann", "Lee");
  const auto bob = client("Bob", "Moss");
  const auto tiny = db->insert("HearingAid", {{"AidModel", "Tiny"}});
  const auto sx1 = db->insert("CliAid", {{"AidCode", tiny}, {"AidSerialNo", "SX1"}, {"AidEar", "L"}, {"CliCode", ann}});
  const auto sy2 = db->insert("CliAid", {{"AidCode", tiny}, {"AidSerialNo", "SY2"}, {"AidEar", "R"}});
  const auto sx4 = db->insert("CliAid", {{"AidCode", tiny}, {"AidSerialNo", "SX4"}, {"AidEar", "B"}});
  FrmDataEnter* window = workstation();
  ASSERT_TRUE(window->openOnRecord(office::kAidModel, tiny, sx1));
  ASSERT_TRUE(window->openOnRecord(office::kClient, ann, std::nullopt));
  auto* mAids = findControl<QLineEdit>(window, "MAids");
  auto* tAids = findControl<QLineEdit>(window, "TAids");
  auto* count = findControl<QLabel>(window, "Panels(2)");
  ASSERT_TRUE(mAids && tAids && count);
  EXPECT_EQ(mAids->text(), "3");
  EXPECT_EQ(tAids->text(), "3");
  EXPECT_EQ(count->text(), "Total number of clients: 2");
  pick(window, "List2", sx4);
  typeInto(window, "CName", "Annie");

  const std::string tinyCode = std::to_string(tiny);
  ASSERT_TRUE(commitFromAnotherProcess(
      db->path(), {"INSERT INTO CliAid (AidCode, AidSerialNo, AidEar) VALUES (" + tinyCode + ", 'SZ3', 'L')",
                   "UPDATE CliAid SET CliCode = " + std::to_string(bob) + " WHERE CliAidCode = " + std::to_string(sy2),
                   "INSERT INTO Client (CliName, CliLastName) VALUES ('Cy', 'Park')"}));
  ASSERT_TRUE(nextLook(window));

  const auto sz3 = db->scalar("SELECT CliAidCode FROM CliAid WHERE AidSerialNo = 'SZ3'").asInteger();
  EXPECT_EQ(count->text(), "Total number of clients: 3");
  EXPECT_EQ(mAids->text(), "4");
  EXPECT_EQ(tAids->text(), "4");
  EXPECT_EQ(listed(window, "List2"), (std::vector<std::int64_t>{sx4, sz3}));
  EXPECT_EQ(listed(window, "List1"), std::vector<std::int64_t>{sx1});
  auto* modelAids = findControl<QListWidget>(window, "aidListBox");
  ASSERT_EQ(modelAids->count(), 4);
  QStringList lines;
  for (int i = 0; i < modelAids->count(); ++i) lines << modelAids->item(i)->text();
  EXPECT_TRUE(lines.filter("S/N: SY2.").join("").contains("Client: Bob Moss.")) << lines.join("\n").toStdString();
  EXPECT_EQ(lines.filter("S/N: SZ3.").size(), 1);
  // What the operator chose and typed is where he left it.
  EXPECT_EQ(modelAids->currentItem() ? modelAids->currentItem()->data(Qt::UserRole).toLongLong() : 0, sx1);
  auto* available = findControl<QListWidget>(window, "List2");
  EXPECT_EQ(available->currentItem() ? available->currentItem()->data(Qt::UserRole).toLongLong() : 0, sx4);
  EXPECT_EQ(shown(window, "CName"), "Annie");
  // Nothing written since: the next look reads nothing again.
  EXPECT_FALSE(window->model().followCommits());
  screenshot(window, "frmdataenter-client-after-another-program");
  findControl<QAction>(window, "mnuAid")->trigger();
  screenshot(window, "frmdataenter-model-after-another-program");
}

}  // namespace
}  // namespace orvalis::testing
