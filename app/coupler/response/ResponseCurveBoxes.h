// The response window's slot boxes (`CrLbl1`) seen through the curve-box
// interface, so the colour window, the curve-name window and Change label
// work on the window's model; the window shows the model again afterwards.
#pragma once

#include <functional>
#include <string>

#include "coupler/response/ResponseTest.h"
#include "shell/colours/CheckBoxCurveBoxes.h"
#include "shell/colours/CurveBoxes.h"

namespace orvalis::response {

class ResponseCurveBoxes : public CheckBoxCurveBoxes {
 public:
  explicit ResponseCurveBoxes(ResponseTest& window, std::function<void()> changed = {})
      : CheckBoxCurveBoxes(
            kSlots,
            [&window](int i) -> CurveCheckBox& { return window.graph.crLbl1.at(static_cast<std::size_t>(i)); },
            std::move(changed)) {}
};

// The response window as a curve-box owner ("ujohit2" with "CrLbl1").
class ResponseCurveBoxOwner : public CurveBoxOwner {
 public:
  ResponseCurveBoxOwner(ResponseTest& window, std::function<void()> changed, std::function<int()> tab)
      : window_(window), boxes_(window, std::move(changed)), tab_(std::move(tab)) {}
  CurveBoxes* curveBoxes(const std::string& arrayName) override { return arrayName == "CrLbl1" ? &boxes_ : nullptr; }
  int currentTab() const override { return tab_ ? tab_() : 0; }
  std::string automaticCurveLabel(int curveNumber) const override {
    if (curveNumber < 1 || curveNumber > window_.tables.curveInfoTable.lastCurve()) return {};
    return window_.tables.curveInfoTable.label(curveNumber);
  }

 private:
  ResponseTest& window_;
  ResponseCurveBoxes boxes_;
  std::function<int()> tab_;
};

}  // namespace orvalis::response
