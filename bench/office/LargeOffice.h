// An office of 100,000 clients for the office benchmarks, filled as a real
// one is (every column a person fills, with its gaps and repeats; about
// 99,000 aids, 91,000 services, 7,000 repairs), in a program folder of its
// own that goes when the process ends; and one of 1,000 clients filled
// alike, for the goals set against a small office.
#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "db/ComparedForms.h"
#include "db/OfficeDatabaseFile.h"
#include "db/records/RecordSource.h"
#include "jet/ConnectionRegistry.h"
#include "jet/Transaction.h"
#include "../../tests/support/RealisticOffice.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"

namespace orvalis::bench {

namespace fs = std::filesystem;

// Answers the boxes nobody would see here.
struct Silent : MessageBoxResponder {
  BoxAnswer respond(const MessageBoxRequest& request) override { return defaultAnswer(request.style); }
};

struct LargeOffice {
  fs::path folder;
  std::shared_ptr<jet::Connection> db;
  Silent silent;
  MessageBoxResponderOverride quiet{&silent};

  explicit LargeOffice(int clients = 100000) {
    std::string pattern = (fs::temp_directory_path() / "orvalis-bench-office-XXXXXX").string();
    folder = ::mkdtemp(pattern.data());
    ::setenv("ORVALIS_HOME", folder.c_str(), 1);
    std::string error;
    db::layOutOfficeDatabase(folder, error);
    shellState().currentDatabasePath = (folder / db::kDefaultDatabaseName).string();
    db = jet::ConnectionRegistry::shared(shellState().currentDatabasePath);
    testing::RealisticOfficeSize size;
    size.clients = clients;
    testing::fillRealisticOffice(*db, size);
    // As the program's saves keep them in an office in use.
    db::fillWaitingComparedForms(*db);
  }
  ~LargeOffice() {
    db.reset();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
};

inline LargeOffice& office() {
  static LargeOffice instance;
  return instance;
}

// Made when first used, after which it is the current office: the
// benchmarks that use it run after those of the large one.
inline LargeOffice& smallOffice() {
  static LargeOffice instance(1000);
  return instance;
}

// Makes the row at `position` of the source's order current (clamped to its
// rows), as a person reaches a row far from the first: its key read at that
// place of the order, then the row found by its key, as a pick in the
// records list finds it. Untimed set-up of the benchmarks that move from
// the middle of a large table.
inline void moveToRow(db::RecordSource& source, int position) {
  const auto& d = source.definition();
  const int last = source.countLive() - 1;
  if (last < 0) return;
  const int at = position < 0 ? 0 : (position > last ? last : position);
  const jet::Value key = source.connection().scalar("SELECT " + d.table + "." + d.keyColumn + " FROM " + d.from +
                                                        " WHERE " + d.table + "." + d.deleteFlag + " = 0 " +
                                                        source.orderBy() + " LIMIT 1 OFFSET ?",
                                                    {jet::Value(at)});
  if (!key.isNull()) source.findKey(key.asInteger());
}

}  // namespace orvalis::bench
