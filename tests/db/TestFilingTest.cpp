// A test written under a client and an aid with a colleague's change before
// it, made through a connection of the colleague's own: the test is written
// only while the client, the aid and the aid's owner are as the window
// showed them, and otherwise the box names what the other workstation did.
#include <functional>

#include "OfficeDbFixture.h"
#include "db/SameStoredTest.h"
#include "db/TestFiling.h"

namespace orvalis::testing {
namespace {

struct Keys {
  std::int64_t ann = 0, bob = 0, sx1 = 0, sx2 = 0, stored = 0;
};

struct Filing {
  const char* name;
  std::function<db::TestFiling(const Keys&)> filing;
  std::vector<std::string> colleague;  // {ann}, {bob}, {sx1}, {sx2}, {stored} stand for the keys
  const char* title;                   // of the box; none when the test is written
  const char* saying;
};
void PrintTo(const Filing& f, std::ostream* os) { *os << f.name; }

class FilingFixture : public OfficeDbFixture {
 protected:
  void SetUp() override {
    OfficeDbFixture::SetUp();
    auto db = current();
    k.ann = db->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}});
    k.bob = db->insert("Client", {{"CliName", "Bob"}, {"CliLastName", "Moss"}});
    const std::int64_t model = db->insert("HearingAid", {{"AidModel", "Tiny"}});
    k.sx1 = db->insert("CliAid", {{"CliCode", k.ann}, {"AidCode", model}, {"AidSerialNo", "SX1"}});
    // An aid of no client as older files keep it: owner 0.
    k.sx2 = db->insert("CliAid", {{"CliCode", 0}, {"AidCode", model}, {"AidSerialNo", "SX2"}});
    k.stored = db->insert("Test", {{"CliCode", k.ann}, {"CliAidCode", k.sx1}, {"TstTypeNo", 4}});
    colleague = jet::Connection::openFile(db->path());
  }

  void colleagueWrites(const std::vector<std::string>& statements) {
    for (std::string sql : statements) {
      for (const auto& [name, key] : {std::pair{"{ann}", k.ann}, {"{bob}", k.bob}, {"{sx1}", k.sx1},
                                      {"{sx2}", k.sx2}, {"{stored}", k.stored}})
        for (std::size_t at; (at = sql.find(name)) != std::string::npos;)
          sql.replace(at, std::string(name).size(), std::to_string(key));
      colleague->execute(sql);
    }
  }

  Keys k;
  std::shared_ptr<jet::Connection> colleague;
};

class TestFilingTest : public FilingFixture, public ::testing::WithParamInterface<Filing> {};

const Filing kFilings[] = {
    {"AsShownIsWritten", [](const Keys& k) { return db::TestFiling::newAidTest(k.ann, k.sx1); }, {}, nullptr, nullptr},
    {"AnAidOfNoClientKeptAsZeroIsWritten",
     [](const Keys& k) { return db::TestFiling::newAidTest(std::nullopt, k.sx2); }, {}, nullptr, nullptr},
    {"TheDeletedClientIsNamedBeforeTheAidItLost", [](const Keys& k) { return db::TestFiling::newAidTest(k.ann, k.sx1); },
     {"UPDATE Client SET CliDel = 1 WHERE CliCode = {ann}", "UPDATE CliAid SET CliCode = NULL WHERE CliCode = {ann}"},
     "Deleted by Another User", "Another user has deleted this client since it was shown here, so the test was not saved."},
    {"AnAidGivenToAnotherClient", [](const Keys& k) { return db::TestFiling::newAidTest(k.ann, k.sx1); },
     {"UPDATE CliAid SET CliCode = {bob} WHERE CliAidCode = {sx1}"}, "Changed by Another User",
     " This Aid is already belong to 'Bob Moss' \n\nAnother user has changed this hearing aid since it was shown here, "
     "so the test was not saved."},
    {"AnAidOfNoClientGivenToOne", [](const Keys& k) { return db::TestFiling::newAidTest(std::nullopt, k.sx2); },
     {"UPDATE CliAid SET CliCode = {bob} WHERE CliAidCode = {sx2}"}, "Changed by Another User",
     "This Aid is already belong to 'Bob Moss'"},
    {"ADeletedAid", [](const Keys& k) { return db::TestFiling::newAidTest(k.ann, k.sx1); },
     {"DELETE FROM Test WHERE CliAidCode = {sx1}", "DELETE FROM CliAid WHERE CliAidCode = {sx1}"},
     "Deleted by Another User", "deleted this hearing aid"},
    {"AStoredTestMarkedDeleted", [](const Keys& k) { return db::TestFiling::storedTestOf(k.stored); },
     {"UPDATE Test SET TstDel = 1 WHERE TstCode = {stored}"}, "Deleted by Another User", "deleted this test"},
};

TEST_P(TestFilingTest, WrittenOnlyWhileFiledAsShown) {
  const Filing& f = GetParam();
  colleagueWrites(f.colleague);
  const long long testsBefore = current()->scalar("SELECT COUNT(*) FROM Test").asInteger();
  bool wrote = false;
  const bool written = db::writeTestAsFiled(*current(), f.filing(k), [&] {
    current()->insert("Test", {{"CliCode", k.ann}, {"TstTypeNo", 1}});
    wrote = true;
  });
  const long long testsAfter = current()->scalar("SELECT COUNT(*) FROM Test").asInteger();
  if (!f.title) {
    EXPECT_TRUE(written && wrote);
    EXPECT_EQ(testsAfter, testsBefore + 1);
    EXPECT_TRUE(messages.empty()) << messageTexts();
    return;
  }
  EXPECT_FALSE(written);
  EXPECT_FALSE(wrote);
  EXPECT_EQ(testsAfter, testsBefore);
  ASSERT_EQ(messages.size(), 1u) << messageTexts();
  EXPECT_EQ(messages[0].title, f.title);
  EXPECT_NE(messages[0].text.find(f.saying), std::string::npos) << messages[0].text;
}

INSTANTIATE_TEST_SUITE_P(EachDeparture, TestFilingTest, ::testing::ValuesIn(kFilings),
                         [](const ::testing::TestParamInfo<Filing>& info) { return std::string(info.param.name); });

// A stored test shown by a window and written again over it: the window's
// save finds the test as it showed it, or asks before it writes over a
// colleague's change (its Test row or any row under it), and writes nothing
// when told to keep the colleague's.
struct OverAStoredTest {
  const char* name;
  std::vector<std::string> colleague;
  BoxAnswer answer;  // to the question, when one is put
  bool asked;
  bool written;
};
void PrintTo(const OverAStoredTest& t, std::ostream* os) { *os << t.name; }

class SavedOverAStoredTest : public FilingFixture {};
class EachChangeBeforeTheSave : public SavedOverAStoredTest,
                                public ::testing::WithParamInterface<OverAStoredTest> {};

const OverAStoredTest kChanges[] = {
    {"NoneIsWrittenWithoutAQuestion", {}, BoxAnswer::No, false, true},
    {"ItsDateKeptWhenNoIsAnswered", {"UPDATE Test SET TstDate = '2024-03-05' WHERE TstCode = {stored}"}, BoxAnswer::No,
     true, false},
    {"ItsDateSavedOverOnYes", {"UPDATE Test SET TstDate = '2024-03-05' WHERE TstCode = {stored}"}, BoxAnswer::Yes,
     true, true},
    {"ALevelRetypedUnderIt",
     {"UPDATE CurveData SET CurDatYVal = 65 WHERE CurCode IN (SELECT CurCode FROM CurveParam WHERE TstCode = {stored})"},
     BoxAnswer::No, true, false},
    {"ACurveAddedUnderIt", {"INSERT INTO CurveParam (TstCode, CurType) VALUES ({stored}, 3)"}, BoxAnswer::No, true,
     false},
};

TEST_P(EachChangeBeforeTheSave, IsSaidAndNeverWrittenOverInSilence) {
  const OverAStoredTest& t = GetParam();
  auto db = current();
  const std::int64_t curve = db->insert("CurveParam", {{"TstCode", k.stored}, {"CurType", 1}});
  db->insert("CurveData", {{"CurCode", curve}, {"CurDatXVal", 1000}, {"CurDatYVal", 40}});
  // The window opens the test, then the colleague writes.
  ASSERT_TRUE(db::storedTestToShow(*db, k.stored).has_value());
  colleagueWrites(t.colleague);
  const std::string stored = db::storedTestContent(*db, k.stored) + db->scalar("SELECT TstDate FROM Test WHERE TstCode = ?", {k.stored}).asText();
  boxes.answer = t.answer;
  const bool written = db::writeTestAsFiled(*db, db::TestFiling::storedTestOf(k.stored), [&] {
    db->update("Test", {{"TstComment", "mine"}}, "TstCode", jet::Value(k.stored));
  });
  EXPECT_EQ(written, t.written);
  ASSERT_EQ(messages.size(), t.asked ? 1u : 0u) << messageTexts();
  if (t.asked) {
    EXPECT_EQ(messages[0].title, "Changed by Another User");
    EXPECT_EQ(messages[0].text, db::kTestChangedText);
  }
  const std::string comment = db->scalar("SELECT TstComment FROM Test WHERE TstCode = ?", {k.stored}).asText();
  EXPECT_EQ(comment, t.written ? "mine" : "");
  // The colleague's change stays when it is kept, and under what was written over it.
  EXPECT_EQ(db::storedTestContent(*db, k.stored) + db->scalar("SELECT TstDate FROM Test WHERE TstCode = ?", {k.stored}).asText(),
            stored);
  // What the window wrote is what it shows now: a second save asks nothing.
  messages.clear();
  if (t.written) {
    EXPECT_TRUE(db::writeTestAsFiled(*db, db::TestFiling::storedTestOf(k.stored), [] {}));
    EXPECT_TRUE(messages.empty()) << messageTexts();
  }
}

INSTANTIATE_TEST_SUITE_P(StoredTest, EachChangeBeforeTheSave, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<OverAStoredTest>& info) { return std::string(info.param.name); });

// A new test written is kept as shown too: a colleague's change to it
// before the window saves it again is asked about.
TEST_F(SavedOverAStoredTest, ANewTestIsKeptAsItWasWritten) {
  auto db = current();
  const bool written = db::writeTestAsFiled(*db, db::TestFiling::newClientTest(k.ann), [&] {
    db->insert("Test", {{"CliCode", k.ann}, {"TstTypeNo", 1}, {"TstDate", "2024-03-01"}});
  });
  ASSERT_TRUE(written);
  const std::int64_t saved = db->scalar("SELECT MAX(TstCode) FROM Test").asInteger();
  colleague->execute("UPDATE Test SET TstDate = '2024-03-02' WHERE TstCode = " + std::to_string(saved));
  boxes.answer = BoxAnswer::No;
  EXPECT_FALSE(db::writeTestAsFiled(*db, db::TestFiling::storedTestOf(saved), [] {}));
  ASSERT_EQ(messages.size(), 1u) << messageTexts();
  EXPECT_EQ(messages[0].text, db::kTestChangedText);
}

}  // namespace
}  // namespace orvalis::testing
