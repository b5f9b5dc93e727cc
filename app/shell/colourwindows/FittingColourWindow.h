// The fitting window's colour windows `DSLAudioColorsFrm`, `DSLColorsFrm`
// and `NALColorsFrm`: one row per curve (swatch `Picture1`(i), caption
// `crvLabel`(i) in the row's colour) under its headings, with Save, Apply,
// Reset and exit. Modal; the colours live in the window until applied or
// saved.
#pragma once

#include <QDialog>
#include <vector>

#include "shell/colours/FittingColours.h"
#include "shell/ui/ClickableWidgets.h"

namespace orvalis::ui {

class FittingColourWindow : public QDialog {
  Q_OBJECT
 public:
  explicit FittingColourWindow(FittingColourKind kind, QWidget* parent = nullptr);

  FittingColourEditor& editor() { return editor_; }

  void pickCurveColor(int row);
  void saveAndApply();
  void apply();
  void resetToDefaultCurveColors();
  void exitWindow();

 private:
  void showColours();

  FittingColourEditor editor_;
  std::vector<ClickableLabel*> labels_;
  std::vector<ColourSwatch*> swatches_;
};

}  // namespace orvalis::ui
