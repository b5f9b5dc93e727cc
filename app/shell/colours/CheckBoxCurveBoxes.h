// A row of curve check boxes in a window's model seen through the curve-box
// interface: the colour window, the curve-name window and Change label set
// captions and colours on the model, and `changed` lets the window show the
// model again.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "shell/colours/CurveBoxes.h"
#include "shell/graph/GraphModels.h"

namespace orvalis {

class CheckBoxCurveBoxes : public CurveBoxes {
 public:
  // `box(i)` is element i of the row, for i from 0 to `count` - 1.
  CheckBoxCurveBoxes(int count, std::function<CurveCheckBox&(int)> box, std::function<void()> changed)
      : count_(count), box_(std::move(box)), changed_(std::move(changed)) {}

  int count() const override { return count_; }
  bool has(int index) const override { return index >= 0 && index < count_; }
  std::string caption(int index) const override { return box_(index).caption; }
  void setCaption(int index, const std::string& caption) override {
    box_(index).caption = caption;
    if (changed_) changed_();
  }
  bool visible(int index) const override { return box_(index).visible; }
  ColourValue foreColour(int index) const override { return box_(index).foreColour; }
  void setForeColour(int index, ColourValue colour) override {
    box_(index).foreColour = colour;
    if (changed_) changed_();
  }
  std::string tag(int) const override { return {}; }

 private:
  int count_;
  std::function<CurveCheckBox&(int)> box_;
  std::function<void()> changed_;
};

}  // namespace orvalis
