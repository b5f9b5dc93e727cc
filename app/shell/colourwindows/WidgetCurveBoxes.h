// Curve boxes of a Qt window: the check boxes named "Name(i)" inside it,
// seen through the plain curve-box interface the colour windows use. A
// curve-drawing window makes one owner for itself while it is loaded; tests
// make one over a window holding named check boxes.
#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "shell/colours/CurveBoxes.h"

namespace orvalis::ui {

class CheckBoxArray : public CurveBoxes {
 public:
  CheckBoxArray(QWidget* window, QString name) : window_(window), name_(std::move(name)) {}

  QAbstractButton* box(int index) const;
  int count() const override;
  bool has(int index) const override { return box(index) != nullptr; }
  std::string caption(int index) const override;
  void setCaption(int index, const std::string& caption) override;
  bool visible(int index) const override;
  ColourValue foreColour(int index) const override;
  void setForeColour(int index, ColourValue colour) override;
  // The box's "Tag" property.
  std::string tag(int index) const override;

 private:
  QAbstractButton* required(int index) const;
  QPointer<QWidget> window_;
  QString name_;
};

class WidgetCurveBoxOwner : public CurveBoxOwner {
 public:
  // Registers the window under its name until this owner or the window goes.
  WidgetCurveBoxOwner(QWidget* window, std::string windowName);
  ~WidgetCurveBoxOwner() override;
  WidgetCurveBoxOwner(const WidgetCurveBoxOwner&) = delete;
  WidgetCurveBoxOwner& operator=(const WidgetCurveBoxOwner&) = delete;

  CurveBoxes* curveBoxes(const std::string& arrayName) override;
  // The current page of the window's tab control "SSTab1"; 0 without one.
  int currentTab() const override;
  int currentEar() const override { return ear ? ear() : 1; }
  std::string automaticCurveLabel(int curveNumber) const override {
    return automaticLabel ? automaticLabel(curveNumber) : std::string();
  }

  // Where the fitting window's current ear and the response window's
  // automatic labels come from.
  std::function<int()> ear;
  std::function<std::string(int)> automaticLabel;

 private:
  QPointer<QWidget> window_;
  std::string windowName_;
  std::map<std::string, std::unique_ptr<CheckBoxArray>> arrays_;
};

}  // namespace orvalis::ui
