// Sources whose records crowd a few days, against the same work on spread
// days (the goal: each within a small multiple of it):
//   - a merge of 12,000 clients whose audiograms share one day and time;
//   - a merge of an older office (no tables the upgrade adds later) whose
//     12,000 audiograms, four a client, fall on 28 days with no time;
//   - a NOAH XML import of 12,000 audiograms of one date (1,000 clients of
//     twelve each).
// For each merge: the first run, then the same merge killed (SIGKILL, in a
// child process) half-way and run again: the step before the run (its
// questions worked out) and the run. Each audiogram holds an audiometric
// row with five speech lines and four curves of eleven thresholds; about a
// third of them hold the same levels as another. The counters give the
// seconds of each and the crowded figures over the spread ones.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "../../tests/support/XmlExportOfWholeClients.h"
#include "ScratchHome.h"
#include "db/OfficeDatabaseFile.h"
#include "import/common/CommitSlices.h"
#include "import/merge/ExistingRecords.h"
#include "import/merge/MergeRun.h"
#include "import/merge/MergeState.h"
#include "jet/Connection.h"
#include "jet/Transaction.h"
#include "mapping/ResetTemplates.h"
#include "noah/NoahXmlState.h"
#include "noah/XmlClientList.h"
#include "noah/XmlImportRun.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"

namespace fs = std::filesystem;
using namespace orvalis;

namespace {

// Yes to every question: each found client takes its records.
struct YesBoxes : MessageBoxResponder {
  BoxAnswer respond(const MessageBoxRequest& request) override {
    return boxButtonCount(request.style.buttons) > 1 ? BoxAnswer::Yes : BoxAnswer::OK;
  }
};

class QuietWindow : public import::merge::MergeWindowPort {
 public:
  void showImportCounts(const std::array<int, 11>&) override {}
  void setImportTitle(const std::string&) override {}
  void showRunning(bool) override {}
  void setBusyPointer(bool) override {}
  void processEvents() override {}
  import::merge::MergeChoices choices() override { return {}; }
  std::int64_t msBetweenInput() const override { return import::kWindowSliceMs; }
};

void run(SQLite::Statement& s) {
  s.exec();
  s.reset();
  s.clearBindings();
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// `clients` clients with `each` audiograms: on the day and time `when`
// gives the n-th (a null time for none).
void fillAudiograms(const std::string& path, int clients, int each,
                    const std::function<std::pair<std::string, std::string>(int)>& when, bool olderLayout) {
  db::createTemplateDatabase(path);
  auto source = jet::Connection::openFile(path);
  if (olderLayout) {
    // From before the compared forms, the links and the tables the upgrade
    // adds.
    for (const char* trigger : {"ClientCompared_Added", "ClientCompared_Changed", "ClientCompared_Removed"})
      source->execute(std::string("DROP TRIGGER IF EXISTS ") + trigger);
    for (const char* table : {"Services", "Payments", "ServiceTypes", "AudioImpedance", "DSLSaveSelections",
                              "PolarTest", "PolarTestCurves", "PolarTestCurveData", "PolarTestDifferenceData",
                              "ClientLinks", "CopiedRecords", "ImportInProgress", "ClientCompared"})
      source->execute(std::string("DROP TABLE IF EXISTS ") + table);
  }
  jet::Transaction t(*source);
  SQLite::Database& raw = source->database();
  SQLite::Statement client(raw, "INSERT INTO Client (CliName, CliLastName, CliNo) VALUES (?, ?, ?)");
  SQLite::Statement test(raw, "INSERT INTO Test (CliCode, TstTypeNo, TstDate, TstTime) VALUES (?, 1, ?, ?)");
  SQLite::Statement audio(raw, "INSERT INTO AudioTest (TstCode, AudCommentR, AudreliabilityR) VALUES (?, ?, 'Good')");
  SQLite::Statement speech(raw, "INSERT INTO AudioParam (AudCode, AudLineNo, AudSRTHtl, audDiscr1Scr) VALUES (?, ?, ?, ?)");
  SQLite::Statement curve(raw, "INSERT INTO CurveParam (TstCode, CurType, CurEar) VALUES (?, ?, ?)");
  SQLite::Statement point(raw, "INSERT INTO CurveData (CurCode, CurDatXVal, CurDatYVal) VALUES (?, ?, ?)");
  int n = 0;
  for (int c = 1; c <= clients; ++c) {
    client.bind(1, "First" + std::to_string(c));
    client.bind(2, "Last" + std::to_string(c % 997));
    client.bind(3, std::to_string(c));
    run(client);
    const std::int64_t code = raw.getLastInsertRowid();
    for (int a = 0; a < each; ++a, ++n) {
      const auto [date, time] = when(n);
      test.bind(1, code);
      test.bind(2, date);
      if (!time.empty()) test.bind(3, time);
      run(test);
      const std::int64_t tst = raw.getLastInsertRowid();
      // A third of them hold the levels of another.
      const int levels = n % 3 == 2 ? n - 1 : n;
      audio.bind(1, tst);
      audio.bind(2, levels % 5 == 0 ? "Tinnitus reported" : "");
      run(audio);
      const std::int64_t aud = raw.getLastInsertRowid();
      for (int line = 1; line <= 5; ++line) {
        speech.bind(1, aud);
        speech.bind(2, line);
        speech.bind(3, 20 + (levels + line) % 50);
        speech.bind(4, 60 + (levels * line) % 40);
        run(speech);
      }
      for (int type : {30, 35, 33, 38}) {
        curve.bind(1, tst);
        curve.bind(2, type);
        curve.bind(3, type < 35 ? 2 : 1);
        run(curve);
        const std::int64_t cur = raw.getLastInsertRowid();
        int f = 0;
        for (int hz : {125, 250, 500, 750, 1000, 1500, 2000, 3000, 4000, 6000, 8000}) {
          point.bind(1, cur);
          point.bind(2, hz);
          point.bind(3, 10 + (levels * 7 + type + ++f * 3) % 90);
          run(point);
        }
      }
    }
  }
  t.commit();
}

std::string dayOf(int n) {
  char text[11];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", 1995 + n / 336 % 30, 1 + n / 28 % 12, 1 + n % 28);
  return text;
}
std::string timeOf(int n) {
  char text[9];
  std::snprintf(text, sizeof text, "%02d:%02d:00", 8 + n % 10, n % 60);
  return text;
}

using bench::ScratchHome;

struct MergeTimes {
  double first = 0;     // the whole merge into a new office
  double question = 0;  // after a kill half-way: the step before the run
  double again = 0;     // and the run
  int added = 0;        // tests the run again added
};

MergeTimes mergeTimes(const fs::path& home, const std::string& source, const std::string& name) {
  YesBoxes yes;
  MessageBoxResponderOverride answered(&yes);
  QuietWindow window;
  auto& state = import::merge::mergeImport();
  state.window = &window;
  MergeTimes times;
  const std::string whole = (home / (name + "Whole.mdb")).string();
  db::createTemplateDatabase(whole);
  shellState().currentDatabasePath = whole;
  auto start = std::chrono::steady_clock::now();
  import::merge::ImpOrvalis_DB(source);
  times.first = secondsSince(start);

  // Killed half-way through the same merge, and run again.
  const std::string killed = (home / (name + "Killed.mdb")).string();
  db::createTemplateDatabase(killed);
  shellState().currentDatabasePath = killed;
  const pid_t child = ::fork();
  if (child == 0) {
    import::merge::ImpOrvalis_DB(source);
    ::_exit(0);
  }
  ::usleep(static_cast<useconds_t>(times.first * 1e6 / 2));
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  start = std::chrono::steady_clock::now();
  import::merge::confirmAdditionsToExisting(source, window.choices());
  times.question = secondsSince(start);
  start = std::chrono::steady_clock::now();
  import::merge::ImpOrvalis_DB(source);
  times.again = secondsSince(start);
  times.added = state.counters[import::merge::kAudioTests];
  state.window = nullptr;
  return times;
}

void report(benchmark::State& state, const MergeTimes& crowded, const MergeTimes& spread) {
  state.counters["crowded first s"] = crowded.first;
  state.counters["spread first s"] = spread.first;
  state.counters["first crowded/spread"] = crowded.first / spread.first;
  state.counters["crowded killed: question s"] = crowded.question;
  state.counters["crowded killed: again s"] = crowded.again;
  state.counters["spread killed: question s"] = spread.question;
  state.counters["spread killed: again s"] = spread.again;
  state.counters["killed crowded/spread"] = (crowded.question + crowded.again) / (spread.question + spread.again);
  state.counters["again/first crowded"] = crowded.again / crowded.first;
}

// 12,000 clients, an audiogram each: all on one day and time, or each on
// its own.
void BM_MergeOfOneDayAndTime(benchmark::State& state) {
  for (auto _ : state) {
    ScratchHome home;
    const std::string crowded = (home.path / "OneDay.mdb").string(), spread = (home.path / "Spread.mdb").string();
    fillAudiograms(crowded, 12000, 1, [](int) { return std::pair<std::string, std::string>("2009-05-01", "10:00:00"); }, false);
    fillAudiograms(spread, 12000, 1, [](int n) { return std::pair(dayOf(n), timeOf(n)); }, false);
    const MergeTimes c = mergeTimes(home.path, crowded, "OneDay"), s = mergeTimes(home.path, spread, "Spread");
    report(state, c, s);
  }
}
BENCHMARK(BM_MergeOfOneDayAndTime)->Unit(benchmark::kSecond)->Iterations(1);

// An older office: 3,000 clients, four audiograms each, on 28 days with no
// time; or each on its own day and time.
void BM_MergeOfAnOlderOfficeOf28Days(benchmark::State& state) {
  for (auto _ : state) {
    ScratchHome home;
    const std::string crowded = (home.path / "Older.mdb").string(), spread = (home.path / "Spread.mdb").string();
    fillAudiograms(crowded, 3000, 4, [](int n) { return std::pair(dayOf(n % 28), std::string()); }, true);
    fillAudiograms(spread, 3000, 4, [](int n) { return std::pair(dayOf(n), timeOf(n)); }, true);
    const MergeTimes c = mergeTimes(home.path, crowded, "Older"), s = mergeTimes(home.path, spread, "Spread");
    report(state, c, s);
  }
}
BENCHMARK(BM_MergeOfAnOlderOfficeOf28Days)->Unit(benchmark::kSecond)->Iterations(1);

// 1,000 NOAH clients of twelve audiograms each: all of one date, or each
// of its own day; imported, then imported again.
void BM_XmlImportOfOneDate(benchmark::State& state) {
  YesBoxes yes;
  MessageBoxResponderOverride answered(&yes);
  noahmodule::createInitConditions();
  for (auto _ : state) {
    ScratchHome home;
    double seconds[2][2] = {};
    for (const bool oneDate : {true, false}) {
      const fs::path file = home.path / (oneDate ? "one-date.xml" : "spread.xml");
      fs::create_directories(home.path);
      std::ofstream(file, std::ios::binary) << testing::xmlExportOfAudiograms(1000, 12, oneDate);
      const std::string office = (home.path / (oneDate ? "OneDate.mdb" : "Spread.mdb")).string();
      db::createTemplateDatabase(office);
      shellState().currentDatabasePath = office;
      for (int pass = 0; pass < 2; ++pass) {
        noahxml::ClientCheckList list;
        noahxml::listXmlFile(list, file.string());
        const auto start = std::chrono::steady_clock::now();
        noahxml::ImportXMLFile(noahxml::noahXmlState().xmlImportPath,
                               [&list](std::int32_t n) { return noahxml::isClientChecked(list, n); });
        seconds[oneDate ? 0 : 1][pass] = secondsSince(start);
      }
    }
    state.counters["one date s"] = seconds[0][0];
    state.counters["spread s"] = seconds[1][0];
    state.counters["one date/spread"] = seconds[0][0] / seconds[1][0];
    state.counters["one date again s"] = seconds[0][1];
    state.counters["spread again s"] = seconds[1][1];
  }
}
BENCHMARK(BM_XmlImportOfOneDate)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
