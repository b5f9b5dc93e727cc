// The field layouts of the older program's curve and test-result tables, as
// its files hold them: one place for the import tests and benchmarks that
// write such folders.
#pragma once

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

}  // namespace orvalis::testing
