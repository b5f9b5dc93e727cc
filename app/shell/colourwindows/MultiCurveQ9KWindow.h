// "Q9K-LQ Multicurve Selection": which Q9K curves a capture reads, boxes
// `selCrv`(0..12) ("Curve 1" .. "Curve 4", "Ref 1" .. "Ref 9") and
// "Autoselect" (`autoSelCrv`). Each click changes the program-wide choice at
// once; Save makes it last. Modeless.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <array>

#include "shell/colours/Q9KSelectionEditor.h"

namespace orvalis::ui {

class MultiCurveQ9KWindow : public QDialog {
  Q_OBJECT
 public:
  explicit MultiCurveQ9KWindow(QWidget* parent = nullptr);

  void writeSettings();
  void exitWindow();

 private:
  void showView();

  Q9KSelectionEditor editor_;
  QCheckBox* autoSelect_ = nullptr;
  std::array<QCheckBox*, Q9KMultiCurveSelections::kCurveCount> curves_{};
};

}  // namespace orvalis::ui
