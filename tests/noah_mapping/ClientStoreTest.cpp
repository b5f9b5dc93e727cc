// Copying a NOAH client into the office database, in the module's and the
// main program's builds.
#include <gtest/gtest.h>

#include "MappingFixture.h"
#include "support/DamagedOffice.h"
#include "db/OfficeDatabaseFile.h"
#include "support/TempProgramFolder.h"
#include "mapping/ClientStore.h"
#include "noah/MemoryNoah.h"

namespace orvalis::testing {
namespace {

using namespace noahmodule;

class ClientStoreTest : public MappingFixture {
 protected:
  std::shared_ptr<noah::MemoryClient> noahClient(const std::string& first, const std::string& middle,
                                                  const std::string& last, std::int16_t gender = 1) {
    noah::ClientData data;
    data.firstName = first;
    data.middleName = middle;
    data.lastName = last;
    data.gender = gender;
    data.number = "N-7";
    data.address1 = "12 Main St";
    data.address2 = "Apt 4";
    data.city = "Springfield";
    data.phone1 = "(212) 555 0147";
    data.phone2 = "555-01";
    data.birthDate = noah::NoahDate{1950, 4, 12, 0, 0, 0};
    data.registrationDate = noah::NoahDate{2003, 1, 5, 10, 0, 0};
    return std::make_shared<noah::MemoryClient>(data);
  }

  jet::Row client(std::int64_t code) {
    return db()->query("SELECT * FROM Client WHERE CliCode = ?", {code}).at(0);
  }

  std::int64_t addOffice(const std::string& name, const std::string& last, bool deleted = false) {
    return db()->insert("Client", {{"CliName", name}, {"CliLastName", last}, {"CliDel", deleted}});
  }
};

TEST_F(ClientStoreTest, TheModuleCopiesNamesGenderPhonesAndDates) {
  struct Case {
    const char* first;
    const char* middle;
    std::int16_t gender;
    std::string name;
    jet::Value storedGender;
  };
  const Case cases[] = {
      {"John", "", 1, "John", jet::Value("1")},
      {"John", "Q", 2, "John Q", jet::Value("0")},
      {"Mary", "", 0, "Mary", jet::Value()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each its own copy: the one before holds the same NOAH number.
    db()->execute("DELETE FROM Client");
    boxes.clear();
    const std::int32_t code =
        ImportClientToOrvalis(noahClient(c.first, c.middle, "Smith", c.gender), kTakeExistingClient, moduleVariant());
    ASSERT_GT(code, 0);
    const jet::Row row = client(code);
    EXPECT_EQ(row["CliName"].asText(), c.name);
    EXPECT_EQ(row["CliLastName"].asText(), "Smith");
    EXPECT_EQ(row["CliGender"], c.storedGender);
    EXPECT_EQ(row["CliNo"].asText(), "N-7");
    EXPECT_EQ(row["CliAddress"].asText(), "12 Main St Apt 4");
    EXPECT_EQ(row["CliPhone1"].asText(), "(212) 555 0147");
    EXPECT_EQ(row["CliOfficePhone"].asText(), "");
    EXPECT_EQ(row["CliBirthDate"].asText(), "1950-04-12");
    EXPECT_EQ(row["CliRegDate"].asText(), "2003-01-05");
    EXPECT_TRUE(row["CliLastEntryDate"].isNull());
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().text, "Client: " + c.name + " Smith is Saved to Orvalis");
  }
}

// The module opens the office in a process of its own: an office with a
// damaged page is said there too, and nothing from NOAH is written into it.
TEST_F(ClientStoreTest, TheModuleWritesNothingIntoADamagedOffice) {
  const IndexPage index = fillClientsOf(*db());
  db()->execute("PRAGMA wal_checkpoint(TRUNCATE)");
  damagePage(shellState().currentDatabasePath, index);
  const std::int64_t before = count("Client");
  boxes.clear();
  EXPECT_EQ(ImportClientToOrvalis(noahClient("John", "", "Smith"), kTakeExistingClient, moduleVariant()),
            kOfficeRefused);
  EXPECT_EQ(count("Client"), before);
  ASSERT_GE(boxes.count(), 1u);
  EXPECT_EQ(boxes.texts().front().rfind("The office database '" + shellState().currentDatabasePath + "' is damaged: ", 0),
            0u)
      << boxes.texts().front();
}

// An office kept in rollback-journal mode that the module finds damaged
// stays as it lies, byte for byte, with no -wal or -shm beside it.
TEST_F(ClientStoreTest, ADamagedRollbackJournalOfficeKeepsEveryByteWhenTheModuleOpensIt) {
  const std::string path = (std::filesystem::path(shellState().currentDatabasePath).parent_path() / "Journal.mdb").string();
  db::createTemplateDatabase(path);
  damageAsARollbackJournalOffice(path);
  const std::string before = readFile(path);
  boxes.clear();
  EXPECT_LE(ImportClientToOrvalis(noahClient("John", "", "Smith"), kTakeExistingClient, OfficeVariant::module(path)), 0);
  ASSERT_GE(boxes.count(), 1u);
  EXPECT_EQ(boxes.texts().front().rfind("The office database '" + path + "' is damaged: ", 0), 0u)
      << boxes.texts().front();
  EXPECT_TRUE(readFile(path) == before) << "the damaged file was written";
  EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
  EXPECT_FALSE(std::filesystem::exists(path + "-shm"));
}

// Clients here that share no more than the name with the NOAH client are
// put to the person in either mode, with both sides shown and every client
// it may be listed, the next after a Yes; a deleted one is nobody's match. The client added is found again
// by its number and birth date, without a question.
TEST_F(ClientStoreTest, ASameNameClientAloneIsAskedAboutInEitherMode) {
  const std::int64_t deleted = addOffice("John Q", "Smith", true);
  const std::int64_t first = addOffice("John Q", "Smith");
  const std::int64_t second = addOffice("John Q", "Smith");
  const std::int64_t before = count("Client");
  struct Case {
    std::int16_t mode;
    std::vector<BoxAnswer> answers;
    std::int64_t taken;  // 0: a new client
  };
  const Case cases[] = {{kTakeExistingClient, {BoxAnswer::No}, first},
                        {kAskBeforeDuplicate, {BoxAnswer::No}, first},
                        {kAskBeforeDuplicate, {BoxAnswer::Yes, BoxAnswer::No}, second},
                        {kTakeExistingClient, {BoxAnswer::Yes, BoxAnswer::Yes}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.answers.size()));
    db()->execute("UPDATE Client SET CliNo = NULL");
    // Each case starts from an office that was never asked.
    db()->execute("DROP TABLE IF EXISTS ClientLinks");
    boxes.clear();
    for (BoxAnswer answer : c.answers) boxes.thenAnswer(answer);
    const std::int32_t code = ImportClientToOrvalis(noahClient("John", "Q", "Smith"), c.mode, moduleVariant());
    ASSERT_GE(boxes.count(), c.answers.size());
    EXPECT_EQ(boxes.texts().front(),
              " Another Client already have the same full name in Orvalis System,\n\nJohn Q Smith\n   in this office:\n      "
              "no number, no birth date\n      no address\n   in NOAH:\n      number N-7, born 12/04/1950, "
              "phone (212) 555 0147\n      12 Main St Apt 4\n\n2 clients of this office may be this client:\n- John Q "
              "Smith (Client Code: " + std::to_string(first) + "), no number, no birth date, no tests\n- John Q Smith "
              "(Client Code: " + std::to_string(second) + "), no number, no birth date, no tests\nThis question is "
              "about the first of them (John Q Smith (Client Code: " + std::to_string(first) + "), no number, no birth "
              "date, no tests).\n\nDo you want to enter a new client with the same name?\nYes: it is not this one; the next of them is shown, and a "
              "new client is added only if you click 'Yes' for the last.\nNo: the client in this office is taken as "
              "this NOAH client, and its audiograms go to it; it keeps the NOAH client number N-7, by which it is found "
              "again.");
    EXPECT_EQ(boxes.asked().front().title, "Warning");
    EXPECT_EQ(boxes.asked().front().style.buttons, BoxButtons::YesNo);
    if (c.taken) {
      EXPECT_EQ(code, c.taken);
      EXPECT_EQ(count("Client"), before);
      EXPECT_EQ(boxes.count(), c.answers.size());
      EXPECT_EQ(client(c.taken)["CliNo"].asText(), "N-7");
    } else {
      EXPECT_GT(code, second);
      EXPECT_EQ(count("Client"), before + 1);
      EXPECT_EQ(boxes.texts().back(), "Client: John Q Smith is Saved to Orvalis");
      // The client added holds the number and the birth date, but the two
      // namesakes fit him by his name too: asked once, the one added shown
      // first; the answer is kept, and the next copy asks nothing.
      boxes.clear();
      boxes.thenAnswer(BoxAnswer::No);
      EXPECT_EQ(ImportClientToOrvalis(noahClient("John", "Q", "Smith"), kAskBeforeDuplicate, moduleVariant()), code);
      ASSERT_EQ(boxes.count(), 1u);
      EXPECT_NE(boxes.texts().front().find("3 clients of this office may be this client:"), std::string::npos)
          << boxes.texts().front();
      boxes.clear();
      EXPECT_EQ(ImportClientToOrvalis(noahClient("John", "Q", "Smith"), kAskBeforeDuplicate, moduleVariant()), code);
      EXPECT_EQ(boxes.count(), 0u);
    }
    EXPECT_NE(code, deleted);
  }
}

// Two John Smiths here, told apart by number and birth date: the module's
// copy of NOAH's John Smith 8, born 1988, is the one born in 1988, without
// a question, in either mode.
TEST_F(ClientStoreTest, TheModuleTakesTheNamesakeWithItsOwnNumber) {
  const auto senior = db()->insert("Client", {{"CliName", "John"}, {"CliLastName", "Smith"}, {"CliNo", "7"},
                                              {"CliBirthDate", "1950-01-01"}});
  const auto junior = db()->insert("Client", {{"CliName", "John"}, {"CliLastName", "Smith"}, {"CliNo", "8"},
                                              {"CliBirthDate", "1988-02-02"}});
  struct Case {
    const char* number;
    noah::NoahDate born;
    std::int64_t taken;
  };
  const Case cases[] = {{"8", {1988, 2, 2, 0, 0, 0}, junior},
                        {"7", {1950, 1, 1, 0, 0, 0}, senior},
                        {"8", {}, junior},
                        {"", {1988, 2, 2, 0, 0, 0}, junior}};
  for (const Case& c : cases)
    for (std::int16_t mode : {kTakeExistingClient, kAskBeforeDuplicate}) {
      SCOPED_TRACE(std::string(c.number) + " " + std::to_string(c.born.year) + " mode " + std::to_string(mode));
      noah::ClientData data;
      data.firstName = "John";
      data.lastName = "Smith";
      data.number = c.number;
      data.birthDate = c.born;
      boxes.clear();
      EXPECT_EQ(ImportClientToOrvalis(std::make_shared<noah::MemoryClient>(data), mode, moduleVariant()), c.taken);
      EXPECT_EQ(boxes.count(), 0u) << boxes.texts().front();
    }
}

// Enter on the question about a client here that holds the NOAH client's
// number (respelled, or born on another day as it stands here) takes that
// client: no second copy of the person. Where only the name is shared,
// Enter adds a new client, as two people of one name are.
TEST_F(ClientStoreTest, EnterOnTheQuestionAddsNoSecondCopyOfAClientHoldingTheNumber) {
  struct Case {
    const char* what;
    const char* first;
    const char* last;
    const char* number;
    const char* born;
    const char* heading;
    bool added;
  };
  const Case cases[] = {
      {"respelled here", "Jurgen", "Gross", "N-7", "1950-04-12",
       " Another Client holds the same NOAH client number (N-7) in Orvalis System, under another name,", false},
      {"born on another day here", "Jürgen", "Groß", "N-7", "1931-04-12",
       " Another Client already have the same full name in Orvalis System, with the same NOAH client number and "
       "another birth date,",
       false},
      {"the name alone", "Jürgen", "Groß", "", "", " Another Client already have the same full name in Orvalis System,",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db()->execute("DELETE FROM Client");
    const std::int64_t here = db()->insert(
        "Client", {{"CliName", c.first}, {"CliLastName", c.last}, {"CliNo", c.number}, {"CliBirthDate", c.born}});
    boxes.clear();
    const std::int32_t code = ImportClientToOrvalis(noahClient("Jürgen", "", "Groß"), kAskBeforeDuplicate,
                                                    moduleVariant());
    ASSERT_GE(boxes.count(), 1u);
    EXPECT_EQ(boxes.texts().front().rfind(c.heading, 0), 0u) << boxes.texts().front();
    EXPECT_EQ(boxes.asked().front().style.defaultButton, c.added ? 1 : 2);
    EXPECT_EQ(code == here, !c.added);
    EXPECT_EQ(count("Client"), c.added ? 2 : 1);
  }
}

// The office compares a name letter case aside for every letter: a NOAH
// client "ÉLODIE DUBOIS-LEFÈVRE" is the office's "Élodie Dubois-Lefèvre".
TEST_F(ClientStoreTest, ASameNameClientIsFoundWhateverTheCaseOfItsAccentedLetters) {
  const std::int64_t elodie = db()->insert("Client", {{"CliName", "Élodie"}, {"CliLastName", "Dubois-Lefèvre"}, {"CliNo", "N-7"}});
  EXPECT_EQ(ImportClientToOrvalis(noahClient("ÉLODIE", "", "DUBOIS-LEFÈVRE"), kTakeExistingClient, moduleVariant()),
            elodie);
  EXPECT_EQ(count("Client"), 1);
}

TEST_F(ClientStoreTest, AnApostropheIsStoredAndFoundAndLongTextsAreCut) {
  auto irish = noahClient("Sean", "", "O'Brien");
  irish->data.city = std::string(40, 'c');
  const std::int32_t code = ImportClientToOrvalis(irish, kTakeExistingClient, moduleVariant());
  ASSERT_GT(code, 0);
  EXPECT_EQ(client(code)["CliCity"].asText(), std::string(20, 'c'));
  EXPECT_EQ(ImportClientToOrvalis(irish, kTakeExistingClient, moduleVariant()), code);
  EXPECT_EQ(count("Client"), 1);
}

TEST_F(ClientStoreTest, MissingNamesOrClientStoreNothing) {
  EXPECT_EQ(ImportClientToOrvalis(noahClient("", "", "Smith"), kTakeExistingClient, moduleVariant()), kNoOfficeClient);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "NOAH Client must have First Name and Last Name.");
  EXPECT_EQ(boxes.last().title, "Can Not Save to Orvalis");
  EXPECT_EQ(boxes.last().style.icon, BoxIcon::Exclamation);
  EXPECT_EQ(ImportClientToOrvalis(nullptr, kTakeExistingClient, moduleVariant()), kNoOfficeClient);
  EXPECT_EQ(boxes.last().text, "No client selected in NOAH system");
  EXPECT_EQ(count("Client"), 0);
}

TEST_F(ClientStoreTest, TheMainProgramKeepsPhonesStoresThePolicyAndShowsNoBox) {
  ClientTransferRecord record;
  record.name = "Jane";
  record.lastName = "Doe";
  record.phone1 = "555-01";
  record.insurancePolicyNumber = "P-123";
  record.birthDate = LocalDateTime{1950, 4, 12};
  const std::int32_t code = SaveClientToOrvalis(record, kAskBeforeDuplicate, mainVariant());
  ASSERT_GT(code, 0);
  EXPECT_EQ(boxes.count(), 0u);
  const jet::Row row = client(code);
  EXPECT_EQ(row["CliPhone1"].asText(), "555-01");
  EXPECT_EQ(row["CliInsPolicyNo"].asText(), "P-123");
  EXPECT_EQ(row["CliBirthDate"].asText(), "1950-04-12");

  // Born on the same day: the same person, taken without a question.
  EXPECT_EQ(SaveClientToOrvalis(record, kAskBeforeDuplicate, mainVariant()), code);
  EXPECT_EQ(boxes.count(), 0u);
  // Not known to be: asked.
  record.birthDate.reset();
  boxes.thenAnswer(BoxAnswer::No);
  EXPECT_EQ(SaveClientToOrvalis(record, kAskBeforeDuplicate, mainVariant()), code);
  EXPECT_EQ(boxes.last().text.rfind(" Another Client already have the same full name (Jane Doe) in Orvalis System,\n\n"
                                    "Jane Doe\n   in this office:\n      no number, born 12/04/1950, phone 555-01\n",
                                    0),
            0u)
      << boxes.last().text;
  record.name.clear();
  EXPECT_EQ(SaveClientToOrvalis(record, kAskBeforeDuplicate, mainVariant()), kNoOfficeClient);
}

TEST_F(ClientStoreTest, AFailingStoreSaysSoAndAddsNoRow) {
  // One connection for both: between them the file has no Client table, and
  // no new connection would be opened on it.
  auto office = db();
  office->execute("DROP TABLE Client");
  office->execute("CREATE TABLE Client (CliCode INTEGER PRIMARY KEY, CliName TEXT(50), CliLastName TEXT(50), CliDel INTEGER NOT NULL DEFAULT 0)");
  EXPECT_EQ(ImportClientToOrvalis(noahClient("John", "", "Smith"), kTakeExistingClient, moduleVariant()), kNoOfficeClient);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text.rfind("SaveClientToOrvalis_Error: An error occured while saving the record. ", 0), 0u)
      << boxes.last().text;
  EXPECT_EQ(count("Client"), 0);
}

TEST(PhoneFormat, AcceptsEmptyTheMaskAndEightCharacterNumbers) {
  const std::pair<const char*, bool> cases[] = {
      {"", true}, {"(___) ___ ____", true}, {"(212) 555 0147", true}, {"555-0147", true}, {"5550147", false},
      {"555-01a7", false}, {"55x-0147", false}, {"555 0147", true},
  };
  for (const auto& [phone, ok] : cases) EXPECT_EQ(checkPhoneFormat(phone), ok) << phone;
}

}  // namespace
}  // namespace orvalis::testing
