// Saving the ANSI session as a test of its hearing aid and loading a stored
// ANSI test back into the session. A save writes one Test, one HitTest, one
// HitPm1 row and eight curves in one transaction: either the whole test is
// stored or nothing is.
#pragma once

#include <cstdint>

#include "jet/Connection.h"
#include "ansisession/AnsiSession.h"

namespace orvalis::ansi {

// The test kind an edition is stored under: 4 for 1987, 6 for 1996, 20 otherwise.
std::int32_t testKindForEdition(std::int32_t ansiType);

// First frequency of an HFA/SPA set and back.
std::int32_t firstHfaFrequency(std::int32_t hfaSelection);
std::int32_t hfaSelectionFromFirstFrequency(double frequency);

// Writes the session as a new test inside the caller's transaction and
// returns its TstCode. Throws on any failure. Stamps the session's operator
// (cut to the column's 50 characters), kind, date and time.
std::int64_t writeAnsiSessionTest(jet::Connection& db, AnsiSession& session, std::int64_t clientCode,
                                  std::int64_t clientAidCode);

// What Save says of a session that holds nothing the analyzer measured.
inline constexpr const char* kNothingMeasuredText =
    "There are no ANSI measurements to save: run the test or get its result from the analyzer first.";
// What Print says of such a session.
inline constexpr const char* kNothingMeasuredToPrintText =
    "There are no ANSI measurements to print: run the test or get its result from the analyzer first.";

// The session's Save: every save appends a new test for the session's own
// client and aid; a session without a measurement is not stored (it says
// so). On success the session is marked saved and the test menu
// outlines show the test under its aid; on failure nothing is written, its
// box is shown and the session's flags stay. True when the test was written.
bool saveANSISession();
// The session as the database holds it, once it was opened or saved: a save
// of a stored session that still matches it has nothing to write (it would
// add a copy of the same test).
void rememberStoredSession(const AnsiSession& session);
// Whether a session opened from a test or saved as one shows what that test
// does not hold: something its save writes was changed since (a note, the
// operator, a result read again). A session never stored is not asked here.
bool differsFromStoredTest(const AnsiSession& session);

// Loads stored test `testCode` into the session (which the caller has
// initialized). False when the test is missing, deleted, has no curve, or
// reading failed.
bool readAnsiSessionTest(jet::Connection& db, std::int64_t testCode, AnsiSession& session);
bool getExistingANSITest(std::int64_t testCode);

}  // namespace orvalis::ansi
