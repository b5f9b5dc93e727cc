// The coupler and real-ear tests of one old hearing aid: a Test row per old
// test of a known type, handed with its new key to the importer of its type.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orvalis::jet {
class Connection;
class DbaseFolder;
class Value;
}  // namespace orvalis::jet

namespace orvalis::import {

// What an old test type becomes: its office test kind, whether the date is
// checked, its comment, the progress text and which importer reads the rest.
struct OldTestKind {
  enum class Importer { Curve, Ansi87, Iec };
  int tstTypeNo;
  const char* kindText;
  bool withComment;
  Importer importer;
};

// The kind of an old TestType ("10", "01", "03", "05", "06", "07"; a numeric
// column by value); nullopt for any other type.
std::optional<OldTestKind> oldTestKind(const jet::Value& testType);

void importOldAidTests(jet::DbaseFolder& old, jet::Connection& office, std::int64_t cliAidCode,
                       const std::string& oldAidCode);

// For an aid that could not be imported: logs each of its tests as not imported.
void logAidTestsNotImported(jet::DbaseFolder& old, const std::string& oldAidCode);

}  // namespace orvalis::import
