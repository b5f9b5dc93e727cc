// Curve boxes: every window that draws curves shows one check box per curve
// slot. The caption names the curve, the foreground colour is the colour the
// window draws it in, and its visibility tells whether the curve is shown.
// The colour and label windows reach those boxes only through this interface,
// so they work against any window that owns curve boxes.
#pragma once

#include <string>
#include <vector>

#include "shell/colours/ColourValue.h"

namespace orvalis {

// One control array of curve boxes ("chkCurve", "CrLbl1", "CrvLbl4").
class CurveBoxes {
 public:
  virtual ~CurveBoxes() = default;
  // One past the highest element index; elements below it may be missing.
  virtual int count() const = 0;
  virtual bool has(int index) const = 0;
  virtual std::string caption(int index) const = 0;
  virtual void setCaption(int index, const std::string& caption) = 0;
  virtual bool visible(int index) const = 0;
  virtual ColourValue foreColour(int index) const = 0;
  virtual void setForeColour(int index, ColourValue colour) = 0;
  // The box's tag text (empty when it has none).
  virtual std::string tag(int index) const = 0;
};

// A window that owns curve boxes.
class CurveBoxOwner {
 public:
  virtual ~CurveBoxOwner() = default;
  // The control array of that name, or nullptr when the window has none.
  virtual CurveBoxes* curveBoxes(const std::string& arrayName) = 0;
  // The fitting window's current tab (3 assessment, 4 DSL, 5 NAL); 0 for
  // windows without tabs.
  virtual int currentTab() const { return 0; }
  // The fitting window's current ear: 1 right, 2 left.
  virtual int currentEar() const { return 1; }
  // The automatic label of a curve (1-based) of the response curves window,
  // as its curve information table gives it.
  virtual std::string automaticCurveLabel(int curveNumber) const {
    (void)curveNumber;
    return {};
  }
};

// Windows that own curve boxes make themselves known here while they are
// loaded, under their window name ("ujoansi2", "DSLTestFrm").
void registerCurveBoxOwner(const std::string& windowName, CurveBoxOwner* owner);
// Forgets the owner, if it is still the one registered under the name.
void unregisterCurveBoxOwner(const std::string& windowName, CurveBoxOwner* owner);
// The loaded owner of that name, or nullptr.
CurveBoxOwner* findCurveBoxOwner(const std::string& windowName);

// The owner of that name; throws a numbered error when it is not loaded.
CurveBoxOwner& requireCurveBoxOwner(const std::string& windowName);
// The array of that name; throws a numbered error when the owner has none.
CurveBoxes& requireCurveBoxes(CurveBoxOwner& owner, const std::string& arrayName);
// Throws a numbered error when the array has no element `index`.
void requireCurveBox(const CurveBoxes& boxes, const std::string& arrayName, int index);

// A plain array of curve boxes, for windows that keep their boxes themselves
// and for tests.
class CurveBoxArray : public CurveBoxes {
 public:
  struct Box {
    std::string caption;
    bool visible = true;
    ColourValue foreColour = 0;
    std::string tag;
  };
  CurveBoxArray() = default;
  explicit CurveBoxArray(std::vector<Box> boxes) : boxes_(std::move(boxes)) {}

  std::vector<Box>& boxes() { return boxes_; }
  int count() const override { return static_cast<int>(boxes_.size()); }
  bool has(int index) const override { return index >= 0 && index < count(); }
  std::string caption(int index) const override { return boxes_.at(index).caption; }
  void setCaption(int index, const std::string& caption) override { boxes_.at(index).caption = caption; }
  bool visible(int index) const override { return boxes_.at(index).visible; }
  ColourValue foreColour(int index) const override { return boxes_.at(index).foreColour; }
  void setForeColour(int index, ColourValue colour) override { boxes_.at(index).foreColour = colour; }
  std::string tag(int index) const override { return boxes_.at(index).tag; }

 private:
  std::vector<Box> boxes_;
};

}  // namespace orvalis
