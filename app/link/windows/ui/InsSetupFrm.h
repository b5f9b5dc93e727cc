// The analyzer print-label window: eight label lines, save, send, restore
// the factory label, check the connection and print. What they do is
// `PrintLabelSetup`'s.
#pragma once

#include <QMainWindow>
#include <array>

#include "link/windows/PrintLabelSetup.h"

class QLineEdit;

namespace orvalis::ui {

class InsSetupFrm : public QMainWindow {
 public:
  static constexpr const char* kWindowName = "insSetupFrm";

  explicit InsSetupFrm(QWidget* parent = nullptr);

  PrintLabelSetup& setup() { return setup_; }
  // The exit button and File > Exit: asks about unsaved changes, then closes.
  void leave();

 private:
  PrintLabelSetup setup_;
  std::array<QLineEdit*, labelLines> lines_{};
};

void registerPrintLabelWindow();

}  // namespace orvalis::ui
