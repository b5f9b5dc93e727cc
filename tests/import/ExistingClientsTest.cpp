// The name-and-number lookup both imports make for an existing client, on a
// real office file: the case of a text is not compared, a missing value
// matches only an empty text, namesakes born on different days are not one
// client, and the lowest code is the one found.
#include <gtest/gtest.h>

#include "db/OfficeDatabaseFile.h"
#include "import/common/ExistingClients.h"
#include "jet/Connection.h"
#include "support/TempProgramFolder.h"

namespace orvalis::testing {
namespace {

using import::ClientNumberMatch;

// The lowest-coded of the clients found, 0 when none: the one an import
// takes when the name and number leave no question.
std::int64_t lowestFound(jet::Connection& office, const std::string& first, const std::string& last,
                         ClientNumberMatch match, const std::string& number, const std::string& born) {
  const auto found = import::clientsByNameAndNumber(office, first, last, match, number, born);
  return found.empty() ? 0 : found.front();
}

TEST(ExistingClientsTest, NameAndNumberLookup) {
  TempProgramFolder home;
  const std::string path = (home / "Office.mdb").string();
  db::createTemplateDatabase(path);
  auto office = jet::Connection::openFile(path);
  const jet::Value none;
  struct Stored {
    jet::Value first, last, number, socSec, born;
  };
  const Stored stored[] = {
      {jet::Value("Ann"), jet::Value("Lee"), jet::Value("A-1"), none, none},          // 1
      {jet::Value("Ann"), jet::Value("Lee"), jet::Value("A-2"), none, none},          // 2
      {jet::Value("Bob"), none, none, jet::Value("123-45-6789"), none},               // 3
      {jet::Value("Cy"), jet::Value(""), jet::Value(""), none, none},                 // 4
      {jet::Value("Dee"), jet::Value("Ray"), none, jet::Value("987-65-4321"), none},  // 5
      {jet::Value("John"), jet::Value("Smith"), jet::Value("C001"), none, jet::Value("1950-03-04")},  // 6
      {jet::Value("John"), jet::Value("Smith"), none, none, none},                    // 7
      {jet::Value("Auto:8"), jet::Value(""), jet::Value("C7"), none, none},           // 8: no name of its own
  };
  for (const auto& s : stored)
    office->insert("Client", {{"CliName", s.first}, {"CliLastName", s.last}, {"CliNo", s.number}, {"CliSocSec", s.socSec},
                              {"CliBirthDate", s.born}});

  struct Case {
    const char* first;
    const char* last;
    ClientNumberMatch match;
    const char* number;
    std::int64_t found;
    const char* born = "";
  };
  const Case cases[] = {
      {"Ann", "Lee", ClientNumberMatch::Ignored, "", 1},             // the lowest code of two
      {"ann", "LEE", ClientNumberMatch::Ignored, "", 1},             // case is not compared
      {"Ann", "Lee", ClientNumberMatch::ClientNo, "a-2", 2},
      {"Ann", "Lee", ClientNumberMatch::ClientNo, "A-3", 0},
      {"Ann", "Lee", ClientNumberMatch::ClientNo, "", 0},            // both have a number
      {"Ann", "", ClientNumberMatch::Ignored, "", 0},
      {"Bob", "", ClientNumberMatch::Ignored, "", 3},                // a missing last name is empty
      {"Bob", "", ClientNumberMatch::ClientNo, "", 3},               // so is a missing number
      {"Bob", "", ClientNumberMatch::ClientNoOrSocialSecurity, "123-45-6789", 3},
      {"Bob", "", ClientNumberMatch::ClientNo, "123-45-6789", 0},
      {"Cy", "", ClientNumberMatch::ClientNo, "", 4},                // an empty text matches too
      {"Dee", "ray", ClientNumberMatch::ClientNoOrSocialSecurity, "987-65-4321", 5},
      {"Dee", "Ray", ClientNumberMatch::ClientNoOrSocialSecurity, "", 5},  // its number is missing
      {"Dee", "Ray", ClientNumberMatch::ClientNoOrSocialSecurity, "111-11-1111", 0},
      {"", "", ClientNumberMatch::Ignored, "", 0},
      {"", "", ClientNumberMatch::ClientNoOrSocialSecurity, "C7", 8},  // named for want of a name
      {"", "", ClientNumberMatch::ClientNoOrSocialSecurity, "C8", 0},
      // Namesakes born on different days are two people; a client without
      // a birth date, or a search without one, compares none.
      {"John", "Smith", ClientNumberMatch::ClientNo, "C001", 6, "1950-03-04"},
      {"John", "Smith", ClientNumberMatch::ClientNo, "C001", 0, "1988-07-01"},
      {"John", "Smith", ClientNumberMatch::Ignored, "", 7, "1988-07-01"},
      {"John", "Smith", ClientNumberMatch::Ignored, "", 6},
  };
  for (const auto& c : cases)
    EXPECT_EQ(lowestFound(*office, c.first, c.last, c.match, c.number, c.born), c.found)
        << c.first << " / " << c.last << " / " << c.number << " / " << c.born;
}

}  // namespace
}  // namespace orvalis::testing

namespace orvalis::testing {
namespace {

using import::ClientMatches;
using import::ClientNumberMatch;
using import::SourceClient;

// The matches of a whole source at once, on a real office file: each
// office client goes to the source client it is most firmly linked to, in
// either order of the source; a link by no more than the name, address or
// phone is weak; one office client is one source client's; a name longer
// than its column is compared as stored; where a number must be the same,
// an office client holding another is nobody's match here, and where it
// need not, a weak one.
TEST(ClientMatchesTest, EachOfficeClientGoesToItsBestSourceClient) {
  TempProgramFolder home;
  const std::string path = (home / "Office.mdb").string();
  db::createTemplateDatabase(path);
  auto office = jet::Connection::openFile(path);
  const std::string longLast(60, 'v');
  const auto lee = office->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}, {"CliBirthDate", "1961-05-06"},
                                             {"CliAddress", "4 D St"}, {"CliPhone1", "555-1111"}});
  const auto smith7 = office->insert("Client", {{"CliName", "John"}, {"CliLastName", "Smith"}, {"CliNo", "7"}});
  const auto bo = office->insert("Client", {{"CliName", "Bo"}, {"CliLastName", "Ek"}, {"CliAddress", "1 Elm"}});
  const auto cut = office->insert("Client", {{"CliName", "Maria"}, {"CliLastName", longLast.substr(0, 50)}, {"CliNo", "21"}});

  const SourceClient ann3{3, "Ann", "Lee", ClientNumberMatch::Ignored, {"", "", "3 C St", "555-1111"}};
  const SourceClient ann4{4, "ann", "LEE", ClientNumberMatch::Ignored, {"", "1961-05-06", "4 D St", "555-1111"}};
  for (const auto& order : {std::vector<SourceClient>{ann3, ann4}, std::vector<SourceClient>{ann4, ann3}}) {
    const ClientMatches m(*office, order);
    EXPECT_EQ(m.of(4).existing, lee);
    EXPECT_FALSE(m.of(4).weak);
    EXPECT_EQ(m.of(3).existing, 0);
    EXPECT_EQ(m.of(3).standsForOther, lee);
  }
  const ClientMatches alone(*office, {ann3});
  EXPECT_EQ(alone.of(3).existing, lee);
  EXPECT_TRUE(alone.of(3).weak);  // the phone alone
  EXPECT_EQ(alone.of(3).held.born, "1961-05-06");
  EXPECT_EQ(alone.of(3).source.address, "3 C St");

  struct Case {
    SourceClient client;
    std::int64_t existing;
    bool weak;
    std::int64_t namesake;
  };
  const Case cases[] = {
      {{1, "John", "Smith", ClientNumberMatch::ClientNoOrAsked, {"7", "", "", ""}}, smith7, false, 0},
      {{1, "John", "Smith", ClientNumberMatch::ClientNoOrAsked, {"8", "", "", ""}}, smith7, true, 0},  // another number
      {{1, "John", "Smith", ClientNumberMatch::Ignored, {"8", "", "", ""}}, smith7, true, 0},
      {{1, "John", "Smith", ClientNumberMatch::ClientNo, {"7", "1988-02-02", "", ""}}, smith7, false, 0},
      {{1, "John", "Smith", ClientNumberMatch::Ignored, {"", "1988-02-02", "", ""}}, smith7, true, 0},  // one side born
      {{1, "Ann", "Lee", ClientNumberMatch::Ignored, {"", "1950-01-01", "4 D St", ""}}, 0, false, lee},  // born another day
      {{1, "BO", "ek", ClientNumberMatch::Ignored, {"", "", "1 ELM", ""}}, bo, true, 0},
      {{1, "Maria", longLast, ClientNumberMatch::ClientNo, {"21", "", "", ""}}, cut, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.client.first + " " + c.client.last + " " + c.client.particulars.number + " " +
                 c.client.particulars.born);
    const ClientMatches m(*office, {c.client});
    EXPECT_EQ(m.of(1).existing, c.existing);
    EXPECT_EQ(m.of(1).weak, c.weak);
    EXPECT_EQ(m.of(1).namesake, c.namesake);
  }
}

}  // namespace
}  // namespace orvalis::testing

namespace orvalis::testing {
namespace {

using import::ClientMatches;
using import::ClientNumberMatch;
using import::ClientPair;
using import::SourceClient;

// A client deleted here is nobody's match, but the deleted copy of a client
// the source holds as deleted; where the number may differ, another number
// held here makes a link weak at most.
TEST(ClientMatchesTest, DeletedClientsAndAnotherNumber) {
  TempProgramFolder home;
  const std::string path = (home / "Office.mdb").string();
  db::createTemplateDatabase(path);
  auto office = jet::Connection::openFile(path);
  const auto deleted = office->insert("Client", {{"CliName", "John"}, {"CliLastName", "Smith"}, {"CliNo", "7"}, {"CliDel", true}});
  const auto jane = office->insert("Client", {{"CliName", "Jane"}, {"CliLastName", "Doe"}, {"CliNo", "C100"},
                                              {"CliBirthDate", "1950-04-12"}, {"CliAddress", "12 Main St"}});
  struct Case {
    SourceClient client;
    std::int64_t existing;
    bool weak;
  };
  const Case cases[] = {
      {{1, "John", "Smith", ClientNumberMatch::ClientNoOrAsked, {"7", "", "", ""}}, 0, false},
      {{1, "John", "Smith", ClientNumberMatch::ClientNo, {"7", "", "", ""}}, 0, false},
      {{1, "John", "Smith", ClientNumberMatch::ClientNo, {"7", "", "", ""}, true}, deleted, false},  // deleted there too
      {{1, "Jane", "Doe", ClientNumberMatch::ClientNoOrAsked, {"101", "1950-04-12", "12 Main St", ""}}, jane, true},
      {{1, "Jane", "Doe", ClientNumberMatch::ClientNoOrAsked, {"c100", "", "", ""}}, jane, false},
      {{1, "Jane", "Doe", ClientNumberMatch::ClientNoOrAsked, {"", "1950-04-12", "", ""}}, jane, false},
      {{1, "Jane", "Doe", ClientNumberMatch::Ignored, {"101", "1950-04-12", "", ""}}, jane, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.client.first + " " + c.client.particulars.number + (c.client.deleted ? " deleted" : ""));
    const ClientMatches m(*office, {c.client});
    EXPECT_EQ(m.of(1).existing, c.existing);
    EXPECT_EQ(m.of(1).weak, c.weak);
  }
}

// Two source clients of one name, one client here linked to both by the
// name alone: both are asked about in turn, an answer of No frees the client
// here for the next one, and a client the run has stored keeps what it was
// stored as.
TEST(ClientMatchesTest, AnOfficeClientOneSourceClientIsNotGoesToTheNext) {
  TempProgramFolder home;
  const std::string path = (home / "Office.mdb").string();
  db::createTemplateDatabase(path);
  auto office = jet::Connection::openFile(path);
  const auto ann = office->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}});
  const std::vector<SourceClient> source{{1, "Ann", "Lee", ClientNumberMatch::Ignored, {"A-1", "", "", ""}},
                                         {2, "Ann", "Lee", ClientNumberMatch::Ignored, {"A-2", "", "", ""}}};
  ClientMatches m(*office, source);
  EXPECT_EQ(m.of(1).existing, ann);
  EXPECT_TRUE(m.of(1).weak);
  EXPECT_EQ(m.of(2).standsForOther, ann);
  EXPECT_EQ(m.weakPairs(), (std::vector<ClientPair>{{1, ann}, {2, ann}}));
  ASSERT_TRUE(m.unanswered());
  EXPECT_EQ(*m.unanswered(), (ClientPair{1, ann}));
  m.answer({1, ann}, false);
  EXPECT_EQ(m.of(1).existing, 0);
  EXPECT_EQ(m.of(1).refused, ann);
  EXPECT_EQ(m.of(1).standsForOther, 0);
  EXPECT_EQ(m.of(2).existing, ann);
  ASSERT_TRUE(m.unanswered());
  EXPECT_EQ(*m.unanswered(), (ClientPair{2, ann}));
  m.answer({2, ann}, true);
  EXPECT_TRUE(m.of(2).confirmed);
  EXPECT_FALSE(m.unanswered());
  // The answers go with the matches to the run.
  const ClientMatches run(*office, source, m.answers());
  EXPECT_EQ(run.of(1).existing, 0);
  EXPECT_EQ(run.of(2).existing, ann);

  // Asked in the run ("Prompt what to do"): the first added as new leaves the
  // client here to the second; the first, stored, is not given it back.
  ClientMatches asked(*office, source);
  asked.settle(1, 0, true);
  EXPECT_EQ(asked.of(2).existing, ann);
  asked.settle(2, 0, true);
  EXPECT_EQ(asked.of(1).existing, 0);
  EXPECT_EQ(asked.of(2).existing, 0);
}

}  // namespace
}  // namespace orvalis::testing

namespace orvalis::testing {
namespace {

using import::ClientMatches;
using import::ClientNumberMatch;
using import::SourceClient;

// The source's number is the key: an office client holding it is the
// candidate first, whatever its name or birth date, and is put to the
// person where either differs; of clients linked by no more than the name,
// one equal in every particular comes before one that differs, whatever
// the codes; one holding the source client's own records is its client.
TEST(ClientMatchesTest, TheNumberIsTheKeyAndEqualsComeFirst) {
  TempProgramFolder home;
  const std::string path = (home / "Office.mdb").string();
  db::createTemplateDatabase(path);
  auto office = jet::Connection::openFile(path);
  const auto smith = office->insert("Client", {{"CliName", "John"}, {"CliLastName", "Smith"}, {"CliNo", "7"},
                                               {"CliBirthDate", "1950-01-01"}});
  const auto berg = office->insert("Client", {{"CliName", "Gro"}, {"CliLastName", "Berg"}, {"CliNo", "12"}});
  const auto leeBorn = office->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}, {"CliBirthDate", "1961-05-06"}});
  const auto leeBare = office->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}});
  struct Case {
    const char* what;
    SourceClient client;
    std::int64_t existing;
    bool weak;
    bool sameName;
    std::size_t candidates;
    bool oneOfSeveral;
  };
  const Case cases[] = {
      {"born on another day, the number the same",
       {1, "John", "Smith", ClientNumberMatch::ClientNoOrAsked, {"7", "1950-01-02", "", ""}}, smith, true, true, 1,
       false},
      {"another name, the number the same",
       {1, "Gro", "Lind", ClientNumberMatch::ClientNo, {"12", "", "", ""}}, berg, true, false, 1, false},
      {"the number as an older program's code", {1, "Gro", "Lind", ClientNumberMatch::ClientNoOrSocialSecurity,
                                                 {"12", "", "", ""}}, berg, true, false, 1, false},
      {"the name alone: the one equal in every particular first",
       {1, "Ann", "Lee", ClientNumberMatch::Ignored, {"", "", "", ""}}, leeBare, true, true, 2, true},
      // The namesake without a birth date fits her too: the one born on her
      // day comes first, and is asked about, never taken unasked.
      {"the birth date", {1, "Ann", "Lee", ClientNumberMatch::Ignored, {"", "1961-05-06", "", ""}}, leeBorn, true, true,
       2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ClientMatches m(*office, {c.client});
    EXPECT_EQ(m.of(1).existing, c.existing);
    EXPECT_EQ(m.of(1).weak, c.weak);
    EXPECT_EQ(m.of(1).sameName, c.sameName);
    EXPECT_EQ(m.of(1).candidates, c.candidates);
    EXPECT_EQ(m.of(1).oneOfSeveral, c.oneOfSeveral);
  }
  // Answered, it is taken, and kept as confirmed.
  ClientMatches answered(*office, {cases[4].client});
  answered.answer({1, leeBorn}, true);
  EXPECT_EQ(answered.of(1).existing, leeBorn);
  EXPECT_FALSE(answered.of(1).weak);
  EXPECT_TRUE(answered.of(1).confirmed);
  // Not this one: the next is asked about too, never taken unasked.
  answered.answer({1, leeBorn}, false);
  EXPECT_EQ(answered.of(1).existing, leeBare);
  EXPECT_TRUE(answered.of(1).weak);
  // A client here holding the source client's records is its client, firmly.
  const SourceClient bare{1, "Ann", "Lee", ClientNumberMatch::Ignored, {"", "", "", ""}};
  const ClientMatches copied(*office, {bare}, {}, [&](std::int64_t, std::int64_t here) { return here == leeBorn; });
  EXPECT_EQ(copied.of(1).existing, leeBorn);
  EXPECT_FALSE(copied.of(1).weak);
}

}  // namespace
}  // namespace orvalis::testing
