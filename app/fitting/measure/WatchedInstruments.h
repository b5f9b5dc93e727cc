// Every instrument a measurement drives, watched alike: a step with any of
// them that fails is said in the communication box (Retry/Cancel), and the
// operator's Cancel gives the run up, whichever instrument it was. A run that
// was given up completes nothing: what it showed is no measurement, and
// nothing of it is written. The closing words of a given-up run go out to the
// instruments that still answer without a box, and not at all to the one
// that was given up, so one Cancel frees the window.
#pragma once

#include <functional>
#include <initializer_list>

namespace orvalis::measure {

enum class RunInstrument { Analyzer, Audiometer };

// A new run of the instruments named: each is talked to in full again. A run
// of two instruments names the one that stopped answering in its box.
void beginInstrumentRun(std::initializer_list<RunInstrument> instruments);

// The operator gave up on an instrument that does not answer.
void giveUpOn(RunInstrument instrument);
bool givenUp(RunInstrument instrument);
// Any instrument of the run was given up: the run completes nothing.
bool runGivenUp();

// One step with `instrument` (true when it went through), asked for again
// while it fails and the operator answers Retry. False after Cancel, or at
// once when the run was given up already: no box is raised twice.
bool watchedStep(RunInstrument instrument, const std::function<bool()>& step);

// A closing step (signal off, audiometer released): sent when its
// instrument was not given up, and never asked about once the run was.
// False when it was not sent or did not go through.
bool closingStep(RunInstrument instrument, const std::function<bool()>& step);

}  // namespace orvalis::measure
