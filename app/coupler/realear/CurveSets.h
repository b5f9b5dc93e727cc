// The analyzer's fixed curve sets: the visible-speech set (thresholds in
// dB SPL and the speech statistics curves) and the coupler-directional set,
// read into the response window from slot 1 on.
#pragma once

#include <cstdint>
#include <vector>

#include "coupler/response/ResponseTest.h"

namespace orvalis::realear {

// The eleven curves of the visible-speech set for the curve status word.
std::vector<std::int16_t> visibleSpeechRequests(std::int16_t statusWord);

void getVisibleSpeechCurves(response::ResponseTest& w);
void getCouplerDirectionalCurves(response::ResponseTest& w);

}  // namespace orvalis::realear
