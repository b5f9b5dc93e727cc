// The installed colour chooser.
#include "shell/colours/ColourChooser.h"

namespace orvalis {

namespace {

// Passes each colour request to one current chooser. A scripted chooser overrides the platform one
// from its construction to its destruction, and the platform pointer stays untouched underneath.
// Neither pointer owns its chooser, so whatever is installed must outlive its use.
ColourChooser* platformChooser = nullptr;
ColourChooser* overridingChooser = nullptr;

}  // namespace

void setPlatformColourChooser(ColourChooser* chooser) { platformChooser = chooser; }

std::optional<ColourValue> chooseColour(const ColourChoiceRequest& request) {
  ColourChooser* chooser = overridingChooser ? overridingChooser : platformChooser;
  if (!chooser) return std::nullopt;
  return chooser->choose(request);
}

ScriptedColourChooser::ScriptedColourChooser() : previous_(overridingChooser) { overridingChooser = this; }

// Puts back the chooser that was overriding before, so scripted choosers can nest as long as they
// end in reverse order of construction.
ScriptedColourChooser::~ScriptedColourChooser() { overridingChooser = previous_; }

ScriptedColourChooser& ScriptedColourChooser::thenChoose(ColourValue colour) {
  queued_.emplace_back(colour);
  return *this;
}

ScriptedColourChooser& ScriptedColourChooser::thenCancel() {
  queued_.emplace_back(std::nullopt);
  return *this;
}

std::optional<ColourValue> ScriptedColourChooser::choose(const ColourChoiceRequest& request) {
  asked_.push_back(request);
  if (queued_.empty()) return std::nullopt;
  std::optional<ColourValue> answer = queued_.front();
  queued_.pop_front();
  return answer;
}

}  // namespace orvalis
