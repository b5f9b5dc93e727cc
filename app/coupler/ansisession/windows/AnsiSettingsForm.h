// `AnsiSettingsForm`, "ANSI Settings": the settings of the current ANSI
// session on two pages, the curve colours and the session defaults. It shows
// `AnsiSettingsModel`; the session window stays usable while it is open, and
// closing it applies the changes and redraws the session window.
#pragma once

#include <array>
#include <memory>

#include <QDialog>
#include <QPointer>

#include "ansisession/AnsiSettings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;

namespace orvalis::ui {

class AnsiSettingsForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* kWindowName = "AnsiSettingsForm";
  explicit AnsiSettingsForm(QWidget* parent = nullptr);
  ~AnsiSettingsForm() override;

  // Binds the window to the session window's model and fills it; the
  // session window, when given, must still be there for the closing to
  // apply anything.
  void attach(ansi::AnsiSessionScreen& session, QWidget* sessionWindow = nullptr);
  ansi::AnsiSettingsModel* model() { return model_.get(); }

  // Controls -> model, and model -> controls.
  void readControls();
  void showModel();

  // Escape closes the window as its close box does, so what was typed applies.
  void reject() override;

  // Before the session window stores or leaves the session: what the window
  // holds is applied as its closing would apply it, and the window stays
  // open. False when nothing was applied (Cancel at the clear question);
  // the typing is still there.
  bool applyToSession();
  // The session window redrew: the controls the person has not changed
  // show the session's values again (a Get or Run replaced its settings).
  void showSessionAgain();
  // The session is left: the window closes without applying again.
  void closeApplied();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* buildSessionPage();
  QWidget* buildAnsiPage();
  void changed();
  void command(void (ansi::AnsiSettingsModel::*action)());

  std::unique_ptr<ansi::AnsiSettingsModel> model_;
  QPointer<QWidget> sessionWindow_;
  bool boundToWindow_ = false;
  bool applied_ = false;
  bool filling_ = false;
  QTabWidget* tabs_ = nullptr;
  QLineEdit *generalTestName_ = nullptr, *ansiTestName_ = nullptr;
  QComboBox *operator_ = nullptr, *aidType_ = nullptr, *noise_ = nullptr, *style_ = nullptr, *battery_ = nullptr,
            *hfa_ = nullptr;
  QRadioButton *left_ = nullptr, *right_ = nullptr;
  std::array<QRadioButton*, 3> ansiType_{};
  QCheckBox *symbols_ = nullptr, *lines_ = nullptr, *makeAid_ = nullptr, *makeAnalyzer_ = nullptr,
            *onConnection_ = nullptr, *telecoil_ = nullptr, *batteryOpt_ = nullptr, *check12dB_ = nullptr,
            *agcSwitch_ = nullptr;
  std::array<QCheckBox*, 5> attackRelease_{};
  QPlainTextEdit* notes_ = nullptr;
  QLineEdit *aidManufacturer_ = nullptr, *aidModel_ = nullptr, *aidSerial_ = nullptr, *styleBox_ = nullptr,
            *batteryBox_ = nullptr;
  QLineEdit *analyzerManufacturer_ = nullptr, *analyzerModel_ = nullptr, *analyzerSerial_ = nullptr;
  std::array<QLabel*, 3> curveLabels_{};
  std::array<QWidget*, 3> curveFrames_{};
  QWidget *attackReleaseFrame_ = nullptr, *agcSwitchFrame_ = nullptr;
  QLabel* hfaLabel_ = nullptr;
};

// The session window's Settings: loads the settings window over `over`, bound
// to the session window's model, and shows it without blocking.
void openAnsiSettingsWindow(ansi::AnsiSessionScreen& session, QWidget* over);

}  // namespace orvalis::ui
