// Saving and opening ANSI S3.42-1992 tests. A captured test is written whole
// in one transaction: Test, HitTest, HitPm3, the input/output curve (when the
// capture had input/output values) and the five response curves with their
// HitCurve rows and points. A stored test gets only its comment rewritten.
// The opener reads those rows back into the window, the test-data window and
// the shared curve tables.
#pragma once

#include <cstdint>

namespace orvalis::ansi87 {
struct TestOwners;
}

namespace orvalis::ansi92 {

// The window's client and aid boxes and status panels, and the test-data
// window's, from the owners of the test's hearing aid.
void showAnsi92Owners(const ansi87::TestOwners& owners);

// The window's Save: keeps the operator's entries over `newAnsi92Test` for
// a captured new test, then `saveAnsi92Test`. True when something was stored.
bool saveAnsi92Command();
// Refuses a new test not yet captured; otherwise stores the new test or the
// stored test's comment. Flags and the test menu's outlines change only when
// the save wrote.
bool saveAnsi92Test();
// Dates the new test now and empties the comment.
void newAnsi92Test();
bool ANSI92Save_1();
bool ANSI92Save_2();

// Opens the stored test `testCode` into the window state, the test-data
// window and the curve tables. False (after its box) when it cannot be opened.
bool Ansi92Open(std::int64_t testCode);

}  // namespace orvalis::ansi92
