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
  // The fitting window's client line into the status bar again.
  void takeClientLine();
  // A dialog opened again after it was closed starts as a new one: the ear
  // the fitting window shows now, and no document ticked.
  void reopen();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  reports::FittingPrintDialogState state_;
  std::array<QCheckBox*, 2> checks_{};
  QWidget* topBar_ = nullptr;
  QLabel* panel1_ = nullptr;
  QLabel* panel2_ = nullptr;
};

// Opens the dialog of the fitting window's print command: the NAL dialog when
// `nal`, else the DSL one, modeless in front of the fitting window. A dialog
// already open is brought to the front with the client line taken again; the
// ear it prints stays the one it showed when it opened.
FittingPrintFrm* openFittingPrintDialog(bool nal);

// Sets the fitting window's print hook to open these dialogs.
void installFittingPrintHook();

}  // namespace orvalis::ui
