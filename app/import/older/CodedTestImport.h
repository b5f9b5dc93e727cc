// The coupler tests with parameters: an IEC 118-7 test (old tables IEC and
// IECCrv) and an ANSI S3.22-1987 test (old tables Ansi and AnsiCrv), each
// into a HitTest row, its parameter row, an input/output curve and the
// test's stored curves.
#pragma once

#include <cstdint>
#include <string>

namespace orvalis::jet {
class Connection;
class DbaseFolder;
}  // namespace orvalis::jet

namespace orvalis::import {

void importOldIECTest(jet::DbaseFolder& old, jet::Connection& office, std::int64_t cliAidCode,
                      const std::string& oldAidCode, const std::string& oldTestCode, std::int64_t tstCode);

void importOldAnsi87Test(jet::DbaseFolder& old, jet::Connection& office, std::int64_t cliAidCode,
                         const std::string& oldAidCode, const std::string& oldTestCode, std::int64_t tstCode);

}  // namespace orvalis::import
