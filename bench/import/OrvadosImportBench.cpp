// Importing older-program folders, each client and each aid still stored
// whole. The benchmark folder (5 000 clients, 8 000 aids and 20 000 curve
// tests of 64 points each) should take under three seconds on a quiet
// machine. A realistic folder (3 000 clients with their notes and
// audiograms, 6 000 aids, 12 000 tests of every kind and 2.2 million curve
// points) should take at most three times as long as a plain copy of the
// rows it gives, made in the same run; the counters report both and their
// ratio, and how long the run's end took from its last unit's progress text
// to "completed" (the last commit, the closing log entries and the wait until
// the disk holds the log and the office), with the window's slices of a
// tenth of a second. The same folder of 300 or 900 clients, in slices of a
// tenth of a second or a commit per unit: the most disk the
// office's folder takes while the run goes on (the office and its
// write-ahead log) beside what the office grew by; goal: a small multiple
// of it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "DbfWriter.h"
#include "OldTableLayouts.h"
#include "ClosingTimer.h"
#include "import/common/CommitSlices.h"
#include "db/OfficeDatabaseFile.h"
#include "import/older/ImportRun.h"
#include "import/older/OrvadosImportState.h"
#include "jet/Connection.h"
#include "jet/Transaction.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"

namespace fs = std::filesystem;
using namespace orvalis;
using testing::DbfField;
using testing::DbfWriter;

namespace {

// Answers the closing box without showing it.
struct QuietBoxes : MessageBoxResponder {
  BoxAnswer respond(const MessageBoxRequest&) override { return BoxAnswer::OK; }
};

// The window as the run sees it: slices as long as the real window lets the
// run go, and the moment of each title line kept.
class TimingWindow : public import::ImportWindowPort {
 public:
  void showImportCounts(const std::array<int, 8>&) override {}
  void setImportTitle(const std::string& text) override { closing.title(text); }
  void showRunning(bool) override {}
  void setBusyPointer(bool) override {}
  void processEvents() override {}
  int chosenPolicyOption() override { return -1; }  // as without a window: every client added
  std::int64_t msBetweenInput() const override { return import::kWindowSliceMs; }

  bench::ClosingTimer closing;
};

fs::path makeOldFolder(const fs::path& home) {
  const fs::path old = home / "ORVADOS";
  fs::create_directories(old);
  DbfWriter clients({{"CCode", 'C', 12}, {"name", 'C', 40}, {"Addr1", 'C', 40}, {"Addr2", 'C', 40}, {"phone", 'C', 20}});
  for (int i = 0; i < 5000; ++i)
    clients.row({"C" + std::to_string(i), "Last" + std::to_string(i) + ", First", "12 MAIN ST",
                 "BOSTON, MA 02134", "555-0100"});
  clients.write(old / "Client.dbf");
  DbfWriter({{"CCode", 'C', 12}, {"AudCODE", 'C', 10}}).write(old / "Aud.dbf");
  DbfWriter aids({{"model", 'C', 20}, {"Serial", 'C', 20}, {"CCode", 'C', 12}, {"ACode", 'C', 10}});
  for (int i = 0; i < 8000; ++i)
    aids.row({"Model" + std::to_string(i % 50), "S" + std::to_string(i), "C" + std::to_string(i % 5000),
              "A" + std::to_string(i)});
  aids.write(old / "Instrs.dbf");
  DbfWriter tests({{"ACode", 'C', 10}, {"CrvCode", 'C', 10}, {"TestType", 'C', 2}, {"date", 'D', 8}});
  std::vector<DbfField> curveFields = {{"CrvCode", 'C', 10}, {"crvType", 'C', 2}, {"CType", 'N', 4}, {"Flags1", 'C', 8}};
  for (int i = 0; i < 9; ++i) curveFields.push_back({"H" + std::to_string(i), 'N', 4});
  for (int i = 0; i < 64; ++i) curveFields.push_back({"P" + std::to_string(i), 'N', 8, 2});
  DbfWriter curves(curveFields);
  for (int i = 0; i < 20000; ++i) {
    const std::string code = "T" + std::to_string(i);
    tests.row({"A" + std::to_string(i % 8000), code, "10", "20010506"});
    std::vector<std::string> values = {code, "RS", "1", "0", "", "", "", "", "", "", "", "", ""};
    for (int p = 0; p < 64; ++p) values.push_back(std::to_string(60 + p % 30) + ".5");
    curves.row(values);
  }
  tests.write(old / "Test.dbf");
  curves.write(old / "Curvs.dbf");
  return old;
}

void BM_ImportLargeOldFolder(benchmark::State& state) {
  std::string pattern = (fs::temp_directory_path() / "orvalis-bench-XXXXXX").string();
  const fs::path home = ::mkdtemp(pattern.data());
  ::setenv("ORVALIS_HOME", home.c_str(), 1);
  const fs::path old = makeOldFolder(home);
  QuietBoxes boxes;
  MessageBoxResponderOverride quiet(&boxes);
  int run = 0;
  for (auto _ : state) {
    const std::string office = (home / ("Office" + std::to_string(run++) + ".mdb")).string();
    db::createTemplateDatabase(office);
    shellState().currentDatabasePath = office;
    import::ImportOrvadosDatabase(old.string() + "/");
  }
  state.counters["aid tests"] = import::orvadosImport().impAidTestCount;
  fs::remove_all(home);
}
BENCHMARK(BM_ImportLargeOldFolder)->Unit(benchmark::kSecond)->Iterations(1);

// A folder as an office fills it over the years: social-security and plain
// client codes, accented names (code page 437) and names met twice,
// addresses in four lines, empty fields, notes in the memo file, an
// audiogram per client with its speech results and curves, two aids per
// client of sixty models, and every kind of coupler test the older program
// kept (multi-curve, probe, target, ANSI 87 and IEC, 80-point curves).
struct RealisticCounts {
  long long points = 0;
};

std::string pad2(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

std::vector<std::string> curveRow(const std::string& code, const char* kind, int seed) {
  std::vector<std::string> values = {code, kind, "2", "0400", "-32768", "12", "90", "110", "0", "3", "1", "", ""};
  for (int p = 0; p < 80; ++p) values.push_back(std::to_string(45 + (p * 7 + seed) % 60) + "." + std::to_string(p % 10));
  return values;
}

fs::path makeRealisticFolder(const fs::path& home, RealisticCounts& counts, int clientCount = 3000) {
  const fs::path old = home / ("ORVADOS-REAL-" + std::to_string(clientCount));
  fs::create_directories(old);
  static const char* firsts[] = {"Jos\x82", "Ren\x82" "e", "Anna", "Bj\x94rn", "Mar\xA1" "a", "John", "Fran\x87" "oise", "Li",
                                 "Mohammed", "Ingrid", "Pat", "Zo\x89", "Karl", "Noor", "Eva", "M\x81nir"};
  static const char* lasts[] = {"M\x81ller", "Garc\xA1" "a", "O'Hara", "Smith", "Nguyen", "Dubois", "Schr\x94" "der",
                                "Kowalski", "Hern\xA0ndez", "Brown", "Jensen", "Rossi", "Lef\x82vre", "Tanaka"};
  static const char* cities[] = {"BOSTON, MA 02134", "SAN JOSE, CA 95112", "AUSTIN, TX 78701", "MONTREAL QC H2X 1Y4",
                                 "PORTLAND, OR 97201", ""};
  DbfWriter clients({{"CCode", 'C', 12}, {"name", 'C', 40},  {"Addr1", 'C', 40}, {"Addr2", 'C', 40},
                     {"Addr3", 'C', 40}, {"Addr4", 'C', 40}, {"phone", 'C', 20}, {"note1", 'M', 10},
                     {"Note2", 'C', 40}, {"Note3", 'C', 40}, {"Note4", 'C', 40}});
  std::vector<DbfField> audFields = {{"CCode", 'C', 12},    {"AudCODE", 'C', 10},  {"date", 'D', 8},
                                     {"Rereliab", 'C', 10}, {"Lereliab", 'C', 10}, {"ReptAvg2", 'N', 6, 1},
                                     {"ReptAvg3", 'N', 6, 1}, {"LeptAvg2", 'N', 6, 1}, {"LeptAvg3", 'N', 6, 1},
                                     {"Comment1", 'M', 10}, {"Comment2", 'C', 40}, {"Comment3", 'C', 40},
                                     {"SpTest1", 'C', 10},  {"esrtlist", 'C', 10}, {"esrtmethod", 'C', 10}};
  for (const char* ear : {"LE", "RE", "BE"})
    for (const char* field : {"srtHtl", "srtMask", "UCL", "MCL", "D1Htl", "d1Mask", "d1Scr"})
      audFields.push_back({std::string(ear) + field, 'N', 4});
  DbfWriter audiograms(audFields);
  std::vector<DbfField> audCurveFields = {{"AudCode", 'C', 10}, {"crvType", 'N', 4}};
  for (int i = 0; i < 14; ++i) audCurveFields.push_back({"L" + std::to_string(i), 'N', 10, 2});
  DbfWriter audCurves(audCurveFields);
  for (int c = 0; c < clientCount; ++c) {
    // Every 10th client has a social-security code; every 50th shares the
    // name of the one before it; a few have one word for a name.
    const std::string code = c % 10 == 0 ? std::to_string(100 + c % 900) + "-" + pad2(c % 100) + "-" + std::to_string(1000 + c)
                                         : "C" + std::to_string(10000 + c);
    const int who = c % 50 == 49 ? c - 1 : c;
    std::string name = std::string(lasts[who % 14]) + ", " + firsts[(who / 14) % 16];
    if (c % 7 == 3) name = std::string(firsts[who % 16]) + " " + lasts[(who / 16) % 14];
    if (c % 97 == 5) name = firsts[who % 16];
    const std::string note = c % 2 ? "Hearing aid user since 19" + std::to_string(70 + c % 25) + ". Prefers morning visits." : "";
    clients.row({code, name, std::to_string(c % 900 + 1) + " MAIN ST", c % 5 ? "" : "APT " + std::to_string(c % 40),
                 cities[c % 6], "", c % 4 ? "555-" + std::to_string(1000 + c % 9000) : "", note,
                 c % 3 ? "" : "Insurance: Blue Cross", "", ""});
    const std::string aud = "U" + std::to_string(c);
    std::vector<std::string> audRow = {code, aud, "19" + std::to_string(85 + c % 14) + pad2(1 + c % 12) + pad2(1 + c % 28),
                                       c % 3 ? "Good" : "Fair", "Good", "35.5", "40", "30", "38.5",
                                       c % 4 ? "" : "Tinnitus left ear, reports fullness.", "", "",
                                       "Stenger", "W-22", "Live"};
    for (int k = 0; k < 21; ++k) audRow.push_back(k % 7 == 6 ? std::to_string(80 + c % 20) : std::to_string(20 + (c + k) % 50));
    audiograms.row(audRow);
    for (int k = 1; k <= 4; ++k) {
      std::vector<std::string> levels = {aud, std::to_string(k)};
      for (int f = 0; f < 14; ++f) levels.push_back(f > 10 ? "-32768" : std::to_string(10 + (c + f * 5 + k) % 70));
      audCurves.row(levels);
      counts.points += 11;
    }
  }
  clients.write(old / "CLIENT.DBF");
  audiograms.write(old / "AUD.DBF");
  audCurves.write(old / "AUDCRVS.DBF");

  DbfWriter aids({{"model", 'C', 20},  {"Serial", 'C', 20},   {"Type", 'C', 10},     {"ear", 'C', 1},
                  {"Battery", 'C', 6}, {"Comment1", 'C', 30}, {"Comment2", 'C', 30}, {"CCode", 'C', 12},
                  {"ACode", 'C', 10},  {"Unused", 'C', 4}});
  DbfWriter tests({{"ACode", 'C', 10}, {"CrvCode", 'C', 10}, {"TestType", 'C', 2}, {"date", 'D', 8}});
  DbfWriter curves(testing::curveFields()), iecCurves(testing::curveFields()), ansiCurves(testing::curveFields());
  DbfWriter iec(testing::iecTestFields());
  DbfWriter ansi(testing::ansiTestFields());
  static const char* types[] = {"BTE", "ITE", "ITC", "CIC", "RIC"};
  static const char* kinds[] = {"10", "10", "10", "10", "03", "10", "05", "06", "07", "03", "10", "10", "06", "07", "03", "10"};
  int testNo = 0;
  for (int a = 0; a < 2 * clientCount; ++a) {
    const int owner = a % clientCount;
    const std::string ownerCode = owner % 10 == 0 ? "" : "C" + std::to_string(10000 + owner);
    const std::string aidCode = "A" + std::to_string(a);
    aids.row({"Model " + std::to_string(a % 60), a % 200 == 7 ? "" : "SN" + std::to_string(700000 + a * 13), types[a % 5],
              a % 2 ? "L" : "R", a % 3 ? "13" : "312", a % 6 ? "" : "Warranty to 1999", "", ownerCode, aidCode, ""});
    for (int t = 0; t < 2; ++t, ++testNo) {
      const std::string code = "T" + std::to_string(testNo);
      const std::string kind = kinds[testNo % 16];
      tests.row({aidCode, code, kind, "19" + std::to_string(90 + testNo % 9) + pad2(1 + testNo % 12) + pad2(1 + testNo % 28)});
      if (kind == "10" || kind == "03" || kind == "05") {
        const int n = kind == "05" ? 1 : kind == "03" ? 2 : 2 + testNo % 2;
        for (int k = 0; k < n; ++k) curves.row(curveRow(code, k ? "RS" : "SS", testNo + k));
        counts.points += 80 * n;
      } else if (kind == "07") {
        std::vector<std::string> row = {code, "1", "12.5", "60", "2", "13", "20", "6050", "2000", "1600", "800", "30"};
        for (int i = 0; i < 9; ++i) row.push_back(std::to_string(70 + 5 * i));
        row.push_back("31");
        row.push_back("2");
        iec.row(row);
        for (int k = 0; k < 2; ++k) iecCurves.row(curveRow(code, k ? "RS" : "SS", testNo + k));
        counts.points += 160 + 9;
      } else {
        std::vector<std::string> row = {code, "2", "5", "50", "1", "13", "", "6000", "", "1000", "1600", "2500",
                                        "500", "800", "1600", "1.5", "2", "3", "20", "110", "40", ""};
        for (int i = 0; i < 9; ++i) row.push_back(std::to_string(72 + 5 * i));
        for (const char* v : {"35", "20", "200", "5000"}) row.push_back(v);
        ansi.row(row);
        for (int k = 0; k < 2; ++k) ansiCurves.row(curveRow(code, k ? "RS" : "SS", testNo + k));
        counts.points += 160 + 9;
      }
    }
  }
  aids.write(old / "INSTRS.DBF");
  tests.write(old / "TEST.DBF");
  curves.write(old / "CURVS.DBF");
  iec.write(old / "IEC.DBF");
  iecCurves.write(old / "IECCRV.DBF");
  ansi.write(old / "ANSI.DBF");
  ansiCurves.write(old / "ANSICRV.DBF");
  return old;
}

// The rows an import gave, copied table by table into a new office file in
// one transaction, keys and all: what the import is measured against.
double plainCopySeconds(const std::string& imported, const std::string& target) {
  db::createTemplateDatabase(target);
  auto copy = jet::Connection::openFile(target);
  copy->execute("ATTACH DATABASE ? AS imported", {jet::Value(imported)});
  const auto start = std::chrono::steady_clock::now();
  {
    jet::Transaction t(*copy);
    for (const char* table : {"Client", "HearingAid", "CliAid", "Test", "AudioTest", "AudioParam", "HitTest", "HitPm1",
                              "HitPm2", "CurveParam", "HitCurve", "CurveData"})
      copy->execute(std::string("INSERT INTO main.") + table + " SELECT * FROM imported." + table);
    t.commit();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  copy->execute("DETACH DATABASE imported");
  return seconds;
}

void BM_ImportRealisticOldFolder(benchmark::State& state) {
  std::string pattern = (fs::temp_directory_path() / "orvalis-bench-XXXXXX").string();
  const fs::path home = ::mkdtemp(pattern.data());
  ::setenv("ORVALIS_HOME", home.c_str(), 1);
  RealisticCounts counts;
  const fs::path old = makeRealisticFolder(home, counts);
  QuietBoxes boxes;
  MessageBoxResponderOverride quiet(&boxes);
  int run = 0;
  double imported = 0, plain = 0;
  long long stored = 0;
  TimingWindow window;
  import::orvadosImport().window = &window;
  for (auto _ : state) {
    const std::string office = (home / ("Office" + std::to_string(run++) + ".mdb")).string();
    db::createTemplateDatabase(office);
    shellState().currentDatabasePath = office;
    const auto start = std::chrono::steady_clock::now();
    import::ImportOrvadosDatabase(old.string() + "/");
    imported = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    plain = plainCopySeconds(office, (home / ("PlainCopy" + std::to_string(run) + ".mdb")).string());
    stored = jet::Connection::openFile(office, jet::OpenMode::ReadOnly)->scalar("SELECT COUNT(*) FROM CurveData").asInteger();
    state.ResumeTiming();
  }
  const auto& result = import::orvadosImport();
  state.counters["clients"] = result.impClientCount;
  state.counters["aid tests"] = result.impAidTestCount;
  state.counters["errors"] = result.impErrorCount;
  state.counters["points written"] = static_cast<double>(counts.points);
  state.counters["points stored"] = static_cast<double>(stored);
  state.counters["import s"] = imported;
  state.counters["plain copy s"] = plain;
  state.counters["import/plain"] = plain > 0 ? imported / plain : 0;
  state.counters["closing ms"] = window.closing.closingMs();
  import::orvadosImport().window = nullptr;
  fs::remove_all(home);
}
BENCHMARK(BM_ImportRealisticOldFolder)->Unit(benchmark::kSecond)->Iterations(1);

// The window as the run sees it, measuring at each of its turns and title
// lines how much disk the office's folder takes.
class DiskWatchingWindow : public TimingWindow {
 public:
  DiskWatchingWindow(fs::path folder, std::int64_t sliceMs) : folder_(std::move(folder)), sliceMs_(sliceMs) {}
  std::int64_t msBetweenInput() const override { return sliceMs_; }
  void setImportTitle(const std::string& text) override {
    TimingWindow::setImportTitle(text);
    look();
  }
  void processEvents() override { look(); }
  std::uintmax_t folderBytes() const {
    std::uintmax_t bytes = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder_, ec))
      if (entry.is_regular_file(ec)) bytes += entry.file_size(ec);
    return bytes;
  }
  void look() { peak = std::max(peak, folderBytes()); }

  std::uintmax_t peak = 0;

 private:
  fs::path folder_;
  std::int64_t sliceMs_;
};

void BM_PeakDiskOfARealisticOlderImport(benchmark::State& state) {
  std::string pattern = (fs::temp_directory_path() / "orvalis-bench-XXXXXX").string();
  const fs::path home = ::mkdtemp(pattern.data());
  ::setenv("ORVALIS_HOME", home.c_str(), 1);
  RealisticCounts counts;
  const fs::path old = makeRealisticFolder(home, counts, static_cast<int>(state.range(0)));
  QuietBoxes boxes;
  MessageBoxResponderOverride quiet(&boxes);
  int run = 0;
  double before = 0, peak = 0, after = 0;
  for (auto _ : state) {
    const fs::path folder = home / ("Office" + std::to_string(run++));
    fs::create_directories(folder);
    const std::string office = (folder / "Orvalis0.mdb").string();
    db::createTemplateDatabase(office);
    shellState().currentDatabasePath = office;
    DiskWatchingWindow window(folder, state.range(1));
    before = static_cast<double>(window.folderBytes());
    window.peak = 0;
    import::orvadosImport().window = &window;
    import::ImportOrvadosDatabase(old.string() + "/");
    import::orvadosImport().window = nullptr;
    peak = static_cast<double>(window.peak);
    state.PauseTiming();
    // What the office grew by, once its log is back in the file.
    jet::Connection::openFile(office)->execute("PRAGMA wal_checkpoint(TRUNCATE)");
    after = static_cast<double>(fs::file_size(office));
    state.ResumeTiming();
  }
  const double grown = after - before;
  state.counters["clients"] = import::orvadosImport().impClientCount;
  state.counters["office grew MB"] = grown / 1e6;
  state.counters["peak MB"] = peak / 1e6;
  state.counters["peak above start MB"] = (peak - before) / 1e6;
  state.counters["peak/growth"] = grown > 0 ? (peak - before) / grown : 0;
  fs::remove_all(home);
}
// Clients, and the window's slices in milliseconds: a tenth of a second as
// the window gives, or none, a commit per unit, as a window that wants its
// turn after each unit (or a machine too busy to fit two units in a tenth)
// gives.
BENCHMARK(BM_PeakDiskOfARealisticOlderImport)
    ->Args({300, import::kWindowSliceMs})
    ->Args({900, import::kWindowSliceMs})
    ->Args({300, 0})
    ->Args({900, 0})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace
