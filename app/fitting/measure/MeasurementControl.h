// Starting and controlling a fitting measurement: the DSL and NAL starts with
// their refusals, the STOP mechanism and the stop routines, the level-status
// prompt, and the single-point measurements of the Q9K real-ear sequences.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace orvalis::measure {

// The measure buttons: a start on "START", else the stop request.
void measDSLButton_Click();
void measNALButton_Click();

void startDSLTest();
void startNALTest();
void stopDSLMeasurement();
void stopNALMeasurement();

void initDSLMeasuredCurve();
void resetDSLMeasurement();
void initNALMeasuredCurve();
void resetNALMeasurement();

// False once the analyzer reports itself levelled; true when the operator
// gives up, at the prompt to level it or at the box of a status that did not
// come.
bool StillUnLevelled();

// One measured point at graphFrequencies[index] for the DSL measurement (the
// mean of the readings 50 Hz either side at 250 and 750 Hz in real ear), in
// dB (gain kinds: minus the source level), or -32768 for no value.
float applySignalDSL(std::int16_t frequencyIndex);
// One measured point at `frequency` Hz for the NAL measurement; 0 once STOP
// was pressed, -32768 for no value.
float applySignalNAL(std::int16_t frequency);

// The exchange behind them, for the NAL measurement: the reply word in
// hundredths of a dB, -32768 when there is no value or the reading failed,
// 0 once STOP was pressed (the analyzer then hears nothing).
std::int16_t readSingleFreqMeasurement(std::int16_t frequency, std::int16_t level);

// "prefix" + description (+ ". " + number) of a trapped error.
std::string errorText(const std::string& prefix, const std::exception& e, bool withNumber);

}  // namespace orvalis::measure
