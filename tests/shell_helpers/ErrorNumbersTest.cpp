// Every box that shows an error's number shows the error's own: each
// subsystem's reading of a failure (the shared error box, the fitting
// boxes, the measurement boxes, the imports, the NOAH record mapping) is
// given the same failures, the office's among them, and must find the
// same numbers.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fitting/FittingErrors.h"
#include "fitting/measure/MeasurementControl.h"
#include "import/common/ImportReporting.h"
#include "jet/DbError.h"
#include "jet/DbaseFolder.h"
#include "mapping/MappingErrors.h"
#include "shell/helpers/ErrorBox.h"

namespace orvalis::testing {
namespace {

// The number each reading finds in `e`.
const std::pair<const char*, std::function<long(const std::exception&)>> kReadings[] = {
    {"the shared error box", [](const std::exception& e) { return ErrorInfo::from(e).number; }},
    {"the fitting boxes", [](const std::exception& e) { return fittingError(e).number; }},
    {"the measurement boxes",
     [](const std::exception& e) {
       const std::string text = measure::errorText("x", e, true);
       return std::stol(text.substr(text.rfind(". ") + 2));
     }},
    {"the imports", [](const std::exception& e) { return import::importErrorOf(e).number; }},
    {"the NOAH record mapping",
     [](const std::exception&) -> long {
       try {
         throw;
       } catch (...) {
         return noahmodule::currentFailure().number;
       }
     }},
};

TEST(ErrorNumbers, EveryReadingOfAFailureFindsItsOwnNumber) {
  struct Failure {
    const char* what;
    std::function<void()> raise;
    long number;
  };
  const Failure failures[] = {
      {"a lock held past the wait", [] { throw jet::DbError(jet::ErrorKind::Locked, "locked"); }, 3218},
      {"a full disk", [] { throw jet::DbError(jet::ErrorKind::DiskFull, "the disk is full"); }, 3026},
      {"a failing disk", [] { throw jet::DbError(jet::ErrorKind::DiskError, "Disk or network error"); }, 3043},
      {"a damaged office", [] { throw jet::DbError(jet::ErrorKind::NotADatabase, "damaged"); }, 3049},
      {"a text too long", [] { throw jet::DbError(jet::ErrorKind::TextTooLong, "too long"); }, 3163},
      {"a damaged dBASE file", [] { throw jet::DbaseError(jet::kDbaseDamagedFile, "damaged table"); }, 3049},
      {"a numbered error", [] { throw NumberedError(381, "Subscript out of range"); }, 381},
  };
  for (const Failure& failure : failures) {
    SCOPED_TRACE(failure.what);
    for (const auto& [reading, numberOf] : kReadings) {
      SCOPED_TRACE(reading);
      try {
        failure.raise();
      } catch (const std::exception& e) {
        EXPECT_EQ(numberOf(e), failure.number);
      }
    }
  }
}

// The imports stop at a write the office refuses for a cause that refuses
// the next one too, and go on after a fault of one value.
TEST(ErrorNumbers, TheImportsTellARefusalOfTheOfficeFromAFaultOfOneValue) {
  struct Case {
    jet::ErrorKind kind;
    bool refusesEveryLaterWrite;
  };
  for (const Case& c : {Case{jet::ErrorKind::NotADatabase, true}, Case{jet::ErrorKind::ReadOnly, true},
                        Case{jet::ErrorKind::Locked, true}, Case{jet::ErrorKind::DiskFull, true},
                        Case{jet::ErrorKind::DiskError, true}, Case{jet::ErrorKind::TextTooLong, false},
                        Case{jet::ErrorKind::WrongKind, false}, Case{jet::ErrorKind::NoSuchColumn, false},
                        Case{jet::ErrorKind::Other, false}}) {
    const jet::DbError error(c.kind, "refused");
    SCOPED_TRACE(error.number());
    EXPECT_EQ(import::importErrorOf(error).refusesEveryLaterWrite, c.refusesEveryLaterWrite);
  }
  // A damaged table of the older program's folder is a fault of that file,
  // not of the office, though it carries the same number.
  EXPECT_FALSE(import::importErrorOf(jet::DbaseError(jet::kDbaseDamagedFile, "damaged memo")).refusesEveryLaterWrite);
}

// A box that puts an error's number after its words sets it apart from
// them, whatever the words end with: never "the disk is full3026".
TEST(ErrorNumbers, TheNumberIsSetApartFromTheWordsBeforeIt) {
  struct Case {
    const char* words;
    long number;
    const char* shown;
  };
  for (const Case& c : {Case{"CreateRep_ERROR: the disk is full", 3026, "CreateRep_ERROR: the disk is full. 3026"},
                        Case{"An error occured while saving the record.", 3218,
                             "An error occured while saving the record. 3218"},
                        Case{"in Database Tools...", 3049, "in Database Tools... 3049"},
                        Case{"ChangeToDefaultColors_Error: ", 91, "ChangeToDefaultColors_Error: 91"},
                        Case{"Could not find file '/tmp/gone.mdb'", 3024, "Could not find file '/tmp/gone.mdb'. 3024"},
                        Case{"Fehler beim Schreiben auf den Datentr\xC3\xA4ger", 5,
                             "Fehler beim Schreiben auf den Datentr\xC3\xA4ger. 5"},
                        Case{"", 13, "13"}}) {
    EXPECT_EQ(followedByNumber(c.words, c.number), c.shown);
  }
  EXPECT_EQ(errorMessageText("Sorry! An error occured.", ErrorInfo{3026, "the disk is full"}, true),
            "Sorry! An error occured. 3026. the disk is full");
}

}  // namespace
}  // namespace orvalis::testing
