// `CouplerDirectionalForm`, the coupler directional test window: five polar
// tables, the difference table, each curve's settings boxes, the menus and
// tool buttons. It only shows the program-wide directional state
// (directionalWindowState()) and hands its commands to the plain model, so
// closing and opening it again keeps its test, flags and current grid.
#pragma once

#include <QMainWindow>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "coupler/directional/PolarTestSession.h"

class QLabel;
class QLineEdit;
class QCheckBox;
class QGroupBox;
class QMenu;
class QTableWidget;
class QToolBar;

namespace orvalis::ui {

class GridTableBinding;

class CouplerDirectionalForm : public QMainWindow {
  Q_OBJECT
 public:
  CouplerDirectionalForm();
  ~CouplerDirectionalForm() override;

  // Copies the model into the controls.
  void showState();
  // The commands by their words: "new", "open", "save", "saveasnew", "print",
  // "exit", "help", "settings", "checkanalyzercommunication"; others do nothing.
  void runPolarFormCommand(const QString& word);
  void copyToClipboard();
  void copySelToClipboard();
  void getPolarTest();
  void selectCurve(int index);

  // The colour dialog; tests replace it. nullopt is Cancel.
  static std::function<std::optional<std::int32_t>()>& colourChooser();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildMenus();
  void buildToolbar();
  void setCurrentCurveColor();
  void checkConnection();
  void communicationSetup();
  void print();
  // The captions of the tables, given to them as their headings.
  void showGridHeadings();

  QLabel* title_ = nullptr;
  QLabel* current_ = nullptr;
  QLineEdit* mode_ = nullptr;
  QLineEdit* type_ = nullptr;
  QLineEdit* signal_ = nullptr;
  QMenu* editMenu_ = nullptr;
  QMenu* colourMenu_ = nullptr;
  QLabel* statusClient_ = nullptr;
  QLabel* statusAid_ = nullptr;
  std::array<QGroupBox*, directional::kPolarCurves> frames_{};
  std::array<QTableWidget*, directional::kPolarCurves> grids_{};
  std::array<QLabel*, directional::kPolarCurves> gainLabels_{}, curveLabels_{}, diffLabels_{};
  std::array<QCheckBox*, directional::kPolarCurves> checks_{};
  std::array<std::array<QLineEdit*, 7>, directional::kPolarCurves> boxes_{};
  QTableWidget* differenceGrid_ = nullptr;
  std::array<GridTableBinding*, directional::kPolarCurves + 1> bindings_{};
};

// The test menu's openers: a new test of the aid, or a stored test.
QWidget* openNewPolarTest(std::int64_t clientCode, std::int64_t aidCode);
QWidget* openStoredPolarTest(std::int64_t testCode);

}  // namespace orvalis::ui
