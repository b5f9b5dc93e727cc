// The five curve boxes `chkCurve` of a coupler test window's model, as the
// colour window reaches them: known under the window's registry name for as
// long as the window lives, so the colour window finds the window by the name
// it was opened under. A colour or caption set here shows at once.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <utility>

#include "shell/colours/CheckBoxCurveBoxes.h"
#include "shell/colours/CurveBoxes.h"
#include "shell/graph/GraphModels.h"

namespace orvalis::ui {

class ChkCurveBoxOwner : public CurveBoxOwner {
 public:
  using Boxes = std::array<CurveCheckBox, 5>;

  ChkCurveBoxOwner(std::string windowName, std::function<Boxes&()> boxes, std::function<void()> changed)
      : windowName_(std::move(windowName)),
        boxes_(
            5, [boxes = std::move(boxes)](int i) -> CurveCheckBox& { return boxes().at(static_cast<std::size_t>(i)); },
            std::move(changed)) {
    registerCurveBoxOwner(windowName_, this);
  }
  ~ChkCurveBoxOwner() override { unregisterCurveBoxOwner(windowName_, this); }
  ChkCurveBoxOwner(const ChkCurveBoxOwner&) = delete;
  ChkCurveBoxOwner& operator=(const ChkCurveBoxOwner&) = delete;

  CurveBoxes* curveBoxes(const std::string& arrayName) override { return arrayName == "chkCurve" ? &boxes_ : nullptr; }

 private:
  std::string windowName_;
  CheckBoxCurveBoxes boxes_;
};

}  // namespace orvalis::ui
