// "Orvalis - Convert To Target Curve" (`TargetForm`): the two air-conduction
// curves, the six rules, creating the target in the audiogram window and
// sending it to the analyzer. Shown modally over the audiogram window.
#pragma once

#include <QDialog>

class QListWidget;

namespace orvalis::ui {

class FrmUjoAud;

class TargetForm : public QDialog {
  Q_OBJECT
 public:
  explicit TargetForm(FrmUjoAud* audiogramWindow);
  // The create button: the selected curve by the selected rule.
  void createTarget();
  // The send buttons: 0 the right ear's target, 1 the left ear's.
  void sendTargets(int index);
  // The load: the two curves by the audiogram window's box captions and the
  // last rule preselected, under the window's "TargetErr1: " trap.
  void loadLists();

 private:
  FrmUjoAud* audiogramWindow_;
  QListWidget* curves_ = nullptr;
  QListWidget* rules_ = nullptr;
};

}  // namespace orvalis::ui
