// `DSLPrintFrm` "Print DSL Test" and `NALPrintFrm` "Print NAL Test": one
// modeless dialog over the plain print-dialog model, opened by the fitting
// window's print command.
#pragma once

#include <QDialog>
#include <array>

#include "reports/fitting/FittingPrintDialog.h"

class QCheckBox;
class QLabel;

namespace orvalis::ui {

class FittingPrintFrm : public QDialog {
  Q_OBJECT
 public:
  explicit FittingPrintFrm(reports::FittingReportKind kind, QWidget* parent = nullptr);

  const reports::FittingPrintDialogState& state() const { return state_; }
  // Print (`SSCommand3`, Tools menu): the ticked reports, then the dialog closes.
  void printChosen();
  // Configure Header (`SSCommand1`): the header settings, modal; the dialog stays.
  void openHeaderSettings();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  reports::FittingPrintDialogState state_;
  std::array<QCheckBox*, 2> checks_{};
  QWidget* topBar_ = nullptr;
};

// Opens the dialog of the fitting window's print command: the NAL dialog when
// `nal`, else the DSL one, modeless in front of the fitting window.
FittingPrintFrm* openFittingPrintDialog(bool nal);

// Sets the fitting window's print hook to open these dialogs.
void installFittingPrintHook();

}  // namespace orvalis::ui
