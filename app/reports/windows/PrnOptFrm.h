// `PrnOptFrm`, the print options of the open test: which reports to print,
// the client and aid the test belongs to, and the way to the header settings.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <optional>

#include "reports/coupler/CouplerReportView.h"
#include "reports/coupler/PrintOptions.h"

class QCheckBox;
class QLabel;

namespace orvalis::ui {

class PrnOptFrm : public QDialog {
  Q_OBJECT
 public:
  // `view` is the open test's; none for the audiogram, whose reports read
  // their own window.
  PrnOptFrm(std::int32_t testState, std::optional<reports::CouplerReportView> view, QWidget* parent = nullptr);

  const reports::PrintOptionsState& state() const { return state_; }
  // Print (`SSCommand3`): runs the reports, then closes.
  void printChosen();
  // Header and logo (`SSCommand1`): the header settings, modal.
  void openHeaderSettings();

 private:
  void takeChecks();
  reports::PrintOptionsState state_;
  std::optional<reports::CouplerReportView> view_;
  std::array<QCheckBox*, 5> options_{};
  QLabel* status1_;
  QLabel* status2_;
};

// What the print commands of the test windows call: the print options of the
// open test, modal over `opener`.
void showPrintOptions(QWidget* opener, std::int32_t testState, std::optional<reports::CouplerReportView> view);

// The response window's print command: its own test, kind and models.
void showResponsePrintOptions(QWidget* opener, response::ResponseTest& window);

// Registers `HeaderFrm` with the window registry, so that the main menu's
// printer header command and the test menu's configuration command open it.
void registerReportWindows();

}  // namespace orvalis::ui
