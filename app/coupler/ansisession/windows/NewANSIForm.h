// `NewANSIForm`, the ANSI test session window "ANSI Test": the session's
// settings, measured values and graphs on the "ANSI" tab, the curve values on
// the "DATA" tab, and the session's commands. It shows the plain model
// (`AnsiSessionScreen`) and passes every click to it.
#pragma once

#include <QMainWindow>
#include <array>
#include <map>

#include "ansisession/AnsiSessionScreen.h"
#include "shell/helpers/GridModel.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QScrollBar;
class QTabWidget;
class QTableWidget;

namespace orvalis::ui {

class CurveGraphWidget;
class GraphAxisLabels;
class GridTableBinding;

class NewANSIForm : public QMainWindow {
  Q_OBJECT
 public:
  static constexpr const char* kWindowName = "NewANSIForm";
  explicit NewANSIForm(QWidget* parent = nullptr);
  ~NewANSIForm() override;

  ansi::AnsiSessionScreen& screen() { return screen_; }
  bool getSessionChanged() const { return screen_.sessionChanged; }
  // Redraws everything from the session.
  void displayANSISession();
  void displayANSITest();
  // The command keys of the menus and the toolbar.
  void runCommand(const QString& key);
  // The window's load: a session of the session record's client and aid,
  // without an operator and with nothing unsaved. A window that stays loaded
  // runs it again for each session it is given.
  void beginSession();
  // Every way out of the session (closing, New, another session from the
  // test menu): a run stops, what was typed in the settings window joins
  // the session, and a result or change not stored is asked about; the
  // settings window closes once the session is left. False when the session
  // stays, with the settings window as it was (Cancel, or a Yes whose save
  // did not write).
  bool mayLeaveSession();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* buildAnsiTab();
  QWidget* buildDataTab();
  void buildMenus();
  void stopRunBeforeLeaving();
  void showScreen();
  void drawGraphs();
  void copySelection();
  void fitDataGrids();
  void copyAll();
  void printSession();
  void getMeasurementCurvecolor();
  void option(ansi::SessionOption which, int value);

  ansi::AnsiSessionScreen screen_;
  std::map<std::string, QWidget*> fields_;
  QTabWidget* tabs_ = nullptr;
  CurveGraphWidget* responseGraph_ = nullptr;
  CurveGraphWidget* ioGraph_ = nullptr;
  QScrollBar* scroll_ = nullptr;
  QComboBox* hfa_ = nullptr;
  QTableWidget* header_ = nullptr;
  QTableWidget* values_ = nullptr;
  // The values as the value grid shows them, with the header grid's
  // headings standing over its columns.
  GridModel valuesModel_{80, 13, 0, 0};
  GridTableBinding* valuesBinding_ = nullptr;
  std::array<QLabel*, 9> levelLabels_{};
  std::array<QLabel*, 6> ioLabels_{};
  GraphAxisLabels* responseLevels_ = nullptr;
  GraphAxisLabels* responseFrequencies_ = nullptr;
  GraphAxisLabels* ioLevels_ = nullptr;
  GraphAxisLabels* ioInputs_ = nullptr;
  QLabel* statusClient_ = nullptr;
  QLabel* statusAid_ = nullptr;
  QLabel* runNotice_ = nullptr;
};

// The launcher's openers of a new session: test kind 4 ('87), 6 ('96) or
// 20 ('03), for the test menu's client and aid (0: none).
void openNewAnsiSession(std::int32_t testState, std::int64_t clientCode, std::int64_t clientAidCode);

// The test menu's opener of stored test `testCode` (kinds 4, 6 and 20) in the
// session window. The session belongs to the client and aid the stored test
// row names, not to whichever the menu shows.
void openExistingANSITest(std::int64_t testCode, std::int64_t clientCode, std::int64_t clientAidCode);

}  // namespace orvalis::ui
