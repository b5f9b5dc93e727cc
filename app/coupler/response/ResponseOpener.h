// Opening a stored response or real-ear test into the response window: the
// comment, kind, client and aid description, and up to twelve stored curves
// with their points, distortion points, header words and curve information,
// then the slot boxes, the list, the parameter grid and the graph's range.
#pragma once

#include <cstdint>
#include <string>

#include "coupler/response/ResponseTest.h"
#include "jet/Value.h"
#include "shell/helpers/GridModel.h"

namespace orvalis::response {

// Fills the emptied window from the stored test; a missing test (or one
// marked deleted) shows "Loading failure" and leaves the window empty. Curves
// beyond twelve and points beyond eighty are left out and the operator is
// told so after the rest has opened.
void OPENSingleTest(ResponseTest& w, std::int64_t testCode);


// The name a stored curve carries: its comment, else its title, without the
// blanks in front; empty when it has neither.
std::string storedCurveName(const jet::Value& comment, const jet::Value& title);

// The text of a stored value as a grid cell shows it ("" for null).
std::string storedValueText(const jet::Value& v);

}  // namespace orvalis::response
