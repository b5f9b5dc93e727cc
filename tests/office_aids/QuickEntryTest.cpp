#include "AidsFixture.h"
#include "office/GuardedSave.h"
#include "office/aids/AidColor.h"
#include "office/aids/QuickAidEntry.h"
#include "office/aids/QuickClientEntry.h"

namespace orvalis::testing {
namespace {

using office::QuickAidEntry;
using office::QuickAidValues;
using office::QuickClientEntry;
using office::QuickClientValues;

QuickClientValues names(const std::string& first, const std::string& last, const std::string& number = "") {
  QuickClientValues v;
  v.firstName = first;
  v.lastName = last;
  v.number = number;
  return v;
}

class QuickEntryTest : public AidsFixture {
 protected:
  QuickAidValues acmeM1(const std::string& serial = "S1") {
    QuickAidValues v;
    v.manufacturer = "Acme";
    v.model = "M1";
    v.aidClass = "Digital";
    v.type = "BTE";
    v.batteryType = "Zinc";
    v.batterySize = "13";
    v.serial = serial;
    v.ear = "R";
    return v;
  }
};

TEST_F(QuickEntryTest, ClientThenAidWritesManufacturerModelAndAidOnce) {
  QuickClientEntry quickClient(*db);
  ASSERT_TRUE(quickClient.save(names("Aaa", "Bbb")));
  QuickAidEntry quickAid(*db);
  quickAid.clientCode = quickClient.clientCode();
  ASSERT_TRUE(quickAid.save(acmeM1()));

  EXPECT_EQ(count("SELECT COUNT(*) FROM Manufacturer"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Manufacturer WHERE ManName = 'Acme' AND ManType IS NULL"), 1);
  const auto man = value("SELECT ManCode FROM Manufacturer").asInteger();
  EXPECT_EQ(count("SELECT COUNT(*) FROM HearingAid WHERE AidModel = 'M1' AND AidType = 'Digital' AND AidSubType = "
                  "'BTE' AND AidBattType = 'Zinc' AND AidBattSize = '13' AND ManCode = ?",
                  {man}),
            1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM CliAid WHERE CliCode = ? AND AidSerialNo = 'S1' AND HAColor = ?",
                  {quickClient.clientCode(), office::kNoAidColor}),
            1);
  const auto lines = QuickAidEntry::aidLinesOfClient(*db, quickClient.clientCode());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].first, "Acme. M1. S/N: S1");
  EXPECT_EQ(lines[0].second, quickAid.cliAidCode());

  // A changed save updates the same row; the same aid again after New is refused.
  QuickAidValues changed = acmeM1();
  changed.comment = "loose";
  EXPECT_TRUE(quickAid.needsSaving(changed));
  ASSERT_TRUE(quickAid.save(changed));
  EXPECT_EQ(count("SELECT COUNT(*) FROM CliAid"), 1);
  quickAid.startNew();
  EXPECT_FALSE(quickAid.save(acmeM1()));
  EXPECT_EQ(boxes.texts().back(), office::kQuickAidDuplicateText);
  EXPECT_EQ(count("SELECT COUNT(*) FROM CliAid"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM HearingAid"), 1);
}

// Makers share model names: an aid goes to the model of the maker typed.
// A pair no model holds is a model the office does not know yet, added
// under that maker; a maker typed in another case of its letters is the
// same maker; with no maker typed the model is found by its name alone.
TEST_F(QuickEntryTest, AnAidGoesToTheModelOfTheMakerTyped) {
  const auto makerA = db->insert("Manufacturer", {{"ManName", "Maker A"}});
  const auto hoerwerk = db->insert("Manufacturer", {{"ManName", "Hörwerk Süd"}});
  const auto bteOfA = db->insert("HearingAid", {{"AidModel", "Pro 3"}, {"AidSubType", "BTE"}, {"ManCode", makerA}});
  const auto iteOfHoerwerk =
      db->insert("HearingAid", {{"AidModel", "Pro 3"}, {"AidSubType", "ITE"}, {"ManCode", hoerwerk}});
  const struct {
    const char* maker;
    const char* model;
    std::optional<std::int64_t> storedUnder;  // none: a new model of that maker
  } cases[] = {{"Hörwerk Süd", "Pro 3", iteOfHoerwerk},
               {"HÖRWERK SÜD", "pro 3", iteOfHoerwerk},
               {"Hörwerk Süd ", " Pro 3", iteOfHoerwerk},  // the blanks at the ends are no part of a name
               {"Maker A", "Pro 3", bteOfA},
               {"Klangwerk", "Pro 3", std::nullopt}};
  int serial = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.maker) + " / " + c.model);
    QuickAidValues v = acmeM1("QE-" + std::to_string(++serial));
    v.manufacturer = c.maker;
    v.model = c.model;
    const auto modelsBefore = count("SELECT COUNT(*) FROM HearingAid");
    QuickAidEntry quickAid(*db);
    ASSERT_TRUE(quickAid.save(v));
    const auto stored = value("SELECT AidCode FROM CliAid WHERE CliAidCode = ?", {quickAid.cliAidCode()}).asInteger();
    if (c.storedUnder) {
      EXPECT_EQ(stored, *c.storedUnder);
      EXPECT_EQ(count("SELECT COUNT(*) FROM HearingAid"), modelsBefore);
    } else {
      EXPECT_EQ(count("SELECT COUNT(*) FROM HearingAid"), modelsBefore + 1);
      EXPECT_EQ(value("SELECT Manufacturer.ManName FROM HearingAid JOIN Manufacturer USING (ManCode) "
                      "WHERE AidCode = ?",
                      {stored})
                    .asText(),
                c.maker);
    }
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM Manufacturer"), 3);
}

TEST_F(QuickEntryTest, AnUpdateKeepsAColourChosenInTheAidWindow) {
  QuickAidEntry quickAid(*db);
  ASSERT_TRUE(quickAid.save(acmeM1()));
  db->execute("UPDATE CliAid SET HAColor = 255");
  QuickAidValues changed = acmeM1();
  changed.ear = "L";
  changed.purchaseDate = "2026-04-05";
  // The aid was changed since this window saved it: the save asks, and
  // saving over it leaves the colour, which this window does not show.
  boxes.thenAnswer(BoxAnswer::Yes);
  ASSERT_TRUE(quickAid.save(changed));
  EXPECT_EQ(boxes.last().text, office::otherUserChangedText("hearing aid"));
  EXPECT_EQ(value("SELECT HAColor FROM CliAid").asInteger(), 255);
  EXPECT_EQ(value("SELECT AidEar FROM CliAid").asText(), "L");
  EXPECT_EQ(value("SELECT HAPurchaseDate FROM CliAid").asText(), "2026-04-05");
  // An emptied picker stores NULL.
  changed.purchaseDate.clear();
  ASSERT_TRUE(quickAid.save(changed));
  EXPECT_TRUE(value("SELECT HAPurchaseDate FROM CliAid").isNull());
}

TEST_F(QuickEntryTest, MissingModelOrSerialOrADateTypedThatIsNoneIsRefusedAndStillCountsAsUnsaved) {
  QuickAidEntry quickAid(*db);
  QuickAidValues v = acmeM1("");
  EXPECT_FALSE(quickAid.save(v));
  // A picker hands over a text typed that names no date as it stands.
  QuickAidValues badDate = acmeM1();
  badDate.purchaseDate = "2025/02/29";
  EXPECT_FALSE(quickAid.save(badDate));
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{office::kQuickAidMissingText,
                                                     "You should enter the date in this format: yyyy/mm/dd . The "
                                                     "record is not saved!"}));
  EXPECT_FALSE(quickAid.saved());
  EXPECT_TRUE(quickAid.needsSaving(v));
  EXPECT_TRUE(quickAid.needsSaving(badDate));
  EXPECT_EQ(count("SELECT COUNT(*) FROM HearingAid") + count("SELECT COUNT(*) FROM Manufacturer") +
                count("SELECT COUNT(*) FROM CliAid"),
            0);
}

TEST_F(QuickEntryTest, AFailingAidInsertLeavesNoManufacturerOrModel) {
  db->executeScript(
      "CREATE TRIGGER refuse_aid BEFORE INSERT ON CliAid BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  QuickAidEntry quickAid(*db);
  EXPECT_FALSE(quickAid.save(acmeM1()));
  ASSERT_FALSE(boxes.texts().empty());
  EXPECT_EQ(boxes.texts().back().rfind("aidSave_Error: ", 0), 0u);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Manufacturer"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM HearingAid"), 0);
  EXPECT_FALSE(quickAid.saved());
}

TEST_F(QuickEntryTest, QuickClientUpdateKeepsTheGenderAndUpdatesItsOwnRow) {
  QuickClientEntry quickClient(*db);
  ASSERT_TRUE(quickClient.save(names("Aaa", "Bbb")));
  db->execute("UPDATE Client SET CliGender = 'F'");
  QuickClientValues v = names("Aaa", "Bbb");
  v.city = "Town";
  EXPECT_TRUE(quickClient.needsSaving(v));
  // The gender was set elsewhere since this window saved the client: the
  // save asks, and saving over it leaves the gender, which it does not show.
  boxes.thenAnswer(BoxAnswer::Yes);
  ASSERT_TRUE(quickClient.save(v));
  EXPECT_EQ(boxes.last().text, office::otherUserChangedText("client"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM Client"), 1);
  EXPECT_EQ(value("SELECT CliGender FROM Client").asText(), "F");
  EXPECT_EQ(value("SELECT CliCity FROM Client").asText(), "Town");
}

// A model name alone does not say which maker's model an aid is when
// several makers have it: the save is refused, naming them, until the
// maker is typed; a name one maker alone has is enough. A maker or model
// typed with blanks at its ends is the one without them, never a second
// that looks the same in every list.
TEST_F(QuickEntryTest, AModelSeveralMakersHaveNeedsItsMakerAndBlanksMakeNoSecondName) {
  const auto makerA = db->insert("Manufacturer", {{"ManName", "Maker A"}});
  const auto hoerwerk = db->insert("Manufacturer", {{"ManName", "Hörwerk Süd"}});
  db->insert("HearingAid", {{"AidModel", "Pro 3"}, {"ManCode", makerA}});
  db->insert("HearingAid", {{"AidModel", "PRO 3"}, {"ManCode", hoerwerk}});
  const auto solo = db->insert("HearingAid", {{"AidModel", "Solo 1"}, {"ManCode", hoerwerk}});
  const auto rowsBefore = count("SELECT COUNT(*) FROM CliAid") + count("SELECT COUNT(*) FROM HearingAid") +
                          count("SELECT COUNT(*) FROM Manufacturer");
  for (const char* model : {"Pro 3", " Pro 3 "}) {
    QuickAidValues v = acmeM1("PX-1");
    v.manufacturer = "  ";
    v.model = model;
    QuickAidEntry quickAid(*db);
    boxes.clear();
    EXPECT_FALSE(quickAid.save(v));
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{
                                 "The model 'Pro 3' is made by more than one manufacturer (Hörwerk Süd, Maker A). "
                                 "Please enter the manufacturer of this hearing aid. The record is not saved!"}))
        << model;
    EXPECT_EQ(boxes.last().title, "Can Not Save");
    EXPECT_FALSE(quickAid.saved());
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM CliAid") + count("SELECT COUNT(*) FROM HearingAid") +
                count("SELECT COUNT(*) FROM Manufacturer"),
            rowsBefore);

  QuickAidValues one = acmeM1("SO-1");
  one.manufacturer = "";
  one.model = "solo 1 ";
  QuickAidEntry quickAid(*db);
  ASSERT_TRUE(quickAid.save(one));
  EXPECT_EQ(quickAid.modelCode(), solo);

  // A new maker and model typed with blanks are stored without them, and
  // found again so typed.
  for (const auto& [maker, model] : {std::pair{"Neu Klang ", " Zeta 2 "}, std::pair{" neu klang", "ZETA 2"}}) {
    QuickAidValues v = acmeM1(std::string("Z-") + maker);
    v.manufacturer = maker;
    v.model = model;
    QuickAidEntry entry(*db);
    ASSERT_TRUE(entry.save(v)) << maker;
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM Manufacturer WHERE ManName = 'Neu Klang' COLLATE BINARY"), 1);

  // Makers whose names differ only by a letter's case are the maker typed:
  // the one spelt so, else the first; never a question with no way out.
  const auto isik = db->insert("Manufacturer", {{"ManName", "Işık Akustik"}});
  const auto shouted = db->insert("Manufacturer", {{"ManName", "IŞIK AKUSTİK"}});
  const auto novaOfIsik = db->insert("HearingAid", {{"AidModel", "Nova"}, {"ManCode", isik}});
  const auto novaShouted = db->insert("HearingAid", {{"AidModel", "Nova"}, {"ManCode", shouted}});
  int serial = 0;
  for (const auto& [maker, model] : {std::pair{"IŞIK AKUSTİK", novaShouted}, std::pair{"Işık Akustik", novaOfIsik},
                                     std::pair{"ışık akustik", novaOfIsik}}) {
    QuickAidValues v = acmeM1("N-" + std::to_string(++serial));
    v.manufacturer = maker;
    v.model = "Nova";
    QuickAidEntry entry(*db);
    boxes.clear();
    ASSERT_TRUE(entry.save(v)) << maker << (boxes.count() ? boxes.last().text : "");
    EXPECT_EQ(entry.modelCode(), model) << maker;
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM HearingAid WHERE AidModel = 'Zeta 2' COLLATE BINARY"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Manufacturer"), 5);
}

// The quick entry asks the Office Manager's duplicate questions: the full
// name of any live client whatever its letter case, the number with it.
TEST_F(QuickEntryTest, DuplicateQuestionsCheckEveryLiveClient) {
  db->insert("Client", {{"CliName", "Aaa"}, {"CliLastName", "Bbb"}, {"CliDel", 1}});  // deleted: no question
  QuickClientEntry quickClient(*db);
  ASSERT_TRUE(quickClient.save(names("Aaa", "Bbb", "N1")));
  EXPECT_TRUE(boxes.texts().empty());

  const std::string fullName = " Another Client already have the same full name, Do you want to Continue?";
  QuickClientEntry second(*db);
  boxes.thenAnswer(BoxAnswer::No);
  EXPECT_FALSE(second.save(names("aaa", "BBB")));
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{fullName});
  boxes.thenAnswer(BoxAnswer::Yes).thenAnswer(BoxAnswer::No);
  EXPECT_FALSE(second.save(names("Aaa", "Bbb", "N1")));
  EXPECT_EQ(boxes.texts().back(), " Another Client already have the same Client #, Do you want to Continue?");
  boxes.clear();
  boxes.thenAnswer(BoxAnswer::No);
  EXPECT_FALSE(second.save(names("Aaa", "Ccc", "n1 ")));  // the number compares as names do
  EXPECT_EQ(boxes.texts().back(), " Another Client already have the same Client #, Do you want to Continue?");
  boxes.clear();
  ASSERT_TRUE(second.save(names("Aaa", "Ccc", "N3")));
  EXPECT_TRUE(boxes.texts().empty());
  EXPECT_EQ(count("SELECT COUNT(*) FROM Client"), 3);

  // Blanks at the ends of a name are no part of it: asked about, and stored
  // without them.
  QuickClientEntry third(*db);
  boxes.thenAnswer(BoxAnswer::No);
  EXPECT_FALSE(third.save(names("aaa ", "\xC2\xA0" "BBB\t")));
  EXPECT_EQ(boxes.texts().back(), fullName);
  boxes.clear();
  ASSERT_TRUE(third.save(names(" Dee ", "Eee\xC2\xA0")));
  EXPECT_TRUE(boxes.texts().empty());
  EXPECT_EQ(count("SELECT COUNT(*) FROM Client WHERE CliName = 'Dee' AND CliLastName = 'Eee' COLLATE BINARY"), 1);
}

TEST_F(QuickEntryTest, QuickClientRefusalsAndAGoneRowWriteNothing) {
  QuickClientEntry quickClient(*db);
  EXPECT_FALSE(quickClient.save(names("Aaa", "")));
  QuickClientValues badDate = names("Aaa", "Bbb");
  for (const char* typed : {"99/99/99", "12/31/2026"}) {  // the second names a date, not in the picker's pattern
    badDate.birthDate = typed;
    EXPECT_FALSE(quickClient.save(badDate)) << typed;
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM Client"), 0);
  ASSERT_TRUE(quickClient.save(names("Aaa", "Bbb")));
  db->execute("DELETE FROM Client");
  EXPECT_FALSE(quickClient.save(names("Aaa", "Ccc")));
  EXPECT_EQ(boxes.texts().front(), office::kQuickClientNamesText);
  EXPECT_EQ(boxes.texts().back(), office::kQuickClientGoneText);
  EXPECT_FALSE(quickClient.saved());
  EXPECT_EQ(count("SELECT COUNT(*) FROM Client"), 0);
}

}  // namespace
}  // namespace orvalis::testing
