// The aid matcher the three imports share, on a real office file: an aid
// with a serial number is its owner's, or one held with no owner; an aid
// without one is its owner's alone, found by model, k - m, the same ear
// first; the model by its name, letter case aside.
#include <gtest/gtest.h>

#include <set>

#include "db/OfficeDatabaseFile.h"
#include "import/common/ExistingAids.h"
#include "jet/Connection.h"
#include "support/TempProgramFolder.h"

namespace orvalis::testing {
namespace {

using import::kNewOwner;
using import::kNoOwner;

TEST(ExistingAidsTest, OwnerModelAndSerial) {
  TempProgramFolder home;
  const std::string path = (home / "Office.mdb").string();
  db::createTemplateDatabase(path);
  auto office = jet::Connection::openFile(path);
  const auto model = office->insert("HearingAid", {{"AidModel", "Vita 3"}});
  const auto other = office->insert("HearingAid", {{"AidModel", "Elite"}});
  const auto aid = [&](jet::Value owner, jet::Value serial, const char* ear, std::int64_t m) {
    return office->insert("CliAid", {{"AidCode", m}, {"CliCode", owner}, {"AidSerialNo", serial}, {"AidEar", ear}});
  };
  const jet::Value none;
  const auto s1 = aid(jet::Value(1), jet::Value("S1"), "L", model);       // client 1's
  const auto stock = aid(none, jet::Value("S2"), "", model);              // held with no owner
  const auto s3 = aid(jet::Value(2), jet::Value("S3"), "", model);        // client 2's
  const auto right = aid(jet::Value(1), none, "R", model);                // client 1's, no serial
  const auto autoNamed = aid(jet::Value(1), none, "", model);             // named "Auto:" and its code below
  office->update("CliAid", {{"AidSerialNo", "Auto:" + std::to_string(autoNamed)}}, "CliAidCode", autoNamed);
  const auto left = aid(jet::Value(1), jet::Value("OV-Auto: 2"), "L", model);  // the XML import's name
  const auto stockless = aid(none, jet::Value(""), "", model);            // no owner, no serial
  aid(jet::Value(1), jet::Value("S1"), "L", other);                       // another model

  struct Case {
    const char* serial;
    std::int64_t owner;
    const char* ear;
    std::set<std::int64_t> taken;
    std::int64_t found;
    bool unowned = false;
  };
  const Case cases[] = {
      {"S1", 1, "", {}, s1},
      {"s1", 1, "", {}, s1},                      // letter case aside
      {"S1", 3, "", {}, 0},                       // another client's
      {"S3", kNoOwner, "", {}, s3},               // an owner not known: any
      {"S2", 1, "", {}, stock, true},             // held with no owner
      {"S2", kNewOwner, "", {}, stock, true},
      {"S2", 1, "", {stock}, 0},                  // it stands for another aid of the run
      {"", 1, "R", {}, right},
      {"", 1, "L", {}, left},                     // the same ear first
      {"Auto:12", 1, "", {}, right},              // a name for want of a serial is none
      {"OV-Auto: 1", 1, "L", {}, left},
      {"", 1, "", {right}, autoNamed},            // k - m
      {"", 1, "", {right, autoNamed, left}, 0},
      {"", kNoOwner, "", {}, stockless, true},    // an aid of no client
      {"", 2, "", {}, 0},                         // never another's, nor one of no client
      {"", kNewOwner, "", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.serial) + " owner " + std::to_string(c.owner) + " ear " + c.ear);
    const auto held = import::findHeldAid(*office, {model, c.serial, c.owner, c.ear},
                                          [&](std::int64_t a) { return c.taken.count(a) > 0; });
    EXPECT_EQ(held.code, c.found);
    if (c.found) {
      EXPECT_EQ(held.unowned, c.unowned);
    }
  }

  // Taken, an aid held with no owner becomes its client's.
  EXPECT_EQ(import::takeHeldAid(*office, {model, "S2", 1, ""}, {}).code, stock);
  EXPECT_EQ(office->scalar("SELECT CliCode FROM CliAid WHERE CliAidCode = ?", {stock}).asInteger(), 1);

  office->execute("UPDATE HearingAid SET AidDel = 1 WHERE AidCode = ?", {other});
  EXPECT_EQ(import::findHeldModel(*office, "VITA 3", none, false), model);
  EXPECT_EQ(import::findHeldModel(*office, "elite", none, true), other);
  EXPECT_EQ(import::findHeldModel(*office, "Elite", none, false), 0);
}

// Makers share model names: a model is found by its maker and its name,
// and by its name alone only while one maker alone has it; the blanks at
// the ends of a name are no part of it.
TEST(ExistingAidsTest, AModelIsFoundByItsMakerAndName) {
  TempProgramFolder home;
  const std::string path = (home / "Office.mdb").string();
  db::createTemplateDatabase(path);
  auto office = jet::Connection::openFile(path);
  const auto acme = office->insert("Manufacturer", {{"ManName", "Acme"}});
  const auto horwerk = office->insert("Manufacturer", {{"ManName", "Hörwerk Süd"}});
  const auto other = office->insert("Manufacturer", {{"ManName", "Other"}});
  const auto acmePro = office->insert("HearingAid", {{"AidModel", "Pro 3"}, {"ManCode", acme}});
  const auto horwerkPro = office->insert("HearingAid", {{"AidModel", "Pro 3"}, {"ManCode", horwerk}});
  const auto nova = office->insert("HearingAid", {{"AidModel", "Nova"}, {"ManCode", acme}});
  const auto mini = office->insert("HearingAid", {{"AidModel", "Mini"}, {"ManCode", acme}});
  const auto miniNoMaker = office->insert("HearingAid", {{"AidModel", "Mini"}});
  const jet::Value none;
  struct Case {
    const char* model;
    jet::Value maker;
    std::int64_t found;
  };
  const Case cases[] = {
      {"PRO 3", jet::Value(horwerk), horwerkPro},  // never the first of the name
      {"pro 3", jet::Value(acme), acmePro},
      {" Pro 3 ", jet::Value(horwerk), horwerkPro},
      {"Pro 3", jet::Value(other), 0},             // a maker with no such model
      {"Pro 3", jet::Value(-1), 0},                // a maker the run adds
      {"Pro 3", none, 0},                          // two makers have it: neither is chosen
      {"Nova", none, nova},                        // one maker alone has it
      {"Nova\xC2\xA0", none, nova},
      {"Mini", none, miniNoMaker},                 // the one with no maker
      {"Mini", jet::Value(acme), mini},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " maker " + (c.maker.isNull() ? "none" : c.maker.asText()));
    EXPECT_EQ(import::findHeldModel(*office, c.model, c.maker, false), c.found);
  }
}

}  // namespace
}  // namespace orvalis::testing
