// The field layouts of the older program's curve and test-result tables, as
// its files hold them: one place for the import tests and benchmarks that
// write such folders.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "DbfWriter.h"

namespace orvalis::testing {

// IECCrv.dbf, AnsiCrv.dbf and the other curve tables: a header, then 80 points.
inline std::vector<DbfField> curveFields() {
  std::vector<DbfField> fields = {{"CrvCode", 'C', 10}, {"crvType", 'C', 2},  {"CType", 'N', 4},
                                  {"Flags1", 'C', 8},   {"hdr1", 'N', 8},     {"hdr2", 'N', 8},
                                  {"SrcAmpl", 'N', 8},  {"PeakVal", 'N', 8},  {"NoiseRed", 'N', 8},
                                  {"crvRMS", 'N', 8},   {"CrvNum", 'N', 4},   {"Spare1", 'C', 4},
                                  {"Spare2", 'C', 4}};
  for (int i = 0; i < 80; ++i) fields.push_back({"P" + std::to_string(i), 'N', 10, 2});
  return fields;
}

// IEC.dbf: one IEC test's results.
inline std::vector<DbfField> iecTestFields() {
  std::vector<DbfField> fields = {{"CrvCode", 'C', 10}, {"aidType", 'N', 4},  {"Attack", 'N', 8, 2},
                                  {"Release", 'N', 8, 2}, {"battype", 'N', 4}, {"Battery", 'N', 4},
                                  {"EqInput", 'N', 8, 2}, {"FOGSrc", 'N', 8},  {"IOFreq", 'N', 6},
                                  {"refFreq", 'N', 6},    {"DistFreq", 'N', 6}, {"TargRtg", 'N', 6, 1}};
  for (int i = 0; i < 9; ++i) fields.push_back({"IO" + std::to_string(i), 'N', 10, 2});
  fields.push_back({"MeasRtg", 'N', 6, 1});
  fields.push_back({"Distortion", 'N', 6, 1});
  return fields;
}

// Ansi.dbf: one ANSI test's results.
inline std::vector<DbfField> ansiTestFields() {
  std::vector<DbfField> fields = {{"CrvCode", 'C', 10}, {"aidType", 'N', 4}, {"Attack", 'N', 8, 2},
                                  {"Release", 'N', 8, 2}, {"battype", 'N', 4}, {"Battery", 'N', 4},
                                  {"EqInput", 'N', 8, 2}, {"FOGSrc", 'N', 8}, {"IOFreq", 'N', 6}};
  for (const char* name : {"avgfreq1", "avgfreq2", "avgfreq3", "dstfreq1", "dstfreq2", "dstfreq3", "Thd1", "Thd2",
                           "Thd3", "coil", "AvgSSpl", "AvgFog"})
    fields.push_back({name, 'N', 8, 1});
  fields.push_back({"Spare", 'C', 2});
  for (int i = 0; i < 9; ++i) fields.push_back({"IO" + std::to_string(i), 'N', 10, 2});
  for (const char* name : {"RefTestGn", "respLim", "F1", "F2"}) fields.push_back({name, 'N', 8, 1});
  return fields;
}

// Client.dbf, Instrs.dbf and Test.dbf as the older program writes them.
inline DbfWriter clientTable() {
  return DbfWriter({{"CCode", 'C', 12}, {"name", 'C', 40},  {"Addr1", 'C', 40}, {"Addr2", 'C', 40},
                    {"Addr3", 'C', 40}, {"Addr4", 'C', 40}, {"phone", 'C', 20}, {"note1", 'C', 40},
                    {"Note2", 'C', 40}, {"Note3", 'C', 40}, {"Note4", 'C', 40}});
}
inline DbfWriter instrsTable() {
  return DbfWriter({{"model", 'C', 20},   {"Serial", 'C', 20},   {"Type", 'C', 10},  {"ear", 'C', 1},
                    {"Battery", 'C', 6},  {"Comment1", 'C', 30}, {"Comment2", 'C', 30},
                    {"CCode", 'C', 12},   {"ACode", 'C', 10},    {"Unused", 'C', 4}});
}
inline DbfWriter testTable() {
  return DbfWriter({{"ACode", 'C', 10}, {"CrvCode", 'C', 10}, {"TestType", 'C', 2}, {"date", 'D', 8}});
}
// A curve record: the header values, then the points from position 13 on.
inline std::vector<std::string> curve(std::vector<std::string> header, std::vector<std::string> points) {
  header.resize(13);
  header.insert(header.end(), points.begin(), points.end());
  return header;
}

// An older program's folder whose units a test can count: `clients` clients
// ("Last<i>, First<i>", code "C<i>") with one audiogram of three curves
// each, `aids` aids (serial "S<a>", code "A<a>") of seven models, owned in
// turn by the clients, each with `testsPerAid` curve tests of two 64-point
// curves.
inline void writeOldFolderOfWholeUnits(const std::filesystem::path& old, int clients, int aids, int testsPerAid) {
  std::filesystem::create_directories(old);
  DbfWriter clientRows = clientTable();
  DbfWriter audiograms({{"CCode", 'C', 12}, {"AudCODE", 'C', 10}, {"date", 'D', 8}});
  std::vector<DbfField> crvFields = {{"AudCode", 'C', 10}, {"crvType", 'N', 4}};
  for (int i = 0; i < 14; ++i) crvFields.push_back({"L" + std::to_string(i), 'N', 10, 2});
  DbfWriter audCurves(crvFields);
  for (int c = 1; c <= clients; ++c) {
    const std::string code = "C" + std::to_string(c);
    clientRows.row({code, "Last" + std::to_string(c) + ", First" + std::to_string(c), "12 MAIN ST", "BOSTON, MA 02134"});
    audiograms.row({code, "U" + std::to_string(c), "20040102"});
    for (int k = 1; k <= 3; ++k)
      audCurves.row({"U" + std::to_string(c), std::to_string(k), "10", "15", "20", "25", "30", "35", "40"});
  }
  clientRows.write(old / "Client.dbf");
  audiograms.write(old / "Aud.dbf");
  audCurves.write(old / "AudCrvs.dbf");
  DbfWriter aidRows = instrsTable();
  DbfWriter tests = testTable();
  DbfWriter curves(curveFields());
  std::vector<std::string> points;
  for (int p = 0; p < 64; ++p) points.push_back(std::to_string(40 + p % 20) + ".5");
  for (int a = 1; a <= aids; ++a) {
    const std::string aid = "A" + std::to_string(a);
    aidRows.row({"M" + std::to_string(a % 7), "S" + std::to_string(a), "BTE", "L", "13", "", "",
                 "C" + std::to_string(1 + a % clients), aid});
    for (int t = 0; t < testsPerAid; ++t) {
      const std::string test = aid + "T" + std::to_string(t);
      tests.row({aid, test, "10", "20010506"});
      curves.row(curve({test, "SS", "", "400"}, points));
      curves.row(curve({test, "RS", "", "400"}, points));
    }
  }
  aidRows.write(old / "Instrs.dbf");
  tests.write(old / "Test.dbf");
  curves.write(old / "Curvs.dbf");
}

}  // namespace orvalis::testing
