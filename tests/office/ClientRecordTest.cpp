// The client tab of the Office Manager on a real office database: the first
// client of an empty table, the checks and duplicate questions of the save,
// values with quotes, dates, and the delete that hides the client, frees its
// aids and removes its tests whole, or changes nothing.
#include "OfficeFixture.h"

#include <cctype>

#include "db/HeldModels.h"
#include "shell/GeneralFormats.h"
#include "support/RealisticOffice.h"

namespace orvalis::testing {
namespace {

using office::kClient;

// Most checks here follow one path: store rows, load() the manager, type into the controls, queue
// the answers for the message boxes, call an Office_ method, then compare the boxes with the rows.
// Answers must be queued before the call, since the question is raised inside it. Office_new both
// begins a new client and cancels a pending one, so a test has to know which state it is in.
class ClientRecordTest : public OfficeFixture {};

TEST_F(ClientRecordTest, AnEmptyTableOffersANewClientAndTheSaveRefusesAHalfTypedNumber) {
  office::OfficeManager& m = load(BoxAnswer::Yes);
  // The next lines read the first box by index, so the test must stop when there is none. More
  // boxes may follow the first, hence "at least one".
  ASSERT_GE(boxes.count(), 1u);
  EXPECT_EQ(boxes.asked()[0].text, "Do you want to create a new 'client' record?");
  EXPECT_EQ(boxes.asked()[0].title, "Data Input");
  // newRecordKind is 1 while a new client is pending and 0 otherwise. The button tip and the menu
  // caption switch to their cancel texts along with it, because the same command now cancels.
  EXPECT_EQ(m.newRecordKind, 1);
  EXPECT_EQ(m.newButtonTip, office::kCancelTip);
  EXPECT_EQ(m.newMenuCaption, office::kCancelCaption);
  EXPECT_TRUE(m.kind(kClient).adding);
  EXPECT_EQ(c().text("SSec(0)"), "___-__-____");
  EXPECT_EQ(c().text("BDate"), "");

  type("CName", "Aaa");
  type("LastName", "Bbb");
  // Two digits in the mask are neither an empty number nor a whole one. The save must refuse them
  // before it writes and must leave the pending state and the typing as they are.
  type("SSec(0)", "12_-__-____");
  boxes.clear();
  m.Office_save();
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{
                               "You should enter soc.sec. # in this format: '333-33-3333'. The record is not saved!"});
  EXPECT_EQ(count("SELECT COUNT(*) FROM Client"), 0);
  EXPECT_EQ(m.newRecordKind, 1) << "the new client is still pending";
  EXPECT_EQ(c().text("CName"), "Aaa");

  // The untouched mask counts as no number, so the save goes through. It is stored as the mask
  // text itself and not as NULL, unlike the gender and the empty dates checked below.
  type("SSec(0)", "___-__-____");
  boxes.clear();
  m.Office_save();
  // GoogleTest evaluates the streamed message only when the check fails, so front() is not called
  // on the empty list of a passing run.
  EXPECT_TRUE(boxes.asked().empty()) << boxes.texts().front();
  auto rows = db->query("SELECT * FROM Client");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0]["CliGender"].isNull());
  EXPECT_EQ(rows[0]["CliSocSec"].asText(), "___-__-____");
  for (const char* date : {"CliBirthDate", "CliRegDate", "CliLastEntryDate"}) EXPECT_TRUE(rows[0][date].isNull()) << date;
  EXPECT_EQ(rows[0]["CliDel"].asInteger(), 0);
  EXPECT_EQ(m.statusPanels[1], "Total number of clients: 1");
  EXPECT_EQ(m.newRecordKind, 0);
  EXPECT_FALSE(m.kind(kClient).adding);
  EXPECT_EQ(m.newButtonTip, office::kNewTip);
  // After the save the new row is the current one, so a further save would update it instead of
  // adding another.
  EXPECT_EQ(m.source(kClient).currentKey(), rows[0]["CliCode"].asInteger());
}

TEST_F(ClientRecordTest, NamesAreRequiredAndNoIsTheDefaultNoClientLeftAtTheLoad) {
  office::OfficeManager& m = load(BoxAnswer::No);
  EXPECT_EQ(m.newRecordKind, 0);
  boxes.clear();
  // With No at the load there is neither a pending nor a stored client, and the save reports that
  // before it looks at the names.
  m.Office_save();
  EXPECT_EQ(boxes.last().text, "There is no client record to update. Please create a new client. ");
  m.Office_new();
  // Only the first name is typed. One missing name is enough to refuse the save.
  type("CName", "Aaa");
  boxes.clear();
  m.Office_save();
  EXPECT_EQ(boxes.last().text, "Client; Name, Last Name must be entered");
  EXPECT_EQ(boxes.last().title, "Can Not Save");
  EXPECT_EQ(boxes.last().style.icon, BoxIcon::Exclamation);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Client"), 0);
}

TEST_F(ClientRecordTest, DuplicateQuestionsAskForTheNamesAndNumbersOfAnyLiveClient) {
  client("AAA", "BBB");
  client("Aaa", "Bbb", {{"CliSocSec", "123-45-6789"}, {"CliNo", "N1"}});
  client("Old", "Gone", {{"CliNo", "N2"}, {"CliDel", 1}});
  const std::string name = " Another Client already have the same full name, Do you want to Continue?";
  const std::string socSec = " Another Client already have the same social security #, Do you want to Continue?";
  const std::string number = " Another Client already have the same Client #, Do you want to Continue?";
  struct Case {
    const char *first, *last, *ssn, *no;
    std::string question;  // "" when none is asked
  };
  // Each row matches a stored client in one respect at most, so one question at most is due. Empty
  // values never match each other: Ann Lee is stored with the blank mask and no number, and later
  // rows that leave these blank are not asked about them. N2 belongs to a deleted client and is
  // free to use.
  const Case cases[] = {
      {"Aaa", "Bbb", "___-__-____", "", name},
      {"aaa", "bbb", "___-__-____", "", name},  // the same client typed in other capitals
      {" aaa ", "Bbb\t", "___-__-____", "", name},  // blanks at the ends are no part of a name
      {"Ann ", " Lee", "___-__-____", "", ""},      // stored without them
      {"Xx", "Yy", "123-45-6789", "", socSec},
      {"Xx", "Zz", "___-__-____", "N1", number},
      {"Xx", "Zz", "___-__-____", "n1", number},  // the number as the office compares what people type
      {"Xx", "Zz", "___-__-____", "N1 ", number},
      {"Xy", "Zz", "___-__-____", "N2", ""},
  };
  load();
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.first) + " " + k.last + " " + k.no);
    // Counted anew for each case, because the cases without a question add a client to the table.
    const long long before = count("SELECT COUNT(*) FROM Client");
    manager->Office_new();
    type("CName", k.first);
    type("LastName", k.last);
    type("SSec(0)", k.ssn);
    type("CliNo", k.no);
    boxes.clear();
    // The answer is queued even where no question is due. If one came by mistake, No would stop
    // the save and the count would show it.
    boxes.thenAnswer(BoxAnswer::No);
    manager->Office_save();
    if (k.question.empty()) {
      EXPECT_TRUE(boxes.asked().empty()) << boxes.texts().front();
      EXPECT_EQ(count("SELECT COUNT(*) FROM Client"), before + 1);
    } else {
      ASSERT_EQ(boxes.count(), 1u);
      EXPECT_EQ(boxes.last().text, k.question);
      EXPECT_EQ(boxes.last().title, "Warning!");
      EXPECT_EQ(boxes.last().style.buttons, BoxButtons::YesNo);
      EXPECT_EQ(count("SELECT COUNT(*) FROM Client"), before) << "No writes nothing";
      EXPECT_EQ(c().text("CName"), db::typedName(k.first)) << "the typing stays";
      // Without this the client would stay pending, and the Office_new of the next case would
      // cancel it instead of beginning a new one.
      manager->Office_new();  // cancels the pending client
    }
  }
  // The names were typed as "Ann " and " Lee". BINARY makes the last name compare byte for byte,
  // so a blank left at its start would not match, whatever collation the column has.
  EXPECT_EQ(count("SELECT COUNT(*) FROM Client WHERE CliName = 'Ann' AND CliLastName = 'Lee' COLLATE BINARY"), 1);
}

// The same questions on an office filled as a real one is, where the
// numbers and names are looked up through their indexes: each comes for a
// live client's number or name, none for a deleted client's or for the
// client being changed, and a name in other letter case asks all the same.
TEST_F(ClientRecordTest, OnARealisticOfficeTheQuestionsComeWhereTheyBelong) {
  RealisticOfficeSize size;
  size.clients = 600;
  size.models = 30;
  fillRealisticOffice(*db, size);
  // A live client whose name, number and social-security number no other
  // live client has; a live client sharing a full name; a deleted client's
  // number that no live client has.
  const jet::Row single = db->query(
      "SELECT CliCode, CliName, CliLastName, CliSocSec, CliNo FROM Client c WHERE CliDel = 0 AND CliSocSec GLOB "
      "'[0-9]*' AND CliNo IS NOT NULL AND CliName IS NOT NULL AND (SELECT count(*) FROM Client d WHERE d.CliDel = 0 "
      "AND d.CliName = c.CliName AND d.CliLastName = c.CliLastName) = 1 AND (SELECT count(*) FROM Client d WHERE "
      "d.CliDel = 0 AND d.CliSocSec = c.CliSocSec) = 1 ORDER BY CliCode LIMIT 1")
                                .at(0);
  // BINARY asks for a namesake spelled exactly alike, so the question expected for this client
  // does not depend on how letter case is treated.
  const jet::Row twin = db->query(
      "SELECT CliCode FROM Client c WHERE CliDel = 0 AND CliName IS NOT NULL AND EXISTS (SELECT 1 FROM Client d "
      "WHERE d.CliDel = 0 AND d.CliCode <> c.CliCode AND d.CliName = c.CliName COLLATE BINARY AND d.CliLastName = "
      "c.CliLastName COLLATE BINARY) ORDER BY CliCode LIMIT 1")
                            .at(0);
  // The number must be absent from all live clients. If one of them had it too, the question would
  // rightly come and the case expecting none would fail.
  const jet::Row gone = db->query(
      "SELECT CliSocSec FROM Client c WHERE CliDel = 1 AND CliSocSec GLOB '[0-9]*' AND NOT EXISTS (SELECT 1 FROM "
      "Client d WHERE d.CliDel = 0 AND d.CliSocSec = c.CliSocSec) LIMIT 1")
                            .at(0);
  const jet::Row other = db->query(
      "SELECT CliSocSec FROM Client WHERE CliDel = 0 AND CliSocSec GLOB '[0-9]*' AND CliCode <> ? LIMIT 1",
      {single.at(0)}).at(0);
  std::string shouted = single.at(1).asText();
  // toupper is defined only for unsigned char values and EOF, and a plain char above 127 may be
  // negative, hence the cast.
  for (char& ch : shouted) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  // A name without small letters would make the case in capitals a mere copy of the one before it,
  // so the test stops then.
  ASSERT_NE(shouted, single.at(1).asText());

  const std::string name = " Another Client already have the same full name, Do you want to Continue?";
  const std::string socSec = " Another Client already have the same social security #, Do you want to Continue?";
  const std::string number = " Another Client already have the same Client #, Do you want to Continue?";
  struct Case {
    std::int64_t shown;  // 0: a new client
    std::string first, last, ssn, no;
    std::string question;  // "" when none is asked
  };
  const std::string first = single.at(1).asText(), last = single.at(2).asText();
  // The first five cases are new clients, the last three change a stored one. A client saved with
  // its own names and numbers is not its own duplicate. The same client given the number of
  // another one is asked about it, and the twin is asked about its name although that name was not
  // touched.
  const Case cases[] = {
      {0, "Nadia", "Quintero-Lind", single.at(3).asText(), "", socSec},
      {0, "Noor", "Quintero-Lind", gone.at(0).asText(), "", ""},
      {0, first, last, "___-__-____", "", name},
      {0, shouted, last, "___-__-____", "", name},
      {0, "Nell", "Quintero-Lind", "___-__-____", single.at(4).asText(), number},
      {single.at(0).asInteger(), first, last, single.at(3).asText(), single.at(4).asText(), ""},
      {single.at(0).asInteger(), first, last, other.at(0).asText(), single.at(4).asText(), socSec},
      {twin.at(0).asInteger(), "", "", "", "", name},
  };
  load();
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.shown) + " " + k.first + " " + k.last + " " + k.ssn + " " + k.no);
    if (k.shown == 0) {
      manager->Office_new();
      type("CName", k.first);
      type("LastName", k.last);
      type("SSec(0)", k.ssn);
      type("CliNo", k.no);
    } else {
      ASSERT_TRUE(manager->showRecord(kClient, k.shown));
      // For a stored client only this number is typed. The other texts of the case serve the
      // trace, and the empty number of the twin leaves the stored one alone.
      if (!k.ssn.empty()) type("SSec(0)", k.ssn);
    }
    // Gives a stored client a changed field even when its number is typed just as it was, so that
    // the save has something to write.
    type("Text8", "Elsewhere");
    const long long before = count("SELECT COUNT(*) FROM Client");
    boxes.clear();
    boxes.thenAnswer(BoxAnswer::No);
    manager->Office_save();
    if (k.question.empty()) {
      EXPECT_TRUE(boxes.asked().empty()) << boxes.texts().front();
      // A new client adds one row. A changed one is updated in place and adds none.
      EXPECT_EQ(count("SELECT COUNT(*) FROM Client"), before + (k.shown == 0 ? 1 : 0));
    } else {
      ASSERT_EQ(boxes.count(), 1u);
      EXPECT_EQ(boxes.last().text, k.question);
      EXPECT_EQ(count("SELECT COUNT(*) FROM Client"), before) << "No writes nothing";
      // Both branches drop the unsaved typing, so the next case starts with no client pending and
      // no change open.
      if (k.shown == 0) manager->Office_new();  // cancels the pending client
      else manager->showRecord(kClient, k.shown);  // leaves the typing unsaved
      boxes.clear();
    }
  }
}

// A client without a first name (as older and imported files hold) shows
// its own number, dates and gender, not those of the client shown before,
// and moving on from it asks nothing.
TEST_F(ClientRecordTest, AClientWithoutAFirstNameShowsItsOwnValuesAndMovesOnQuietly) {
  // Ann has a value in every field checked below, and each differs from Baker's, so anything left
  // over from her would show.
  client("Ann", "Abel", {{"CliSocSec", "111-11-1111"}, {"CliBirthDate", "1950-01-02"}, {"CliGender", "1"}});
  // Inserted directly so that CliName is not set at all, which makes it NULL rather than an empty
  // text.
  db->insert("Client", {{"CliLastName", "Baker"}, {"CliSocSec", "222-22-2222"}, {"CliBirthDate", "1960-03-04"},
                        {"CliGender", "0"}});
  client("Cid", "Cole");
  load();
  manager->Office_moveNext();
  EXPECT_EQ(c().text("LastName"), "Baker");
  EXPECT_EQ(c().text("CName"), "");
  EXPECT_EQ(c().text("SSec(0)"), "222-22-2222");
  EXPECT_EQ(c().text("BDate"), "1960-03-04");
  // Gender "0" presses fchk1 and "1" presses mchk1. Ann's "1" must be released when Baker's "0" is
  // shown.
  EXPECT_TRUE(c().pressed("fchk1"));
  EXPECT_FALSE(c().pressed("mchk1"));
  boxes.clear();
  manager->Office_moveNext();
  EXPECT_TRUE(boxes.asked().empty()) << boxes.texts().front();
  EXPECT_EQ(c().text("LastName"), "Cole");
}

TEST_F(ClientRecordTest, QuotesInNamesAndNumbersAreSavedAndFound) {
  load();
  // The first round shows that the quotes can be written, the second that the duplicate lookups
  // find them again. Two answers are queued because the second round raises two questions, one for
  // the name and one for the number.
  for (int round = 0; round < 2; ++round) {
    manager->Office_new();
    type("CName", "A'b");
    type("LastName", "\"c\"");
    type("CliNo", "7\"A");
    boxes.clear();
    boxes.thenAnswer(BoxAnswer::Yes).thenAnswer(BoxAnswer::Yes);
    manager->Office_save();
    if (round == 0) EXPECT_TRUE(boxes.asked().empty()) << boxes.texts().front();
    else EXPECT_EQ(boxes.count(), 2u) << "the second one is a namesake with the same number";
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM Client WHERE CliName = ? AND CliLastName = ? AND CliNo = ?",
                  {"A'b", "\"c\"", "7\"A"}),
            2);
}

TEST_F(ClientRecordTest, ChangesAreSavedToTheShownClientWithGenderDatesAndNumber) {
  const auto code = client("Ann", "Lee", {{"CliBirthDate", "1950-03-03"}, {"CliGender", "1"}});
  office::OfficeManager& m = load();
  EXPECT_EQ(c().text("BDate"), "1950-03-03");
  // The control holds the date with hyphens, as stored. storedDateShown gives the form with
  // slashes.
  EXPECT_EQ(storedDateShown(c().text("BDate")), "1950/03/03");
  EXPECT_TRUE(c().pressed("mchk1"));
  EXPECT_FALSE(m.kind(kClient).hasChanged()) << "a stored date shown again is no change";

  // Moves the gender from "1" to "0". Both buttons are set here, so the check does not rely on one
  // releasing the other.
  c().setPressed("mchk1", false);
  c().setPressed("fchk1", true);
  // An emptied date has to reach the row as NULL. The other date is a leap day, which must pass as
  // valid.
  type("BDate", "");
  type("RDate", "2024-02-29");
  type("SSec(0)", "123-45-6789");
  type("PText1(0)", "(___) ___ ____");
  EXPECT_TRUE(m.kind(kClient).hasChanged());
  boxes.clear();
  m.Office_save();
  EXPECT_TRUE(boxes.asked().empty()) << boxes.texts().front();
  auto row = db->query("SELECT * FROM Client WHERE CliCode = ?", {code}).at(0);
  EXPECT_EQ(row["CliGender"].asText(), "0");
  EXPECT_TRUE(row["CliBirthDate"].isNull());
  EXPECT_EQ(row["CliRegDate"].asText(), "2024-02-29");
  EXPECT_EQ(row["CliSocSec"].asText(), "123-45-6789");
  EXPECT_EQ(count("SELECT COUNT(*) FROM Client"), 1) << "an update, not a second row";
  // The comparison is now with the row just written, so the same typing no longer counts as a
  // change.
  EXPECT_FALSE(m.kind(kClient).hasChanged());
}

TEST_F(ClientRecordTest, TheChangeTestFollowsTheMasksAndNulls) {
  client("Ann", "Lee", {{"CliPhone1", "(___) ___ ____"}});
  office::OfficeManager& m = load();
  struct Case {
    const char* control;
    const char* text;
    bool changed;
  };
  // Letter case counts as a change here, although the duplicate question ignores it. An empty text
  // equals a missing value, and a mask without digits equals an empty field even when its blanks
  // are grouped differently, as in the first phone number.
  const Case cases[] = {
      {"CName", "ann", true},          {"Text10", "", false},         {"Text10", "x", true},
      {"PText1(0)", "(___) ___ __ __", false}, {"PText1(1)", "", false}, {"PText1(1)", "555", true},
      {"SSec(0)", "___-__-____", false}, {"SSec(0)", "123-45-6789", true},
  };
  for (const Case& k : cases) {
    // Without this the typing would pile up: "ann" from the first case would still stand in CName,
    // and every later case expecting no change would fail.
    m.source(kClient).moveFirst();  // shows the stored row again
    type(k.control, k.text);
    EXPECT_EQ(m.kind(kClient).hasChanged(), k.changed) << k.control << " = " << k.text;
  }
}

TEST_F(ClientRecordTest, DeleteHidesTheClientFreesItsAidsAndRemovesItsTestsWhole) {
  const auto keep = client("Zed", "Zulu");
  const auto gone = client("Aaa", "Able");
  const auto m1 = model("ABC");
  const auto a1 = aid(m1, "S1", "L", gone);
  const auto a2 = aid(m1, "S2", "R", gone);
  // Three tests, so that a delete which removes only the first or the last one is noticed.
  for (int i = 0; i < 3; ++i) testWithCurves(gone);
  const auto other = testWithCurves(keep);
  office::OfficeManager& m = load();
  // Aaa Able is current although Zed Zulu was inserted first, so the load does not go by the order
  // of insertion. Office_delete works on the current client, which makes this a condition for all
  // that follows.
  ASSERT_EQ(m.source(kClient).currentKey(), gone);
  EXPECT_EQ(c().list("List1").count(), 2);
  // No aid is available yet, so the two listed after the delete can only be the freed ones.
  EXPECT_EQ(c().list("List2").count(), 0);

  boxes.clear();
  boxes.thenAnswer(BoxAnswer::Yes);
  m.Office_delete();
  EXPECT_EQ(boxes.asked().at(0).text, "Do you really want to discard your client and related tests?");
  EXPECT_EQ(boxes.asked().at(0).title, "Attention");
  EXPECT_EQ(count("SELECT CliDel FROM Client WHERE CliCode = ?", {gone}), 1) << "the row stays, flagged";
  EXPECT_EQ(count("SELECT COUNT(*) FROM CliAid WHERE CliCode IS NULL AND CliAidCode IN (?, ?)", {a1, a2}), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Test"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM CurveParam WHERE TstCode <> ?", {other}), 0);
  // testWithCurves stores two points for each test, so of the eight points two remain.
  EXPECT_EQ(count("SELECT COUNT(*) FROM CurveData"), 2) << "only the points of the other client's test stay";
  EXPECT_EQ(m.source(kClient).currentKey(), keep);
  EXPECT_EQ(c().list("List2").count(), 2) << "the freed aids are listed at once";
  EXPECT_EQ(m.statusPanels[1], "Total number of clients: 1");
}

TEST_F(ClientRecordTest, ADeleteThatFailsHalfwayChangesNothing) {
  const auto gone = client("Aaa", "Able");
  const auto m1 = model("ABC");
  aid(m1, "S1", "L", gone);
  testWithCurves(gone);
  const auto refused = testWithCurves(gone);
  // The trigger refuses just the second of the two tests, so the delete fails on one row while the
  // other could be removed. The code is written into the text because SQLite allows no bound
  // parameters inside a trigger.
  db->execute("CREATE TRIGGER refuse BEFORE DELETE ON Test WHEN OLD.TstCode = " + std::to_string(refused) +
              " BEGIN SELECT RAISE(ABORT, 'refused'); END");
  office::OfficeManager& m = load();
  boxes.clear();
  boxes.thenAnswer(BoxAnswer::Yes);
  m.Office_delete();
  // One box is the question and the other the error. The error is compared only by its beginning,
  // as rfind with position 0 tests for a prefix.
  ASSERT_EQ(boxes.count(), 2u);
  EXPECT_EQ(boxes.last().text.rfind("ClientDelete_Error: An error occured while deleting...", 0), 0u) << boxes.last().text;
  // The flag, the aid's owner, both tests and their four points are all as before, so the steps of
  // the delete stand or fall together.
  EXPECT_EQ(count("SELECT CliDel FROM Client"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM CliAid WHERE CliCode = ?", {gone}), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Test"), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM CurveData"), 4);

  boxes.clear();
  boxes.thenAnswer(BoxAnswer::No);
  // With the trigger gone nothing but the answer No can keep the rows.
  db->execute("DROP TRIGGER refuse");
  m.Office_delete();
  EXPECT_EQ(count("SELECT COUNT(*) FROM Test"), 2) << "No deletes nothing";
}

TEST_F(ClientRecordTest, APictureThatCannotBeShownLeavesThePanelAndKeepsItsPath) {
  const std::string missing = (folder / "UserPictures" / "gone.bmp").string();
  const std::string there = (folder / "pictures" / "face.bmp").string();
  const auto gone = client("Ann", "Able", {{"CliPicture", missing}});
  client("Bob", "Baker", {{"CliPicture", there}});
  // The manager is built by hand here because pictureLoads must be in place before load() shows
  // the first client. It decides by the path alone, so neither picture has to exist on disk.
  manager = std::make_unique<office::OfficeManager>(db);
  manager->view.pictureLoads = [&](const std::string& path) { return path == there; };
  manager->load();
  ASSERT_EQ(manager->source(kClient).currentKey(), gone);
  // showCliPic stays visible when the picture cannot be loaded, while the tag of Pic1 still
  // carries the path. The save takes the path from the record being shown, so losing it here could
  // wipe it from the row.
  EXPECT_TRUE(c().visible("showCliPic"));
  EXPECT_EQ(c().tag("Pic1"), missing);
  EXPECT_FALSE(manager->kind(kClient).hasChanged());
  // Changing another field forces a real write of the row, which must leave the path of the
  // missing picture intact.
  type("Text8", "Paris");
  manager->Office_save();
  EXPECT_EQ(db->scalar("SELECT CliPicture FROM Client WHERE CliCode = ?", {gone}).asText(), missing);
  manager->Office_moveNext();
  EXPECT_FALSE(c().visible("showCliPic"));
  EXPECT_EQ(c().tag("Pic1"), there);
}

}  // namespace
}  // namespace orvalis::testing
