/*
 * Keeps one shared record of the current run: which instruments it drives and which the operator
 * gave up on. beginInstrumentRun must come first, since it clears what an earlier run left behind;
 * watchedStep and closingStep then consult and extend the record.
 */
#include "fitting/measure/WatchedInstruments.h"

#include <set>
#include <string>

#include "shell/MessageBox.h"
#include "shell/helpers/BusyPointer.h"

namespace orvalis::measure {

namespace {

struct Watch {
  std::set<RunInstrument> driven{RunInstrument::Analyzer};
  std::set<RunInstrument> givenUp;
};
// Built on first use and shared by all callers, so there is one run at a time.
Watch& watch() {
  static Watch state;
  return state;
}

std::string failedText(RunInstrument instrument) {
  std::string text = "Could not communicate with a Yarvix instrument.";
  // With two instruments on two ports the operator is told which one to look at.
  if (watch().driven.size() > 1)
    text += instrument == RunInstrument::Audiometer ? " The audiometer does not answer."
                                                    : " The analyzer does not answer.";
  return text;
}

}  // namespace

void beginInstrumentRun(std::initializer_list<RunInstrument> instruments) {
  watch() = Watch{};
  watch().driven = instruments;
}

void giveUpOn(RunInstrument instrument) { watch().givenUp.insert(instrument); }
bool givenUp(RunInstrument instrument) { return watch().givenUp.count(instrument) != 0; }
bool runGivenUp() { return !watch().givenUp.empty(); }

bool watchedStep(RunInstrument instrument, const std::function<bool()>& step) {
  // Leaves on success, on a run already given up, or on an answer other than Retry. The step is
  // run again from its start after Retry, so it must bear repeating.
  for (;;) {
    // The operator has already given the run up: he is not asked again.
    if (runGivenUp()) return false;
    if (step()) return true;
    setScreenPointer(kPointerArrow);
    if (messageBox(failedText(instrument), BoxButtons::RetryCancel | BoxIcon::Critical, "Communication Error") !=
        BoxAnswer::Retry) {
      giveUpOn(instrument);
      return false;
    }
    setScreenPointer(kPointerHourglass);
  }
}

bool closingStep(RunInstrument instrument, const std::function<bool()>& step) {
  if (givenUp(instrument)) return false;
  // Another instrument was given up: this one gets a single attempt, without a box.
  if (runGivenUp()) return step();
  return watchedStep(instrument, step);
}

}  // namespace orvalis::measure
