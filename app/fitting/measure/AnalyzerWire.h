// The analyzer exchanges of the fitting measurements, on the analyzer port:
// each command's data words go into the first words of `ReplyBuffer`, which
// is passed as the data array, as the link's other callers do.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>

#include "link/CommandLayer.h"

namespace orvalis::measure {

int analyzerPort();
// One command with its data words; the link's result.
LinkErrorCode sendToAnalyzer(std::int16_t code, std::initializer_list<std::int16_t> words = {});
// One command and its reply (in `ReplyBuffer`).
[[nodiscard]] ReplyRead queryAnalyzer(std::int16_t code, std::initializer_list<std::int16_t> words = {});
void syncAnalyzer();
// One command and its reply, asked for again while the exchange fails or the
// reply brings fewer than `wordsNeeded` words: a failed reading is never
// taken as "no value". The operator is asked each time (Retry/Cancel); false
// after Cancel, or at once in a run already given up (whichever of its
// instruments it was given up on); else the reply is in `ReplyBuffer`.
bool queryWithRetry(std::int16_t code, std::initializer_list<std::int16_t> words, int wordsNeeded);
// The analyzer's point reading, word 0 of `cmdReadPointMeasurement`'s reply
// (hundredths of a dB; -32768 when the analyzer has no value); nullopt after
// Cancel.
std::optional<std::int16_t> readPointMeasurement();

// The chamber check before a measurement: the analyzer's level status is
// asked until the chamber is as the measurement wants it, the operator
// prompted to level or unlevel it in between. False once it is; true when
// the operator gave up, at that prompt (Cancel) or at the communication box
// of a status that did not come. A status that did not come is never taken
// for either answer: an analyzer that stopped answering is said as such,
// not as a chamber to level again and again.
enum class ChamberWanted { Levelled, Unlevelled };
bool chamberNotReady(ChamberWanted wanted, bool syncFirst);

// After an identification that found no analyzer to measure with: the
// error box saying why, the wrong instrument as the measurement windows
// have always said it, no answer or an answer at another rate as such.
void sayNoAnalyzer();
// Waits until the last command has gone out, then releases the port: a
// command only armed when the port closes would never reach the analyzer.
void releaseAnalyzerPort();
// After the operator gave up on an analyzer that does not answer: the port
// is let go at once, with nothing more sent and no answer awaited.
void abandonAnalyzerPort();

// The operator answered Cancel to an analyzer that stopped answering (the
// run's watch of its instruments, WatchedInstruments.h). From then until the
// next run starts, the run's closing words to the analyzer come down to one
// request to turn its signal off: every other exchange returns at once
// instead of waiting out the driver's time-outs again, so the window is free
// as soon as the box is answered.
void giveUpOnAnalyzer();
bool analyzerGivenUp();
// A new run talks to the analyzer in full again; the second form begins a
// run that drives the audiometer beside it, each watched alike.
void beginAnalyzerRun();
void beginAnalyzerAndAudiometerRun();

}  // namespace orvalis::measure
