// A fresh program folder with the template and the default office database,
// the shell's paths pointing into it, and the database messages collected.
#pragma once

#include <gtest/gtest.h>

#include "shell/MessageBox.h"
#include "support/TableNames.h"

#include <map>
#include <string>
#include <vector>

#include "db/DatabaseState.h"
#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"
#include "jet/ConnectionRegistry.h"
#include "shell/ProgramFolder.h"
#include "shell/ShellState.h"
#include "support/OfficeFolderSetUp.h"
#include "support/TempProgramFolder.h"

namespace orvalis::testing {

class OfficeDbFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(layOutOfficeFolder(folder, error)) << error;
  }

  std::shared_ptr<jet::Connection> current() { return db::currentDatabase(); }

  std::string messageTexts() const {
    std::string all;
    for (const auto& m : messages) all += m.text + "\n";
    return all;
  }

  // Collects the boxes the database procedures show, as database messages.
  struct CollectedBoxes : MessageBoxResponder {
    std::vector<db::DatabaseMessage> list;
    MessageBoxResponderOverride override_{this};
    BoxAnswer respond(const MessageBoxRequest& r) override {
      db::DatabaseMessage::Icon icon = db::DatabaseMessage::Icon::None;
      if (r.style.icon == BoxIcon::Information) icon = db::DatabaseMessage::Icon::Information;
      if (r.style.icon == BoxIcon::Exclamation) icon = db::DatabaseMessage::Icon::Exclamation;
      if (r.style.icon == BoxIcon::Critical) icon = db::DatabaseMessage::Icon::Critical;
      list.push_back({r.text, r.title, icon});
      return defaultAnswer(r.style);
    }
  };

  TempProgramFolder folder;
  CollectedBoxes boxes;
  std::vector<db::DatabaseMessage>& messages = boxes.list;
};

// The schema and every row count of a file, to show that something changed nothing.
inline std::string schemaAndCounts(jet::Connection& c) {
  std::string out;
  for (const auto& row : c.query("SELECT type, name, sql FROM sqlite_master ORDER BY type, name"))
    out += row.at(0).asText() + " " + row.at(1).asText() + " " + row.at(2).asText() + "\n";
  for (const auto& table : orvalis::testing::tableNames(c)) {
    out += table + ":\n";
    for (const auto& row : c.query("SELECT * FROM " + jet::quoteName(table) + " ORDER BY rowid")) {
      for (std::size_t i = 0; i < row.size(); ++i) out += row.at(i).asText() + "|";
      out += "\n";
    }
  }
  return out;
}

}  // namespace orvalis::testing
