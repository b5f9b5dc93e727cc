// Choosing a colour: the windows ask through `chooseColour`, and whichever
// chooser is installed answers. The Qt layer installs the standard colour
// dialog; tests install a scripted chooser so nothing waits for an operator.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "shell/colours/ColourValue.h"

namespace orvalis {

struct ColourChoiceRequest {
  std::string title;
  ColourValue initial = 0;
  bool fullyOpen = false;   // custom colours shown
  bool helpButton = false;
};

class ColourChooser {
 public:
  virtual ~ColourChooser() = default;
  // The colour chosen, or nothing when the operator cancels.
  virtual std::optional<ColourValue> choose(const ColourChoiceRequest& request) = 0;
};

// The program's chooser (the colour dialog); set once by the window layer.
void setPlatformColourChooser(ColourChooser* chooser);

// Asks the installed chooser; with none, the choice is cancelled.
std::optional<ColourValue> chooseColour(const ColourChoiceRequest& request);

// Answers every colour choice from a queue while it lives (cancel when the
// queue is empty) and records each request.
class ScriptedColourChooser : public ColourChooser {
 public:
  ScriptedColourChooser();
  ~ScriptedColourChooser() override;
  ScriptedColourChooser(const ScriptedColourChooser&) = delete;
  ScriptedColourChooser& operator=(const ScriptedColourChooser&) = delete;

  ScriptedColourChooser& thenChoose(ColourValue colour);
  ScriptedColourChooser& thenCancel();

  std::optional<ColourValue> choose(const ColourChoiceRequest& request) override;
  const std::vector<ColourChoiceRequest>& asked() const { return asked_; }

 private:
  std::deque<std::optional<ColourValue>> queued_;
  std::vector<ColourChoiceRequest> asked_;
  ColourChooser* previous_ = nullptr;
};

}  // namespace orvalis
