#include "coupler/ShownRun.h"

namespace orvalis {

LocalDateTime ShownRun::stampOfSave() const { return measuredAt ? *measuredAt : programClock().now(); }

std::string failedRunNotice(const ShownRun& run, bool showsTest, const std::string& shownDate,
                            const std::string& shownTime) {
  if (!run.lastRunFailed) return {};
  // "Measured nothing" would read as a result (an aid with no output); the
  // run simply did not complete, and the line says what follows from that.
  std::string text = "The last run did not complete: nothing of it is shown or saved.";
  if (showsTest && !shownDate.empty())
    text += " The values shown are those of the earlier test, measured on " + shownDate +
            (shownTime.empty() ? std::string() : " at " + shownTime) + "; Save stores them with that date and time.";
  return text;
}

}  // namespace orvalis
