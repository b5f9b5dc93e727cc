// Merging another office database into an empty one, beside a plain
// INSERT ... SELECT copy of the same rows made in the same run (the goal:
// at most twice as long). Two sources: the project's own (2 000 clients,
// 4 000 aids, 10 000 tests of one 80-point curve each), and a realistic one
// (3 000 clients filled as an office fills them, with services, payments,
// repairs and an audiogram each, a DSL test for every third, 6 000 aids with
// an ANSI test of three curves and a response curve each: about 2.05
// million curve points). The counters report both times and their ratio,
// and how long the run's end took from its last unit's progress text to
// "completed" (the last commit, the closing log entries and the wait until
// the disk holds the log and the office), with the window's slices of a
// tenth of a second; then how long the same source merged again takes,
// every test of it passed over as one the office holds already, and its
// time over the first merge's (the goal: no longer). The goal of the merge
// itself: within twice the plain copy, at most four times it.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "../../tests/support/RealisticOffice.h"
#include "ClosingTimer.h"
#include "db/OfficeDatabaseFile.h"
#include "import/common/CommitSlices.h"
#include "import/merge/MergeRun.h"
#include "import/merge/MergeState.h"
#include "jet/Connection.h"
#include "jet/Transaction.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"

namespace fs = std::filesystem;
using namespace orvalis;

namespace {

struct QuietBoxes : MessageBoxResponder {
  BoxAnswer respond(const MessageBoxRequest&) override { return BoxAnswer::OK; }
};

// The window as the run sees it: slices as long as the real window lets the
// run go, and the moment of each title line kept.
class TimingWindow : public import::merge::MergeWindowPort {
 public:
  void showImportCounts(const std::array<int, 11>&) override {}
  void setImportTitle(const std::string& text) override { closing.title(text); }
  void showRunning(bool) override {}
  void setBusyPointer(bool) override {}
  void processEvents() override {}
  import::merge::MergeChoices choices() override { return {}; }
  std::int64_t msBetweenInput() const override { return import::kWindowSliceMs; }

  bench::ClosingTimer closing;
};

void run(SQLite::Statement& s) {
  s.exec();
  s.reset();
  s.clearBindings();
}

void fillBenchmarkSource(const std::string& path) {
  db::createTemplateDatabase(path);
  auto source = jet::Connection::openFile(path);
  jet::Transaction t(*source);
  SQLite::Database& raw = source->database();
  SQLite::Statement client(raw, "INSERT INTO Client (CliName, CliLastName, CliNo) VALUES (?, ?, ?)");
  SQLite::Statement model(raw, "INSERT INTO HearingAid (AidModel) VALUES (?)");
  SQLite::Statement aid(raw, "INSERT INTO CliAid (CliCode, AidCode, AidSerialNo) VALUES (?, ?, ?)");
  SQLite::Statement test(raw, "INSERT INTO Test (CliCode, CliAidCode, TstTypeNo, TstDate) VALUES (?, ?, 3, '2009-05-01')");
  SQLite::Statement curve(raw, "INSERT INTO CurveParam (TstCode, CurType) VALUES (?, 82)");
  SQLite::Statement point(raw, "INSERT INTO CurveData (CurCode, CurDatXVal, CurDatYVal) VALUES (?, ?, ?)");
  for (int i = 1; i <= 2000; ++i) {
    client.bind(1, "First" + std::to_string(i));
    client.bind(2, "Last" + std::to_string(i));
    client.bind(3, std::to_string(i));
    run(client);
  }
  for (int m = 1; m <= 40; ++m) {
    model.bind(1, "Model" + std::to_string(m));
    run(model);
  }
  for (int a = 1; a <= 4000; ++a) {
    aid.bind(1, (a - 1) % 2000 + 1);
    aid.bind(2, (a - 1) % 40 + 1);
    aid.bind(3, "S" + std::to_string(a));
    run(aid);
  }
  for (int k = 1; k <= 10000; ++k) {
    const int a = (k - 1) % 4000 + 1;
    test.bind(1, (a - 1) % 2000 + 1);
    test.bind(2, a);
    run(test);
    curve.bind(1, k);
    run(curve);
    for (int p = 1; p <= 80; ++p) {
      point.bind(1, k);
      point.bind(2, p * 100);
      point.bind(3, 60.0 + p % 20);
      run(point);
    }
  }
  t.commit();
}

// The tests of a realistic office on top of its records: an audiogram for
// each client (five speech lines, four curves of eleven thresholds), a DSL
// test for every third (two ears, four curves of thirteen points each), and
// for each aid an ANSI S3.22 test (its parameters, three 80-point curves
// with their headers, distortion at three frequencies) and a response test
// of one 80-point curve.
void addRealisticTests(jet::Connection& db) {
  std::mt19937 random(7);
  auto between = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  jet::Transaction t(db);
  SQLite::Database& raw = db.database();
  SQLite::Statement test(raw, "INSERT INTO Test (CliCode, CliAidCode, TstTypeNo, TstDate, TstTime, PerCode, InsCode, "
                              "TstComment) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
  SQLite::Statement audio(raw, "INSERT INTO AudioTest (TstCode, AudCommentR, AudreliabilityR, AudRPTAvgVal2, AudCommentL, "
                               "AudreliabilityL, AudLPTAvgVal2, AudSrtElist) VALUES (?, ?, 'Good', ?, ?, 'Fair', ?, 'W-22')");
  SQLite::Statement speech(raw, "INSERT INTO AudioParam (AudCode, AudLineNo, AudEar, aidCode, AudSRTHtl, AudSRTML, audUCL, "
                                "audMCL, audDiscr1HTL, audDiscr1Scr) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  SQLite::Statement curve(raw, "INSERT INTO CurveParam (TstCode, CurType, CurRef, CurXTitle, CurYTitle, CurXMeas, "
                               "CurYMeas, CurComment, CurEar) VALUES (?, ?, '0', 'Frequency', 'Amplitude', 'Hz.', 'dB.', ?, ?)");
  SQLite::Statement point(raw, "INSERT INTO CurveData (CurCode, CurDatXVal, CurDatYVal) VALUES (?, ?, ?)");
  SQLite::Statement header(raw, "INSERT INTO HitCurve (CurCode, HcSignalType, HcDistStat, HcCurType, HcSrcAmp, HcPkVal, "
                                "HcFlg1) VALUES (?, 1, 'Off', ?, ?, ?, 1024)");
  SQLite::Statement distortion(raw, "INSERT INTO CrvDistData (CurCode, CDDatXVal, CDDatYVal) VALUES (?, ?, ?)");
  SQLite::Statement hit(raw, "INSERT INTO HitTest (TstCode, HitMaxFrVal, HitMaxDbVal, HitAttack, HitRelease, HitAidType, "
                             "HitfogSrc, HitEqINs, HitbattType, HitbattSize, HitIOFr) VALUES (?, ?, ?, ?, ?, 1, 60, 50, 9, 13, 2000)");
  SQLite::Statement pm1(raw, "INSERT INTO HitPm1 (HitCode, HTestType, HAvf1, HAvf2, HAvf3, HThd1, HRefGain) "
                             "VALUES (?, 4, 1000, 1600, 2500, ?, ?)");
  SQLite::Statement dsl(raw, "INSERT INTO DSLTest (TstCode, dsltsttype, DSLDataEar, DSLCircuitType, DSLComment) "
                             "VALUES (?, 1, ?, 2, 'Fitted at first visit')");
  SQLite::Statement dslCurve(raw, "INSERT INTO DSLTestData (DSLTstCode, DSLDataType, DSLDataInput) VALUES (?, ?, ?)");
  SQLite::Statement dslPoint(raw, "INSERT INTO DSLData (DSLDataCode, DSLXDataVal, DSLYDataVal) VALUES (?, ?, ?)");
  auto key = [&raw] { return raw.getLastInsertRowid(); };
  auto date = [&] {
    char text[11];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", between(1998, 2009), between(1, 12), between(1, 28));
    return std::string(text);
  };
  auto time = [&] {
    char text[9];
    std::snprintf(text, sizeof text, "%02d:%02d:00", between(8, 17), between(0, 59));
    return std::string(text);
  };
  auto addTest = [&](std::int64_t client, std::int64_t aid, int kind) {
    if (client > 0) test.bind(1, client);
    if (aid > 0) test.bind(2, aid);
    test.bind(3, kind);
    test.bind(4, date());
    test.bind(5, time());
    test.bind(6, between(1, 10));
    test.bind(7, between(1, 12));
    if (between(0, 3) == 0) test.bind(8, "Checked after the repair");
    run(test);
    return key();
  };
  auto addCurve = [&](std::int64_t tst, int type, int ear, const std::vector<int>& frequencies, double level) {
    curve.bind(1, tst);
    curve.bind(2, type);
    if (between(0, 4) == 0) curve.bind(3, "measured in the test box");
    curve.bind(4, ear);
    run(curve);
    const std::int64_t code = key();
    for (int f : frequencies) {
      point.bind(1, code);
      point.bind(2, f);
      point.bind(3, level + between(-80, 80) / 4.0);
      run(point);
    }
    return code;
  };
  const std::vector<int> audiogram = {125, 250, 500, 750, 1000, 1500, 2000, 3000, 4000, 6000, 8000};
  std::vector<int> analyzer;
  for (int p = 1; p <= 80; ++p) analyzer.push_back(p * 100);

  const auto clients = db.query("SELECT CliCode FROM Client ORDER BY CliCode");
  for (const auto& row : clients) {
    const std::int64_t client = row.at(0).asInteger();
    const std::int64_t tst = addTest(client, 0, 1);
    audio.bind(1, tst);
    audio.bind(2, between(0, 2) == 0 ? "Tinnitus reported, right ear" : "");
    audio.bind(3, std::to_string(between(20, 70)));
    audio.bind(4, between(0, 3) == 0 ? "Wax removed before the test" : "");
    audio.bind(5, std::to_string(between(20, 70)));
    run(audio);
    const std::int64_t audCode = key();
    for (int line = 1; line <= 5; ++line) {
      speech.bind(1, audCode);
      speech.bind(2, line);
      if (line <= 3) speech.bind(3, line);
      if (line >= 4) speech.bind(4, line == 4 ? 1 : 0);
      for (int v = 5; v <= 10; ++v) speech.bind(v, between(20, 100));
      run(speech);
    }
    for (int type : {30, 35, 33, 38}) addCurve(tst, type, type < 35 ? 2 : 1, audiogram, 45);
    if (client % 3 == 0) {
      const std::int64_t dslTest = addTest(client, 0, 15);
      for (int ear = 1; ear <= 2; ++ear) {
        dsl.bind(1, dslTest);
        dsl.bind(2, ear);
        run(dsl);
        const std::int64_t dslCode = key();
        for (int type = 1; type <= 4; ++type) {
          dslCurve.bind(1, dslCode);
          dslCurve.bind(2, type);
          dslCurve.bind(3, 50 + 10 * type);
          run(dslCurve);
          const std::int64_t dataCode = key();
          for (int f : {250, 500, 750, 1000, 1500, 2000, 3000, 4000, 6000, 8000, 10000, 12000, 16000}) {
            dslPoint.bind(1, dataCode);
            dslPoint.bind(2, f);
            dslPoint.bind(3, 40 + between(0, 200) / 10.0);
            run(dslPoint);
          }
        }
      }
    }
  }
  const auto aids = db.query("SELECT CliAidCode, CliCode FROM CliAid ORDER BY CliAidCode");
  for (const auto& row : aids) {
    const std::int64_t aid = row.at(0).asInteger();
    const std::int64_t owner = row.at(1).asInteger(0);
    const std::int64_t ansi = addTest(owner, aid, 4);
    hit.bind(1, ansi);
    hit.bind(2, 2000 + between(0, 1500));
    hit.bind(3, 110 + between(0, 200) / 10.0);
    hit.bind(4, between(2, 10));
    hit.bind(5, between(20, 200));
    run(hit);
    pm1.bind(1, key());
    pm1.bind(2, between(1, 50) / 10.0);
    pm1.bind(3, 30 + between(0, 20));
    run(pm1);
    for (int type : {80, 81, 82}) {
      const std::int64_t code = addCurve(ansi, type, 0, analyzer, type == 80 ? 115 : 90);
      header.bind(1, code);
      header.bind(2, type);
      header.bind(3, type == 80 ? 90 : 60);
      header.bind(4, 100 + between(0, 300) / 10.0);
      run(header);
      if (type == 82)
        for (int f : {500, 800, 1600}) {
          distortion.bind(1, code);
          distortion.bind(2, f);
          distortion.bind(3, between(0, 50) / 10.0);
          run(distortion);
        }
    }
    const std::int64_t response = addTest(owner, aid, 3);
    const std::int64_t code = addCurve(response, 82, 0, analyzer, 95);
    header.bind(1, code);
    header.bind(2, 82);
    header.bind(3, 60);
    header.bind(4, 98.5);
    run(header);
  }
  t.commit();
}

void fillRealisticSource(const std::string& path) {
  db::createTemplateDatabase(path);
  auto source = jet::Connection::openFile(path);
  testing::RealisticOfficeSize size;
  size.clients = 3000;
  size.aidsPerClient = 2.0;
  size.servicesPerClient = 2.0;
  size.paymentsPerClient = 1.3;
  size.repairsPerClient = 0.1;
  testing::fillRealisticOffice(*source, size);
  addRealisticTests(*source);
}

// The time this process has spent on a processor: on a machine shared with
// other work, a steadier measure than the clock on the wall.
double processorSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Times {
  double wall = 0;
  double processor = 0;
};

// The same rows copied table by table in one transaction, keys and all:
// what the merge is measured against.
Times plainCopyTimes(const std::string& sourcePath, const std::string& target) {
  db::createTemplateDatabase(target);
  auto copy = jet::Connection::openFile(target);
  copy->execute("ATTACH DATABASE ? AS source", {jet::Value(sourcePath)});
  const auto start = std::chrono::steady_clock::now();
  const double processorStart = processorSeconds();
  {
    jet::Transaction t(*copy);
    for (const char* table : {"Manufacturer", "Instrument", "Personel", "Client", "Services", "Payments", "HearingAid",
                              "CliAid", "AidRepair", "Test", "AudioTest", "AudioParam", "CurveParam", "CurveData",
                              "CrvDistData", "CrvInSrcData", "HitCurve", "HitTest", "HitPm1", "HitPm2", "HitPm3",
                              "DSLTest", "DSLTestData", "DSLData"})
      copy->execute(std::string("INSERT INTO main.") + table + " SELECT * FROM source." + table);
    t.commit();
  }
  const Times times{std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                    processorSeconds() - processorStart};
  copy->execute("DETACH DATABASE source");
  return times;
}

void mergeBesidePlainCopy(benchmark::State& state, void (*fill)(const std::string&)) {
  std::string pattern = (fs::temp_directory_path() / "orvalis-bench-XXXXXX").string();
  const fs::path home = ::mkdtemp(pattern.data());
  ::setenv("ORVALIS_HOME", home.c_str(), 1);
  const std::string sourcePath = (home / "Source.mdb").string();
  fill(sourcePath);
  QuietBoxes boxes;
  MessageBoxResponderOverride quiet(&boxes);
  int run = 0;
  Times merged, plain;
  TimingWindow window;
  import::merge::mergeImport().window = &window;
  for (auto _ : state) {
    // Side by side: the copy first, then the merge, each into a new file.
    plain = plainCopyTimes(sourcePath, (home / ("PlainCopy" + std::to_string(run) + ".mdb")).string());
    const std::string office = (home / ("Office" + std::to_string(run++) + ".mdb")).string();
    db::createTemplateDatabase(office);
    shellState().currentDatabasePath = office;
    const auto start = std::chrono::steady_clock::now();
    const double processorStart = processorSeconds();
    import::merge::ImpOrvalis_DB(sourcePath);
    merged = {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
              processorSeconds() - processorStart};
    state.SetIterationTime(merged.wall);
  }
  const auto& counters = import::merge::mergeImport().counters;
  state.counters["clients"] = counters[import::merge::kClients];
  state.counters["tests"] = counters[import::merge::kAidTests] + counters[import::merge::kAudioTests] +
                            counters[import::merge::kDslTests];
  state.counters["errors"] = counters[import::merge::kErrors];
  state.counters["closing ms"] = window.closing.closingMs();
  // The same source merged again, as after a run that was stopped: every
  // client and aid is found and every test passed over (the goal: no
  // longer than the first merge).
  const auto againStart = std::chrono::steady_clock::now();
  import::merge::ImpOrvalis_DB(sourcePath);
  state.counters["again s"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - againStart).count();
  state.counters["tests again"] = counters[import::merge::kAidTests] + counters[import::merge::kAudioTests] +
                                  counters[import::merge::kDslTests];
  state.counters["plain copy s"] = plain.wall;
  state.counters["merge s"] = merged.wall;
  state.counters["merge/plain"] = plain.wall > 0 ? merged.wall / plain.wall : 0;
  state.counters["merge/plain cpu"] = plain.processor > 0 ? merged.processor / plain.processor : 0;
  // The goal: no more than 1.
  state.counters["again/merge"] = merged.wall > 0 ? state.counters["again s"] / merged.wall : 0;
  import::merge::mergeImport().window = nullptr;
  fs::remove_all(home);
}

void BM_MergeBenchmarkSource(benchmark::State& state) { mergeBesidePlainCopy(state, fillBenchmarkSource); }
BENCHMARK(BM_MergeBenchmarkSource)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

void BM_MergeRealisticSource(benchmark::State& state) { mergeBesidePlainCopy(state, fillRealisticSource); }
BENCHMARK(BM_MergeRealisticSource)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

}  // namespace
