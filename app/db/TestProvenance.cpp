/*
 * Reads a test's provenance from its Test row and turns one back into fields for writing. Both
 * directions pass over a column the office lacks.
 */
#include "db/TestProvenance.h"

namespace orvalis::db {

TestProvenance provenanceOfTestRow(const jet::Row& test) {
  TestProvenance provenance;
  // A missing column and a Null in it both leave the default, false.
  if (const jet::Value* elsewhere = test.find(kMeasuredElsewhereColumn); elsewhere && !elsewhere->isNull())
    provenance.measuredElsewhere = elsewhere->asInteger(0) != 0;
  if (const jet::Value* named = test.find(kAudiometerNamedColumn); named && !named->isNull())
    provenance.audiometerNamed = named->asText();
  return provenance;
}

void appendProvenanceFields(jet::Connection& db, std::vector<jet::Field>& fields, const TestProvenance& provenance) {
  const std::optional<jet::TableInfo> test = db.findTable("Test");
  if (!test) return;
  if (test->find(kMeasuredElsewhereColumn)) fields.push_back({kMeasuredElsewhereColumn, provenance.measuredElsewhere ? 1 : 0});
  // An empty name is stored as Null, which provenanceOfTestRow reads back as empty.
  if (test->find(kAudiometerNamedColumn))
    fields.push_back({kAudiometerNamedColumn,
                      provenance.audiometerNamed.empty() ? jet::Value() : jet::Value(provenance.audiometerNamed)});
}

}  // namespace orvalis::db
