// The five curve boxes `chkCurve` of a coupler test window's model, as the
// colour window reaches them: known under the window's registry name for as
// long as the window lives, so the colour window finds the window by the name
// it was opened under. A colour or caption set here shows at once.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <utility>

#include "shell/colours/CurveBoxes.h"
#include "shell/graph/GraphModels.h"

namespace orvalis::ui {

class ChkCurveBoxOwner : public CurveBoxOwner {
 public:
  using Boxes = std::array<CurveCheckBox, 5>;

  ChkCurveBoxOwner(std::string windowName, std::function<Boxes&()> boxes, std::function<void()> changed)
      : windowName_(std::move(windowName)), boxes_(std::move(boxes), std::move(changed)) {
    registerCurveBoxOwner(windowName_, this);
  }
  ~ChkCurveBoxOwner() override { unregisterCurveBoxOwner(windowName_, this); }
  ChkCurveBoxOwner(const ChkCurveBoxOwner&) = delete;
  ChkCurveBoxOwner& operator=(const ChkCurveBoxOwner&) = delete;

  CurveBoxes* curveBoxes(const std::string& arrayName) override { return arrayName == "chkCurve" ? &boxes_ : nullptr; }

 private:
  class ModelBoxes : public CurveBoxes {
   public:
    ModelBoxes(std::function<Boxes&()> boxes, std::function<void()> changed)
        : boxes_(std::move(boxes)), changed_(std::move(changed)) {}
    int count() const override { return 5; }
    bool has(int index) const override { return index >= 0 && index < 5; }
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
    CurveCheckBox& box(int index) const { return boxes_().at(static_cast<std::size_t>(index)); }
    std::function<Boxes&()> boxes_;
    std::function<void()> changed_;
  };

  std::string windowName_;
  ModelBoxes boxes_;
};

}  // namespace orvalis::ui
