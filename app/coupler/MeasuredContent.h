// Whether a test captured from the analyzer holds anything the analyzer
// measured. A block of a test the analyzer has not run still names its test
// and carries its set-up and curve headers, but every curve point and output
// is 0 or the no-value word: taken as a test, it would be stored as measured.
#pragma once

#include "coupler/CouplerTestState.h"
#include "shell/helpers/GridModel.h"

namespace orvalis {

// True when a curve of `tables` holds a level other than 0 or no value, or an
// output column of the input/output grid (columns 1, 3, 5, ...; the even
// columns hold the input levels) holds a number.
bool holdsMeasuredPoint(const CurveTables& tables, const GridModel& ioGrid);

// What a capture that read a block without a measurement says; it takes
// nothing, so the window keeps what it showed and Save stores nothing new.
inline constexpr const char* kNoMeasuredTestText = "The analyzer holds no measured test.";
void sayNoMeasuredTest();

}  // namespace orvalis
