// The response window's slot boxes (`CrLbl1`) seen through the curve-box
// interface, so the colour window, the curve-name window and Change label
// work on the window's model; the window shows the model again afterwards.
#pragma once

#include <functional>
#include <string>

#include "coupler/response/ResponseTest.h"
#include "shell/colours/CurveBoxes.h"

namespace orvalis::response {

class ResponseCurveBoxes : public CurveBoxes {
 public:
  explicit ResponseCurveBoxes(ResponseTest& window, std::function<void()> changed = {})
      : window_(window), changed_(std::move(changed)) {}

  int count() const override { return kSlots; }
  bool has(int index) const override { return index >= 0 && index < kSlots; }
  std::string caption(int index) const override { return box(index).caption; }
  void setCaption(int index, const std::string& caption) override {
    box(index).caption = caption;
    if (changed_) changed_();
  }
  bool visible(int index) const override { return box(index).visible; }
  ColourValue foreColour(int index) const override { return box(index).foreColour; }
  void setForeColour(int index, ColourValue colour) override {
    box(index).foreColour = colour;
    if (changed_) changed_();
  }
  std::string tag(int) const override { return {}; }

 private:
  CurveCheckBox& box(int index) const { return window_.graph.crLbl1.at(static_cast<std::size_t>(index)); }
  ResponseTest& window_;
  std::function<void()> changed_;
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
