// Two desks on one office: while a save on this workstation waits for the
// person's answer to its question or refusal (a namesake, a person of that
// name, an aid's serial number), the other desk saves a client through its
// quick entry and another program writes a row, each at once. Then the
// answer: No stores nothing of this desk's and keeps the colleague's, Yes
// stores this desk's beside it; a namesake the colleague stored while the
// question was up is asked about again. The boxes are the program's own,
// answered by their buttons.
#include <QComboBox>

#include <functional>
#include <memory>

#include "OfficeManagerAtHand.h"
#include "RoadFixture.h"
#include "db/OfficeDatabaseFile.h"
#include "office/aids/QuickClientEntry.h"
#include "office/aids/ui/AidDetailsForm.h"
#include "support/OfficeWriterProcess.h"

namespace orvalis::roads {
namespace {

using ui::findControl;
using ui::windows;

struct AskingSave {
  const char* name;
  // From the main menu to the save that asks: the window whose Save asks.
  std::function<QWidget*()> open;
  const char* save;
  const char* box;     // a part of the question's or refusal's text
  const char* answer;  // its button
  // What the colleague stores besides the quick-entry client while the box
  // is up, through another program.
  std::vector<std::string> colleague;
  int boxes;               // how often the box is put
  const char* storedHere;  // counts what this desk's save stored: 0 or 1 more than before
  bool stored;
};
void PrintTo(const AskingSave& s, std::ostream* os) { *os << s.name; }

QWidget* newClientAnnLee() {
  QWidget* office = openOfficeManagerWindow();
  if (!office || !trigger(office, "mnuClient") || !trigger(office, "mnuNew")) return nullptr;
  // Ann Lee is a client already: the clerk types her in other capitals.
  typeInto(office, "CName", "ann");
  typeInto(office, "LastName", "LEE");
  return office;
}

QWidget* newPersonnelNiaRoss() {
  QWidget* office = openOfficeManagerWindow();
  if (!office || !trigger(office, "mnuPersonnel") || !trigger(office, "mnuNew")) return nullptr;
  typeInto(office, "PName", "Nia");
  typeInto(office, "PLastName", "Ross");
  return office;
}

QWidget* newAidOfTheSerialOfTheOfficesAid() {
  QWidget* office = openOfficeManagerWindow();
  if (!office || !trigger(office, "mnuAid") || !trigger(office, "mnuaidsAdd")) return nullptr;
  letEventsRun();
  QWidget* aid = windows().find(ui::AidDetailsForm::kWindowName);
  if (!aid) return nullptr;
  typeInto(aid, "ASerialNo", "123");
  findControl<QComboBox>(aid, "AEar")->setEditText("L");
  return aid;
}

// This desk's client as typed, letter case counting: the office compares
// names without it.
const char* const kAnnLees =
    "SELECT COUNT(*) FROM Client WHERE CliDel = 0 AND CliName = 'ann' COLLATE BINARY AND CliLastName = 'LEE' COLLATE "
    "BINARY AND ? > 0";
const char* const kNiaRosses = "SELECT COUNT(*) FROM Personel WHERE PerDel = 0 AND PerName = 'Nia' AND ? > 0";
const char* const kSerials = "SELECT COUNT(*) FROM CliAid WHERE AidSerialNo = '123' AND ? > 0";
const std::vector<std::string> kNothingMore = {};

const AskingSave kSaves[] = {
    {"ANamesakeAnsweredNo", newClientAnnLee, "mnuSave", "Another Client already have the same full name", "No",
     kNothingMore, 1, kAnnLees, false},
    {"ANamesakeAnsweredYes", newClientAnnLee, "mnuSave", "Another Client already have the same full name", "Yes",
     kNothingMore, 1, kAnnLees, true},
    {"ASecondNamesakeStoredWhileAskedIsAskedAbout", newClientAnnLee, "mnuSave",
     "Another Client already have the same full name", "Yes",
     {"INSERT INTO Client (CliName, CliLastName, CliDel) VALUES ('Ann', 'Lee', 0)"}, 2, kAnnLees, true},
    {"APersonOfTheSameNameRefused", newPersonnelNiaRoss, "mnuSave", "Another Personel already have the same full name",
     "OK", kNothingMore, 1, kNiaRosses, false},
    {"ASerialAnsweredNo", newAidOfTheSerialOfTheOfficesAid, "mnuSave",
     "Another Hearing Aid  already have the same information as Serial No", "No", kNothingMore, 1, kSerials, false},
    {"ASerialAnsweredYes", newAidOfTheSerialOfTheOfficesAid, "mnuSave",
     "Another Hearing Aid  already have the same information as Serial No", "Yes", kNothingMore, 1, kSerials, true},
};

class ColleagueWhileAsked : public RoadAtTheBoxes, public ::testing::WithParamInterface<AskingSave> {};

TEST_P(ColleagueWhileAsked, TheOtherDeskSavesAtOnceAndTheAnswerDecidesOnlyThisDesksRecord) {
  const AskingSave& s = GetParam();
  start();
  const std::string office = db::currentDatabase()->path();
  // A person of that name is on the staff already.
  ASSERT_TRUE(testing::commitFromAnotherProcess(
      office, {"INSERT INTO Personel (PerName, PerLastName, PerDel) VALUES ('Nia', 'Ross', 0)"}));
  QWidget* window = s.open();
  ASSERT_NE(window, nullptr) << op_->said();
  const long long before = countRows(s.storedHere, 1);

  // The other desk, with a connection of its own to the office.
  auto otherDesk = jet::Connection::openFile(office);
  office::QuickClientEntry quickEntry(*otherDesk);
  bool quickSaved = false, writerCommitted = false;
  op_->answer(s.box, s.answer);
  op_->atBox = [&](const std::string& text) {
    if (text.find(s.box) == std::string::npos || quickSaved) return;
    quickSaved = quickEntry.save({"Bo", "Quick"});
    std::vector<std::string> writes = s.colleague;
    writes.push_back("INSERT INTO Client (CliName, CliLastName, CliDel) VALUES ('Cy', 'Plain', 0)");
    writerCommitted = testing::commitFromAnotherProcess(office, writes);
  };
  ASSERT_TRUE(trigger(window, s.save));
  ASSERT_TRUE(waitUntil([&] { return op_->count(s.box) == s.boxes && !op_->seen().back().answer.empty(); }))
      << op_->said();
  letEventsRun();

  EXPECT_TRUE(quickSaved) << "the other desk's quick entry was not stored while the box was up";
  EXPECT_TRUE(writerCommitted) << "another program's write was refused while the box was up";
  EXPECT_EQ(op_->count(s.box), s.boxes) << op_->said();
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM Client WHERE CliName = 'Bo' AND CliLastName = 'Quick' AND ? > 0", 1), 1);
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM Client WHERE CliName = 'Cy' AND CliLastName = 'Plain' AND ? > 0", 1), 1);
  EXPECT_EQ(countRows(s.storedHere, 1), before + (s.stored ? 1 : 0)) << op_->said();
}

INSTANTIATE_TEST_SUITE_P(EachAskingSave, ColleagueWhileAsked, ::testing::ValuesIn(kSaves),
                         [](const ::testing::TestParamInfo<AskingSave>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvalis::roads
