// The window of the older-program import: the policy for clients the office
// already holds, Start and Cancel, the title line and the eight counters.
// The run itself is the import's plain logic; the window only shows it and
// hands it the operator's choices and clicks.
#pragma once

#include <QMainWindow>
#include <array>

#include "import/older/OrvadosImportState.h"
#include "import/common/CommitSlices.h"
#include "shell/ui/StepProgressBox.h"

class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

namespace orvalis::ui {

class ImportDBFrm : public QMainWindow, public import::ImportWindowPort {
 public:
  static constexpr const char* kWindowName = "ImportDBFrm";

  explicit ImportDBFrm(QWidget* parent = nullptr);
  ~ImportDBFrm() override;

  // The commands of the buttons and menus.
  void clickImpCmd();
  void exitWindow();
  void openImportHelp();

  // ImportWindowPort
  void showImportCounts(const std::array<int, 8>& counts) override;
  void setImportTitle(const std::string& text) override;
  void showRunning(bool running) override;
  void setBusyPointer(bool busy) override;
  void processEvents() override;
  int chosenPolicyOption() override;
  std::int64_t msBetweenInput() const override { return import::kWindowSliceMs; }
  // Shown in the StepProgressBox.
  bool showStepProgress(const std::string& text, std::size_t done, std::size_t total) override {
    return stepProgress_.show(text, done, total);
  }
  void endStepProgress() override { stepProgress_.end(); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void buildMenus();

  QFrame* topLine_ = nullptr;
  QLabel* title_ = nullptr;
  std::array<QLabel*, 8> counters_{};
  std::array<QRadioButton*, 4> options_{};
  QPushButton* impCmd_ = nullptr;
  QPushButton* exitCmd_ = nullptr;
  StepProgressBox stepProgress_{this};
};

// Registers ImportDBFrm with the window registry (again is harmless).
void registerImportWindows();

}  // namespace orvalis::ui
