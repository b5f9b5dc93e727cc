// When the program's link has gone quiet: no exchange under way on any port,
// and every byte the driver put on an instrument's line taken into that
// instrument's log. Tests that count what the program sent wait for this
// event rather than for a stretch of time, which a busy machine can outrun.
#pragma once

#include <chrono>
#include <thread>

#include "link/DriverBinding.h"
#include "link/LinkState.h"
#include "sim/InstrumentSimulator.h"

namespace orvalis::testing {

// Whether the link has an exchange under way on any port: a packet armed and
// not yet gone, or its reply still awaited. Each ends by the driver's own
// time-outs at the latest.
inline bool exchangeUnderWay() {
  for (int port = 0; port < comPortCount; ++port) {
    LinkRegisters r;
    r.ax = static_cast<std::int16_t>(tovrex::drvPortState);
    r.dx = port;
    callTovrex(r);
    if (r.ax != 3) continue;  // no receiver runs on it
    r = LinkRegisters{};
    r.ax = static_cast<std::int16_t>(tovrex::drvStatus);
    r.dx = port;
    callTovrex(r);
    if ((r.axWord() & (tovrex::stsDone | tovrex::stsNotReady | tovrex::stsNoPoll)) == 0) return true;
  }
  return false;
}

// What the program sent before this holds true is all in the instrument's
// log, however slowly a busy machine moved it there.
inline bool linkQuiet(sim::InstrumentSimulator& instrument) {
  return !exchangeUnderWay() && !instrument.lineHoldsUnread();
}

inline void waitQuiet(sim::InstrumentSimulator& instrument) {
  while (!linkQuiet(instrument)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// Whether the driver has taken a whole poll on `port` since it was last
// reset, and its watchdog has not said since that the polls stopped: until
// then it answers a new exchange with the no-poll error, as the instrument's
// first poll back may still be on its way. (A reset clears the no-poll
// status for a moment before the watchdog says it again; the mode's
// "no poll yet" stays until a poll is taken.)
inline bool pollsHeardOn(int port) {
  LinkRegisters r;
  r.ax = static_cast<std::int16_t>(tovrex::drvStatus);
  r.dx = port;
  callTovrex(r);
  return (r.axWord() & tovrex::stsNoPoll) == 0 && (static_cast<std::uint16_t>(r.cx) & tovrex::modeNoPollYet) == 0;
}

inline void waitPollsHeard(int port) {
  while (!pollsHeardOn(port)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// What `read` gives once `enough` holds for it or the link has gone quiet.
// Quiet is asked before reading, so a read after quiet holds everything sent.
template <class Read, class Enough>
auto readOnceEnoughOrQuiet(sim::InstrumentSimulator& instrument, Read read, Enough enough) {
  for (;;) {
    const bool quiet = linkQuiet(instrument);
    auto value = read();
    if (quiet || enough(value)) return value;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace orvalis::testing
