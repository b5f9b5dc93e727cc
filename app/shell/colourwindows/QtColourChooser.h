// Colour choices through Qt's standard colour dialog.
#pragma once

#include "shell/colours/ColourChooser.h"

namespace orvalis::ui {

class QtColourChooser : public ColourChooser {
 public:
  std::optional<ColourValue> choose(const ColourChoiceRequest& request) override;
};

}  // namespace orvalis::ui
