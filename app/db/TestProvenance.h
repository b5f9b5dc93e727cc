// Where a test was measured. The office's own tests were taken here, on the
// audiometer they name (Info > Audiometer) or on the office's; a test that
// came from elsewhere (a NOAH audiogram, a NOAH XML export, the older
// program's files, another office merged in) was taken on an audiometer the
// office may not hold. Its Test row says so (`TstElsewhere`), with the
// audiometer its source names where no test instrument of the office is that
// one (`TstInsNamed`): the audiogram judges its levels by that audiometer,
// and shows it.
#pragma once

#include <string>
#include <vector>

#include "jet/Connection.h"
#include "jet/Value.h"

namespace orvalis::db {

struct TestProvenance {
  bool measuredElsewhere = false;
  // The audiometer the source names, as it names it ("Otherco AU49"), where
  // the office lists none that is it; empty where it names none or one of
  // the office's (the Test row's InsCode then names that one).
  std::string audiometerNamed;
  bool operator==(const TestProvenance&) const = default;
};

inline constexpr const char* kMeasuredElsewhereColumn = "TstElsewhere";
inline constexpr const char* kAudiometerNamedColumn = "TstInsNamed";

// The provenance a Test row holds; a row without the columns (an office file
// older than them) holds the office's own.
TestProvenance provenanceOfTestRow(const jet::Row& test);

// The Test row's columns that hold `provenance`, appended to `fields` where
// the office's Test table has them: the NOAH module may write to an office
// file no program of this version has opened yet. The column holds the 41
// characters a NOAH audiogram names an audiometer with, and more.
void appendProvenanceFields(jet::Connection& db, std::vector<jet::Field>& fields, const TestProvenance& provenance);

}  // namespace orvalis::db
