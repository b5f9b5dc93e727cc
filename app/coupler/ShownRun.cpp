#include "coupler/ShownRun.h"

namespace orvalis {

LocalDateTime ShownRun::stampOfSave() const { return measuredAt ? *measuredAt : programClock().now(); }

std::string failedRunNotice(const ShownRun& run, bool showsTest, const std::string& shownDate,
                            const std::string& shownTime) {
  if (!run.lastRunFailed) return {};
  std::string text = "The last run measured nothing.";
  if (showsTest && !shownDate.empty())
    text += " The values shown are those of the earlier test, measured on " + shownDate +
            (shownTime.empty() ? std::string() : " at " + shownTime) + ", and are saved with that date and time.";
  return text;
}

}  // namespace orvalis
