// An office of 100,000 clients for the office benchmarks: 200 models, and
// every tenth client with an aid and a charge, in a program folder of its own
// that goes when the process ends.
#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "db/OfficeDatabaseFile.h"
#include "jet/ConnectionRegistry.h"
#include "jet/Transaction.h"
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

  LargeOffice() {
    std::string pattern = (fs::temp_directory_path() / "orvalis-bench-office-XXXXXX").string();
    folder = ::mkdtemp(pattern.data());
    ::setenv("ORVALIS_HOME", folder.c_str(), 1);
    std::string error;
    db::layOutOfficeDatabase(folder, error);
    shellState().currentDatabasePath = (folder / db::kDefaultDatabaseName).string();
    db = jet::ConnectionRegistry::shared(shellState().currentDatabasePath);
    jet::Transaction t(*db);
    SQLite::Database& raw = db->database();
    // 200 models; every tenth client has an aid and a charge.
    for (int m = 1; m <= 200; ++m) raw.exec("INSERT INTO HearingAid (AidModel) VALUES ('M" + std::to_string(m) + "')");
    SQLite::Statement client(raw, "INSERT INTO Client (CliName, CliLastName, CliNo) VALUES (?, ?, ?)");
    SQLite::Statement aid(raw, "INSERT INTO CliAid (CliCode, AidCode, AidSerialNo, AidEar) VALUES (?, ?, ?, 'L')");
    SQLite::Statement charge(raw, "INSERT INTO Services (CliCode, SerCharge) VALUES (?, 1000000)");
    for (int i = 1; i <= 100000; ++i) {
      client.bind(1, "Name" + std::to_string(i));
      client.bind(2, "Last" + std::to_string((i * 7919) % 100003));
      client.bind(3, std::to_string(i));
      client.exec();
      client.reset();
      if (i % 10 == 0) {
        aid.bind(1, i);
        aid.bind(2, (i / 10) % 200 + 1);
        aid.bind(3, "S" + std::to_string(i));
        aid.exec();
        aid.reset();
        charge.bind(1, i);
        charge.exec();
        charge.reset();
      }
    }
    t.commit();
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

}  // namespace orvalis::bench
