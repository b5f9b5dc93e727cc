// The fitting window as a person switches it: its screens from the window's
// list and the data pages from the buttons of the screens that show them,
// and its views by the controls a person clicks (the ear button, the DSL
// screen's Real Ear / Coupler and SPL / Gain, the Audiometry screen's
// predicted or measured upper limit and transforms, the measured curves'
// boxes). Shared by the walks over the window.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QWidget>
#include <string>

#include "shell/ui/ControlNames.h"

namespace orvalis::testing {

// The screen `number` (1 based, as the window's list shows them) chosen.
inline void chooseFittingScreen(QWidget* fitting, int number) {
  auto* screens = ui::findControl<QListWidget>(fitting, "ListView1");
  if (!screens || !screens->item(number - 1)) return;
  emit screens->itemClicked(screens->item(number - 1));
  QApplication::processEvents();
}

// A button of the window clicked where it shows.
inline void clickFittingButton(QWidget* fitting, const char* button) {
  if (auto* b = ui::findControl<QAbstractButton>(fitting, button); b && b->isVisible()) b->click();
  QApplication::processEvents();
}

// The screen or data page that shows `control`, brought up as a person
// brings it up.
inline void showFittingControl(QWidget* control) {
  QWidget* fitting = control->window();
  auto* screens = ui::findControl<QListWidget>(fitting, "ListView1");
  for (int item = 1; screens && item <= screens->count() && !control->isVisible(); ++item)
    chooseFittingScreen(fitting, item);
  if (!control->isVisible()) {
    chooseFittingScreen(fitting, 2);
    clickFittingButton(fitting, "SSCommand3");  // DSL: View Curve Data
  }
  if (!control->isVisible()) {
    chooseFittingScreen(fitting, 3);
    clickFittingButton(fitting, "SSCommand1");  // NAL: View Parameter Table
  }
  if (!control->isVisible()) {
    chooseFittingScreen(fitting, 3);
    clickFittingButton(fitting, "SSCommand14");  // NAL: View Curve Data
  }
}

// One view of the fitting window for an ear.
struct FittingView {
  const char* name;
  bool coupler;   // the DSL screen's Coupler, else Real Ear
  bool gain;      // its Gain, else SPL
  bool measured;  // the measured upper limit, REDD, RECD and REUG, else the predicted
};

// The views a walk takes each ear through: each choice of each switch.
inline constexpr FittingView kFittingViews[] = {
    {"real ear, SPL, predicted", false, false, false},
    {"real ear, gain, predicted", false, true, false},
    {"coupler, SPL, measured", true, false, true},
    {"coupler, gain, measured", true, true, true},
};

// An option button or a box clicked until it reads `on` (a click on a
// chosen option button changes nothing); false where it is missing.
inline bool setFittingButton(QWidget* fitting, const char* name, int index, bool on = true) {
  auto* b = ui::findControl<QAbstractButton>(fitting, name, index);
  if (!b) return false;
  showFittingControl(b);
  if (b->isChecked() != on) b->click();
  QApplication::processEvents();
  return b->isChecked() == on;
}

// The fitting window switched to `ear` (1 right, 2 left) and `view`, with
// the measured curves of the four stimulus rows shown, by the controls a
// person clicks. An empty text once done, else what could not be switched.
inline std::string switchFittingView(QWidget* fitting, int ear, const FittingView& view) {
  // The ear button says the ear shown ("Ear: RIGHT"); a click shows the other.
  auto* earButton = ui::findControl<QAbstractButton>(fitting, "EarCmd");
  if (!earButton) return "the window has no ear button";
  const auto showsEar = [&] { return earButton->text().contains(ear == 1 ? "RIGHT" : "LEFT"); };
  if (!showsEar()) earButton->click();
  QApplication::processEvents();
  if (!showsEar()) return "the ear button did not show the " + std::string(ear == 1 ? "right" : "left") + " ear";
  struct Choice {
    const char* name;
    int index;
  } choices[] = {{"SSOption2", view.coupler ? 1 : 0}, {"SSOption1", view.gain ? 1 : 0},
                 {"SSOption5", view.measured ? 1 : 0}, {"NALOption", view.measured ? 7 : 6},
                 {"NALOption", view.measured ? 9 : 8}, {"NALOption", view.measured ? 11 : 10}};
  for (const Choice& c : choices)
    if (!setFittingButton(fitting, c.name, c.index)) return std::string(c.name) + "(" + std::to_string(c.index) + ") did not take";
  for (int box : {1, 3, 5, 7})
    if (!setFittingButton(fitting, "CrvLbl4", box)) return "CrvLbl4(" + std::to_string(box) + ") did not take";
  return {};
}

}  // namespace orvalis::testing
