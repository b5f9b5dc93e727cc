// A stored response test of a client's aid, as the walks over the windows
// open it from the test menu: one curve of five points with their
// distortion, stored as the response window stores a curve.
#pragma once

#include <cstdint>

#include "jet/Connection.h"

namespace orvalis::testing {

inline std::int64_t storeResponseTest(jet::Connection& db, std::int64_t client, std::int64_t aid) {
  const std::int64_t test =
      db.insert("Test", {{"CliCode", client}, {"CliAidCode", aid}, {"TstTypeNo", 3}, {"TstDel", 0}});
  const std::int64_t curve = db.insert("CurveParam", {{"TstCode", test}, {"CurType", 10}, {"CurRef", "a"},
                                                      {"CurZTitle", "Tone"}, {"curfxflag0", 7}, {"CurFxFlag1", 0}});
  for (int f = 200; f <= 600; f += 100) {
    db.insert("CurveData", {{"CurCode", curve}, {"CurDatXVal", f}, {"CurDatYVal", 60 + f / 100}});
    db.insert("CrvDistData", {{"CurCode", curve}, {"CDDatXVal", f}, {"CDDatYVal", 1.5}});
  }
  db.insert("HitCurve", {{"CurCode", curve}, {"HcSignalType", 1}, {"HcCurType", 10}, {"HcSrcAmp", 60},
                         {"HcSrcType", 2}, {"HcCurveVal", "SPL"}});
  return test;
}

}  // namespace orvalis::testing
