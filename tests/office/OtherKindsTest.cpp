// The hearing-aid model, manufacturer, test-instrument and personnel tabs on
// a real office database: required fields, case-blind duplicates, the new
// maker a model names, the deletes with their cascades (or nothing at all
// when one step fails), the list of a model's aids, and what each tab shows.
#include "OfficeFixture.h"
#include "office/AidLists.h"
#include "office/ManufacturerLookup.h"

namespace orvalis::testing {
namespace {

using namespace office;

// Drives the manager directly, without windows: text goes into the form controls by name, and the
// results are read from the controls, the recorded boxes and the database.
class OtherKindsTest : public OfficeFixture {
 protected:
  // Shows the tab; an empty tab starts its new record at once.
  OfficeManager& onTab(int tab) {
    // Loads on first use and keeps the same manager after that, so a test can switch tabs in
    // mid-course. The default answer No leaves no client record pending when the client table is
    // empty, which would otherwise get in the way of the tab change.
    if (!manager) load();
    manager->Office_changeTab(manager->tab(), tab);
    return *manager;
  }
  // The texts in the order the list shows them, so a comparison checks the sorting as well as the
  // content.
  std::vector<std::string> itemTexts(const std::string& list) {
    std::vector<std::string> texts;
    for (const auto& item : c().list(list).items()) texts.push_back(item.text);
    return texts;
  }
};

TEST_F(OtherKindsTest, ModelSavesRefuseAnEmptyNameAndADuplicateInAnyCase) {
  const auto abc = model("ABC");
  OfficeManager& m = onTab(kAidModel);
  ASSERT_EQ(m.source(kAidModel).currentKey(), abc);

  struct Case {
    const char* name;
    bool isNew;
    std::string refusal;  // "" when the save goes through
  };
  // Two of the four go through. The empty name and "abc" are refused, "ABC" saves the current
  // record under its own name, which must not count as its own duplicate, and "XYZ" adds a row.
  // That makes two models at the end.
  const Case cases[] = {
      {"", true, "Hearing Aid: Model and Type; must be entered"},
      {"abc", true, " You have chosen an existing model name. Duplicate models are not allowed!"},
      {"ABC", false, ""},
      {"XYZ", true, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    if (k.isNew) m.Office_new();
    type("model", k.name);
    boxes.clear();
    m.Office_save();
    if (k.refusal.empty()) {
      EXPECT_TRUE(boxes.asked().empty()) << boxes.texts().front();
      EXPECT_EQ(m.newRecordKind, 0);
    } else {
      EXPECT_EQ(boxes.texts(), std::vector<std::string>{k.refusal});
      // A refused record stays pending, and Office_new then means cancel. Without this call the
      // next round's Office_new would cancel instead of starting a record.
      m.Office_new();  // cancel
    }
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM HearingAid"), 2);
}

TEST_F(OtherKindsTest, ANewMakerNamedByAModelIsStoredWithItAndListedAtOnce) {
  db->insert("Manufacturer", {{"ManName", "Acme"}});
  OfficeManager& m = onTab(kAidModel);  // no model: a new one begins
  // 2 marks a pending new model. It began without Office_new, because the tab had nothing to show.
  ASSERT_EQ(m.newRecordKind, 2);
  type("model", "M1");
  type("Manfcr", "Zeta Labs");
  m.Office_save();
  auto row = db->query("SELECT * FROM Manufacturer WHERE ManName = 'Zeta Labs'");
  ASSERT_EQ(row.size(), 1u);
  EXPECT_TRUE(row[0]["ManType"].isNull()) << "the new maker holds only its name";
  // The model must point to the very row that was added, so the key is read from the database and
  // not assumed.
  const auto zeta = row[0]["ManCode"].asInteger();
  EXPECT_EQ(count("SELECT ManCode FROM HearingAid WHERE AidModel = 'M1'"), zeta);
  EXPECT_EQ(itemTexts("Manfcr"), (std::vector<std::string>{"Acme", "Zeta Labs"}));
  // The instrument tab's maker list is refilled as well, although that tab has not been shown.
  // Both lists and the manufacturer source have to learn of a maker added from the model tab.
  EXPECT_EQ(itemTexts("DBCombo2"), (std::vector<std::string>{"Acme", "Zeta Labs"}));
  EXPECT_EQ(m.source(kManufacturer).count(), 2);
  EXPECT_EQ(c().text("Manfcr"), "Zeta Labs");

  type("Manfcr", "acme");
  m.Office_save();
  EXPECT_EQ(count("SELECT COUNT(*) FROM Manufacturer"), 2) << "a known maker in any case is not added again";
  // An emptied maker box is an answer too: the model's link is set to NULL, and no maker with an
  // empty name is added.
  type("Manfcr", "");
  m.Office_save();
  EXPECT_TRUE(db->scalar("SELECT ManCode FROM HearingAid WHERE AidModel = 'M1'").isNull());
}

TEST_F(OtherKindsTest, AModelInsertThatFailsLeavesNoNewMakerBehind) {
  // Makes the insert of the model fail inside the database. Adding the maker and the model has to
  // be one unit of work, or Zeta Labs would remain without the model that named it.
  db->execute("CREATE TRIGGER refuse BEFORE INSERT ON HearingAid BEGIN SELECT RAISE(ABORT, 'refused'); END");
  OfficeManager& m = onTab(kAidModel);
  type("model", "M1");
  type("Manfcr", "Zeta Labs");
  boxes.clear();
  m.Office_save();
  ASSERT_EQ(boxes.count(), 1u);
  // rfind with position 0 can match only at the start, so this tests the prefix. The rest of the
  // message comes from the database and is left open.
  EXPECT_EQ(boxes.last().text.rfind("Aid Model Save Error: ", 0), 0u) << boxes.last().text;
  EXPECT_EQ(count("SELECT COUNT(*) FROM Manufacturer"), 0);
  EXPECT_EQ(m.newRecordKind, 2) << "the new model is still pending";
}

// Two models to tell a cascade from a clean sweep: AAA with one aid, and BBB with three aids that
// each have a test and a repair. In total there are 4 aids, 3 tests, 6 curve points and 3 repairs.
class ModelWithAids : public OtherKindsTest {
 protected:
  void SetUp() override {
    OtherKindsTest::SetUp();
    other = model("AAA");
    aid(other, "O1", "L");
    doomed = model("BBB");
    for (int i = 0; i < 3; ++i) {
      aids.push_back(aid(doomed, "S" + std::to_string(i), "R"));
      // The test belongs to the aid and to no client, so it can be reached for deletion only
      // through the aid.
      testWithCurves(jet::Value(), aids.back());
      db->insert("AidRepair", {{"CliAidCode", aids.back()}, {"RepComment", "fixed"}});
    }
  }
  std::int64_t other = 0, doomed = 0;
  std::vector<std::int64_t> aids;
};

TEST_F(ModelWithAids, DeletingAModelRemovesItsAidsWithTheirTestsAndRepairs) {
  OfficeManager& m = onTab(kAidModel);
  ASSERT_TRUE(m.source(kAidModel).findKey(doomed));
  // TAids counts the aids of every model, 1 + 3 = 4, and MAids those of the current one. After the
  // delete both fall to 1, the aid of AAA.
  EXPECT_EQ(c().text("TAids"), "4");
  EXPECT_EQ(c().text("MAids"), "3");
  boxes.clear();
  boxes.thenAnswer(BoxAnswer::Yes);
  m.Office_delete();
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{
                               "Do you really want to delete the current hearing aid model and all related hearing aids and tests?"});
  EXPECT_EQ(count("SELECT COUNT(*) FROM HearingAid WHERE AidCode = ?", {doomed}), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM CliAid WHERE AidCode = ?", {doomed}), 0);
  // Zero is right for the whole table, since the aid of the other model was given no test and no
  // repair.
  EXPECT_EQ(count("SELECT COUNT(*) FROM Test"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM CurveData"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM AidRepair"), 0);
  EXPECT_EQ(c().text("TAids"), "1");
  // The record that is left becomes the current one, and the aid count of the form follows it.
  EXPECT_EQ(m.source(kAidModel).currentKey(), other);
  EXPECT_EQ(c().text("MAids"), "1");
}

TEST_F(ModelWithAids, AModelDeleteThatFailsHalfwayChangesNothing) {
  // Refuses just one row, the test of the third aid, so the delete can already have removed other
  // rows when it fails. The counts below are the full totals of the set-up, which shows that
  // everything was put back.
  db->execute("CREATE TRIGGER refuse BEFORE DELETE ON Test WHEN OLD.CliAidCode = " + std::to_string(aids[2]) +
              " BEGIN SELECT RAISE(ABORT, 'refused'); END");
  OfficeManager& m = onTab(kAidModel);
  m.source(kAidModel).findKey(doomed);
  boxes.clear();
  boxes.thenAnswer(BoxAnswer::Yes);
  m.Office_delete();
  // The question was the first box and the error is the last, so last() reads the error.
  EXPECT_EQ(boxes.last().text.rfind("Aid Model Delete Error: ", 0), 0u) << boxes.last().text;
  EXPECT_EQ(count("SELECT COUNT(*) FROM HearingAid"), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM CliAid"), 4);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Test"), 3);
  EXPECT_EQ(count("SELECT COUNT(*) FROM CurveData"), 6);
  EXPECT_EQ(count("SELECT COUNT(*) FROM AidRepair"), 3);
}

TEST_F(ModelWithAids, DeletingOneAidTakesItsTestsAndRepairsAndKeepsTheOthers) {
  OfficeManager& m = onTab(kAidModel);
  m.source(kAidModel).findKey(doomed);
  ItemList& list = c().list("aidListBox");
  // The row is looked up by the aid's key, because its place in the list depends on the sorting
  // and not on the order of insertion.
  list.select(list.indexOfData(aids[1]));
  boxes.clear();
  boxes.thenAnswer(BoxAnswer::Yes);
  m.deleteAid();
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Do you really want to delete the selected hearing aid and all related tests?"});
  EXPECT_EQ(count("SELECT COUNT(*) FROM CliAid WHERE CliAidCode = ?", {aids[1]}), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Test WHERE CliAidCode = ?", {aids[1]}), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM AidRepair WHERE CliAidCode = ?", {aids[1]}), 0);
  // Two of the three tests remain, so the delete went by the one aid and not by its model.
  EXPECT_EQ(count("SELECT COUNT(*) FROM Test"), 2);
  EXPECT_EQ(c().text("TAids"), "3");
  EXPECT_EQ(c().text("MAids"), "2");
  // -1 stands for no selection. If the old row number were kept, it would now point to another
  // aid, and a second delete would hit that one.
  EXPECT_EQ(list.selected(), -1) << "a deleted aid leaves no selection";
}

TEST_F(OtherKindsTest, TheListOfAModelsAidsMarksRepairsAndNamesOwnersAndKeepsTheSelection) {
  // The star marks an aid with repairs. The serial 12345 is followed by ten blanks, 5 + 10 = 15,
  // which keeps the columns after it in line; the fifteen-letter serial below gets none. A part
  // that is empty is left out together with its label.
  EXPECT_EQ(modelAidItemText(true, 1, "12345", "R", "ITE", "Aaa Bbb"),
            "* 1.  S/N: 12345." + std::string(10, ' ') + " Ear: R. Type: ITE. Client: Aaa Bbb.");
  EXPECT_EQ(modelAidItemText(false, 2, "", "", "", ""), "  2. ");
  EXPECT_EQ(modelAidItemText(false, 3, "ABCDEFGHIJKLMNO", "", "", ""), "  3.  S/N: ABCDEFGHIJKLMNO.");

  const auto owner = client("Aaa", "Bbb");
  const auto m1 = model("ABC");
  const auto first = db->insert("CliAid", {{"AidCode", m1}, {"AidSerialNo", "12345"}, {"AidEar", "R"},
                                           {"HAType", "ITE"}, {"CliCode", owner}});
  db->insert("AidRepair", {{"CliAidCode", first}});
  // Has no serial number. It is inserted second but listed first, since the list goes by serial
  // number and a missing one sorts before 12345.
  const auto bare = db->insert("CliAid", {{"AidCode", m1}});
  OfficeManager& m = onTab(kAidModel);
  EXPECT_EQ(itemTexts("aidListBox"),
            (std::vector<std::string>{"  1. ", "* 2.  S/N: 12345." + std::string(10, ' ') +
                                                   " Ear: R. Type: ITE. Client: Aaa Bbb."}));
  ItemList& list = c().list("aidListBox");
  list.select(list.indexOfData(first));
  // Written behind the form's back, so the list is out of date until it is refilled. With 99999
  // the aid now sorts after 12345, and the two change places.
  db->execute("UPDATE CliAid SET AidSerialNo = '99999' WHERE CliAidCode = ?", {bare});
  m.makeAidListViewOfModel();
  EXPECT_EQ(list.item(1).data, bare) << "the refill moved the aid";
  // The selected aid was in row 1 and is now in row 0. The refill has to restore the selection by
  // the aid's key, as the old row number would select the other aid.
  EXPECT_EQ(list.selectedData(), first) << "and it is still selected";
  EXPECT_EQ(c().text("MAids"), "2");
}

TEST_F(ModelWithAids, OtherWindowsShowAModelWithOneOfItsAidsSelected) {
  OfficeManager& m = load();
  // Called while the client tab is shown, as after a load. One call has to change the tab, find
  // the model and select the aid in the list that the model's record fills.
  ASSERT_TRUE(m.showRecord(kAidModel, doomed, aids[2]));
  EXPECT_EQ(m.tab(), kAidModel);
  EXPECT_EQ(c().text("model"), "BBB");
  EXPECT_EQ(c().list("aidListBox").selectedData(), aids[2]);
  EXPECT_EQ(m.caption, "Orvalis Office Manager: Hearing Aid");
}

TEST_F(OtherKindsTest, AidCommandsNeedAModelAndASelection) {
  OfficeManager& m = load();
  // No model exists here, so none of the four commands has anything to work on. They must answer
  // with one box each, in the order of the calls, and do nothing else.
  m.setTab(kAidModel);
  boxes.clear();
  m.addHearingAid();
  m.editHearingAid();
  m.deleteAid();
  m.OpenRepair();
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{
                               "The Hearing Aid Module must be saved, before adding an individual hearing aid. ",
                               "The Hearing Aid Module must be saved, before adding an individual hearing aid. ",
                               "There are no individual hearing aids to delete. ",
                               "You must add an individual hearing aid before adding a repair record. "}));
  // Stands in for an open aid window with an unsaved new aid, without opening one. That state
  // takes precedence: delete and repair now give the same warning instead of their own messages.
  shellState().aidWindowLoaded = true;
  officeState().newIndividualAid = true;
  boxes.clear();
  m.deleteAid();
  m.OpenRepair();
  // The shell state is shared by the whole process, so the flag is put back at once for the code
  // that runs after this.
  shellState().aidWindowLoaded = false;
  EXPECT_EQ(boxes.texts(), std::vector<std::string>(2, "'Save' or 'Cancel' the operation of, 'Adding New Record' on "
                                                       "Individual Hearing Aids. Before another process."));
}

TEST_F(OtherKindsTest, ManufacturerNamesAreUniqueAmongLiveMakersAndTheDeleteClearsPointers) {
  const auto acme = db->insert("Manufacturer", {{"ManName", "Acme"}});
  // A deleted maker stays in the table with ManDel set. Its name must not block a new maker of the
  // same name.
  const auto oldAcme = db->insert("Manufacturer", {{"ManName", "Old"}, {"ManDel", 1}});
  const auto m1 = db->insert("HearingAid", {{"AidModel", "M1"}, {"ManCode", acme}});
  const auto i1 = db->insert("Instrument", {{"InsModel", "I1"}, {"InsSerialNo", "1"}, {"ManCode", acme}});
  const auto rep = db->insert("AidRepair", {{"ManCode", acme}});
  OfficeManager& m = onTab(kManufacturer);
  m.Office_new();
  type("ComName", "acme");
  boxes.clear();
  m.Office_save();
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{" Another Manufacturer already have the same  name. Can Not Save!"});
  // The refused record is still pending, so another name in the same box and a second save are
  // enough; no new Office_new is needed.
  type("ComName", "old");
  boxes.clear();
  m.Office_save();
  EXPECT_TRUE(boxes.asked().empty()) << "a deleted maker's name is free";
  EXPECT_EQ(count("SELECT COUNT(*) FROM Manufacturer WHERE ManDel = 0"), 2);
  (void)oldAcme;

  ASSERT_TRUE(m.source(kManufacturer).findKey(acme));
  boxes.clear();
  boxes.thenAnswer(BoxAnswer::Yes);
  m.Office_delete();
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Do you really want to discard the manufacturer?",
                                                     " The manufacturer has been deleted."}));
  // The row itself remains and is just marked. Models and instruments lose their link to it, while
  // the repair keeps its own, so a past repair can still name who did it.
  EXPECT_EQ(count("SELECT ManDel FROM Manufacturer WHERE ManCode = ?", {acme}), 1);
  EXPECT_TRUE(db->scalar("SELECT ManCode FROM HearingAid WHERE AidCode = ?", {m1}).isNull());
  EXPECT_TRUE(db->scalar("SELECT ManCode FROM Instrument WHERE InsCode = ?", {i1}).isNull());
  EXPECT_EQ(count("SELECT ManCode FROM AidRepair WHERE RepCode = ?", {rep}), acme);
  EXPECT_EQ(itemTexts("DBCombo2"), std::vector<std::string>{"old"});
  // The model tab has to read its record after the delete; a maker name left over from before
  // would show a link the database no longer has.
  m.Office_changeTab(kManufacturer, kAidModel);
  EXPECT_EQ(m.source(kAidModel).currentKey(), m1);
  EXPECT_EQ(c().text("Manfcr"), "") << "the model shows its maker gone";
}

TEST_F(OtherKindsTest, InstrumentsAreUniqueByModelAndSerialAndAMakerChangeIsAskedAbout) {
  const auto acme = db->insert("Manufacturer", {{"ManName", "Acme"}});
  db->insert("Manufacturer", {{"ManName", "Zeta"}});
  const auto i1 = db->insert("Instrument", {{"InsModel", "AU47"}, {"InsSerialNo", "100"}, {"ManCode", acme}});
  db->insert("Instrument", {{"InsModel", "AU49"}, {"InsSerialNo", "200"}});
  // A test made with this instrument. It has to survive the instrument's deletion, with its link
  // cleared.
  const auto tst = db->insert("Test", {{"InsCode", i1}});
  OfficeManager& m = onTab(kInstrument);
  ASSERT_EQ(m.source(kInstrument).currentKey(), i1);
  EXPECT_EQ(c().text("DBCombo2"), "Acme");

  m.Office_new();
  type("TModel", "au47");
  type("TSerialNo", "100");
  boxes.clear();
  m.Office_save();
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{
                               " Another Instrument already have the same information as name and Serial #:Can Not Save!"});
  // A different serial is enough to make the pair unique, though the model is still au47 beside
  // AU47. The pending record is the same one that was refused.
  type("TSerialNo", "101");
  type("TDate1(3)", "2024-05-06");
  type("DBCombo2", "Zeta");
  boxes.clear();
  m.Office_save();
  EXPECT_TRUE(boxes.asked().empty()) << boxes.texts().front();
  auto row = db->query("SELECT * FROM Instrument WHERE InsSerialNo = '101'").at(0);
  EXPECT_EQ(row["InsCalibDate"].asText(), "2024-05-06");
  // A date box left empty is stored as NULL, while the date typed into the other one arrives
  // unchanged.
  EXPECT_TRUE(row["InsManDate"].isNull());
  EXPECT_EQ(row["InsModel"].asText(), "au47");

  ASSERT_TRUE(m.source(kInstrument).findKey(i1));
  // The maker is the one thing changed on this record, so the question on moving away shows that
  // the maker box is part of the comparison.
  type("DBCombo2", "Zeta");
  boxes.clear();
  boxes.thenAnswer(BoxAnswer::No);
  m.Office_moveNext();
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Do you want to save your changes to the current test equipment?"});

  // The move went on after No, so the first instrument has to be found again before it is deleted.
  ASSERT_TRUE(m.source(kInstrument).findKey(i1));
  boxes.clear();
  boxes.thenAnswer(BoxAnswer::Yes);
  m.Office_delete();
  EXPECT_EQ(boxes.last().text, " The test equipment has been deleted. ");
  EXPECT_EQ(count("SELECT InsDel FROM Instrument WHERE InsCode = ?", {i1}), 1);
  EXPECT_TRUE(db->scalar("SELECT InsCode FROM Test WHERE TstCode = ?", {tst}).isNull());
}

// The names the office keeps unique compare letter case aside for every
// letter, accented ones too, as the database the records came from did,
// with I, ı, İ and i one letter and ß one with ss; blanks at the ends of a
// name (a person's, a maker's, a model's) are no part of it; and a model's
// maker typed in another case is the maker stored.
TEST_F(OtherKindsTest, DuplicateNamesAreFoundWhateverTheCaseOfTheirAccentedLetters) {
  const auto hoerwerk = db->insert("Manufacturer", {{"ManName", "Hörwerk Süd"}});
  db->insert("HearingAid", {{"AidModel", "Işıl 3"}, {"ManCode", hoerwerk}});
  db->insert("Instrument", {{"InsModel", "Ångström-7"}, {"InsSerialNo", "é-1"}});
  db->insert("Personel", {{"PerName", "Jörg"}, {"PerLastName", "Müller"}});
  db->insert("Personel", {{"PerName", "İlker"}, {"PerLastName", "Strauß"}});
  db->insert("Personel", {{"PerName", "Ayşe"}, {"PerLastName", "IŞIK"}});
  // The cases below retype these names in another case or with blanks at the ends. For example
  // "Işıl 3" meets " IŞIL 3", "Strauß" meets STRAUSS, and "İlker" meets ilker.
  const struct {
    int tab;
    std::vector<std::pair<const char*, const char*>> typed;
    const char* refusal;
  } cases[] = {{kAidModel, {{"model", " IŞIL 3"}}, " You have chosen an existing model name. Duplicate models are not allowed!"},
               {kManufacturer, {{"ComName", "HÖRWERK SÜD"}}, " Another Manufacturer already have the same  name. Can Not Save!"},
               {kInstrument,
                {{"TModel", "ÅNGSTRÖM-7"}, {"TSerialNo", "É-1"}},
                " Another Instrument already have the same information as name and Serial #:Can Not Save!"},
               {kManufacturer, {{"ComName", "Hörwerk Süd "}}, " Another Manufacturer already have the same  name. Can Not Save!"},
               {kPersonnel, {{"PName", "JÖRG"}, {"PLastName", "müller"}}, " Another Personel already have the same full name: Can Not Save!"},
               {kPersonnel, {{"PName", "ilker"}, {"PLastName", "STRAUSS"}}, " Another Personel already have the same full name: Can Not Save!"},
               {kInstrument,
                {{"TModel", " Ångström-7"}, {"TSerialNo", "é-1"}},
                " Another Instrument already have the same information as name and Serial #:Can Not Save!"},
               {kPersonnel, {{"PName", "Ayşe"}, {"PLastName", "IŞIK "}}, " Another Personel already have the same full name: Can Not Save!"}};
  // The eight cases share one manager and change tabs as they go. Each gives up its refused record
  // at the end, so none leaves a pending record to hold up the next tab change.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refusal);
    OfficeManager& m = onTab(c.tab);
    m.Office_new();
    for (const auto& [control, text] : c.typed) type(control, text);
    boxes.clear();
    m.Office_save();
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{c.refusal});
    m.Office_new();  // New stands as Cancel while a new record waits: given up
  }
  // Asks the lookup directly, as it would add a row and return a new key if it missed the match.
  // The count of one maker confirms that nothing was added.
  EXPECT_EQ(office::findOrAddManufacturer(*db, "hörwerk SÜD"), hoerwerk);
  EXPECT_EQ(office::findOrAddManufacturer(*db, " Hörwerk Süd  "), hoerwerk);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Manufacturer"), 1);

  // A new maker and model typed with blanks at their ends are stored without them.
  OfficeManager& m = onTab(kManufacturer);
  m.Office_new();
  type("ComName", " Klangwerk ");
  boxes.clear();
  m.Office_save();
  EXPECT_TRUE(boxes.texts().empty()) << boxes.texts().front();
  // COLLATE BINARY forces an exact comparison, so a stored name with a blank at its end or in
  // another case would not be counted.
  EXPECT_EQ(count("SELECT COUNT(*) FROM Manufacturer WHERE ManName = 'Klangwerk' COLLATE BINARY"), 1);
  OfficeManager& models = onTab(kAidModel);
  models.Office_new();
  type("model", "Zeta 2  ");
  // Names the maker just stored, in lower case and with a blank after it. The model gets the
  // existing Klangwerk, and the makers stay at two.
  type("Manfcr", "klangwerk ");
  boxes.clear();
  models.Office_save();
  EXPECT_TRUE(boxes.texts().empty()) << boxes.texts().front();
  EXPECT_EQ(count("SELECT COUNT(*) FROM HearingAid WHERE AidModel = 'Zeta 2' COLLATE BINARY"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Manufacturer"), 2);
  // A person's names and social security number the same, and the boxes
  // show them as stored.
  OfficeManager& people = onTab(kPersonnel);
  people.Office_new();
  type("PName", " Deniz");
  // A tab is cut off like a blank. The box itself is checked at the end, since the form must show
  // the stored name and not the text as typed.
  type("PLastName", "Kaya\t ");
  type("SSec(1)", "123-45-6789 ");
  boxes.clear();
  people.Office_save();
  EXPECT_TRUE(boxes.texts().empty()) << boxes.texts().front();
  EXPECT_EQ(count("SELECT COUNT(*) FROM Personel WHERE PerName = 'Deniz' AND PerLastName = 'Kaya' AND PerSocSec = "
                  "'123-45-6789' COLLATE BINARY"),
            1);
  EXPECT_EQ(c().text("PLastName"), "Kaya");
}

TEST_F(OtherKindsTest, PersonnelKeepsNamesUniqueChecksTheNumberAndStoresTheRibbons) {
  // The number 12-34 does not fit the pattern. The form shows the empty mask for it, while the
  // record still loads.
  const auto pat = db->insert("Personel", {{"PerName", "Pat"}, {"PerLastName", "Lee"}, {"PerSocSec", "12-34"}});
  db->insert("Personel", {{"PerName", "Gone"}, {"PerLastName", "Away"}, {"PerDel", 1}});
  const auto tst = db->insert("Test", {{"PerCode", pat}});
  OfficeManager& m = onTab(kPersonnel);
  EXPECT_EQ(c().text("SSec(1)"), "___-__-____") << "a stored number not in the pattern shows the empty mask";
  EXPECT_EQ(itemTexts("text1"), std::vector<std::string>{"Pat Lee"});

  m.Office_new();
  type("PName", "pat");
  type("PLastName", "LEE");
  boxes.clear();
  m.Office_save();
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{" Another Personel already have the same full name: Can Not Save!"});
  // The name of a deleted person is free, so the number, filled in halfway, is the one reason for
  // the next refusal.
  type("PName", "Gone");
  type("PLastName", "Away");
  type("SSec(1)", "12_-__-____");
  boxes.clear();
  m.Office_save();
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{
                               "You should enter soc.sec. # in this format: '333-33-3333'. The record is not saved!"});

  struct Case {
    bool female, male;
    jet::Value stored;
  };
  const Case cases[] = {{true, false, "0"}, {false, true, "1"}, {false, false, jet::Value()}};
  // An untouched mask counts as no number, so the save accepts it.
  type("SSec(1)", "___-__-____");
  // The first round inserts the pending person, and the next two save over the same record. Female
  // is stored as 0, male as 1 and neither as NULL, so the last round also shows that a stored
  // gender can be taken back.
  for (const Case& k : cases) {
    c().setPressed("fchk2", k.female);
    c().setPressed("mchk2", k.male);
    boxes.clear();
    m.Office_save();
    ASSERT_TRUE(boxes.asked().empty()) << boxes.texts().front();
    const auto code = m.source(kPersonnel).currentKey();
    EXPECT_EQ(db->scalar("SELECT PerGender FROM Personel WHERE PerCode = ?", {*code}), k.stored);
    // Goes to another person and back, so the two buttons are filled from the stored record and do
    // not just keep what the test pressed.
    m.source(kPersonnel).findKey(pat);
    m.source(kPersonnel).findKey(*code);
    EXPECT_EQ(c().pressed("fchk2"), k.female);
    EXPECT_EQ(c().pressed("mchk2"), k.male);
  }
  EXPECT_EQ(itemTexts("text1"), (std::vector<std::string>{"Gone Away", "Pat Lee"})) << "listed at once";

  ASSERT_TRUE(m.source(kPersonnel).findKey(pat));
  boxes.clear();
  boxes.thenAnswer(BoxAnswer::Yes);
  m.Office_delete();
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Do you really want to delete the current personnel?",
                                                     " The personnel record has been deleted. "}));
  // The test record outlives the person who made it: its link is cleared, and the count below
  // shows that the row is still there.
  EXPECT_TRUE(db->scalar("SELECT PerCode FROM Test WHERE TstCode = ?", {tst}).isNull());
  EXPECT_EQ(count("SELECT COUNT(*) FROM Test"), 1);
  EXPECT_EQ(itemTexts("text1"), std::vector<std::string>{"Gone Away"});
}

}  // namespace
}  // namespace orvalis::testing
