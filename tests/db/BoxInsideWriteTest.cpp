// A box raised while this program holds the office's write lock is named,
// with where it was raised and where the transaction began; one raised
// while nothing holds the file is not. The test programs fail the running
// test on such a box (support/BoxesInsideWrites.cpp): here the handler is
// replaced for the while, to see what it is told.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "OfficeDbFixture.h"
#include "jet/Transaction.h"
#include "shell/MessageBox.h"

namespace orvalis::testing {
namespace {

std::vector<std::string>* g_told = nullptr;

class BoxInsideWriteTest : public OfficeDbFixture {
 protected:
  void SetUp() override {
    OfficeDbFixture::SetUp();
    g_told = &told;
    before = failBoxesInsideWrites([](const std::string& said) { g_told->push_back(said); });
  }
  void TearDown() override {
    failBoxesInsideWrites(before);
    g_told = nullptr;
  }
  std::vector<std::string> told;
  BoxInsideWriteHandler before = nullptr;
};

struct Case {
  const char* name;
  // Raises the box with the transactions it names open, or after them.
  std::function<void(jet::Connection& office)> raise;
  bool named;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class EachTransaction : public BoxInsideWriteTest, public ::testing::WithParamInterface<Case> {};

void ask() { messageBox("Do you want to Continue?", BoxButtons::YesNo, "Warning!"); }

const Case kCases[] = {
    {"InsideAWriteTransaction", [](jet::Connection& office) {
       jet::Transaction write(office);
       ask();
     }, true},
    {"InsideASavepointOfOne", [](jet::Connection& office) {
       jet::Transaction write(office);
       {
         jet::Transaction inner(office);
         inner.commit();
       }
       ask();
     }, true},
    {"AfterTheCommit", [](jet::Connection& office) {
       jet::Transaction write(office);
       write.commit();
       ask();
     }, false},
    {"AfterTheRollback", [](jet::Connection& office) {
       jet::Transaction write(office);
       write.rollback();
       ask();
     }, false},
    {"AfterAThrowUnwound", [](jet::Connection& office) {
       try {
         jet::Transaction write(office);
         throw jet::DbError(jet::ErrorKind::Other, "refused");
       } catch (const jet::DbError&) {
         ask();
       }
     }, false},
    {"InsideAReadOfAFileOpenedToRead", [](jet::Connection& office) {
       auto reader = jet::Connection::openFile(office.path(), jet::OpenMode::ReadOnly);
       jet::Transaction read(*reader);
       ask();
     }, false},
    {"InsideATransactionOnAPrivateDatabase", [](jet::Connection&) {
       auto scratch = jet::Connection::createInMemory();
       jet::Transaction write(*scratch);
       ask();
     }, false},
};

TEST_P(EachTransaction, TheBoxIsNamedOnlyWhileTheOfficeIsHeld) {
  GetParam().raise(*current());
  if (!GetParam().named) {
    EXPECT_TRUE(told.empty()) << told.front();
    return;
  }
  ASSERT_EQ(told.size(), 1u);
  const std::string& said = told.front();
  // The box, where it was raised, and the transaction holding the office.
  EXPECT_NE(said.find("Warning!: Do you want to Continue?"), std::string::npos) << said;
  EXPECT_NE(said.find("was raised at BoxInsideWriteTest.cpp:"), std::string::npos) << said;
  EXPECT_NE(said.find("(ask)"), std::string::npos) << said;
  EXPECT_NE(said.find("transaction begun at BoxInsideWriteTest.cpp:"), std::string::npos) << said;
  EXPECT_NE(said.find(current()->path()), std::string::npos) << said;
  // The box was shown all the same: the person's answer still counts.
  EXPECT_EQ(messages.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(BoxInsideWrite, EachTransaction, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvalis::testing
