// The window of the merge import: which office data and which tests come
// over, the policy for clients the current database already holds, Start and
// Cancel, the title line and eleven counters. The run is the merge logic; the
// window hands it the operator's choices and clicks and shows its progress.
#pragma once

#include <QMainWindow>
#include <array>

#include "import/merge/MergeState.h"
#include "import/common/CommitSlices.h"
#include "shell/ui/StepProgressBox.h"

class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace orvalis::ui {

class ImpDBFrm2 : public QMainWindow, public import::merge::MergeWindowPort {
 public:
  static constexpr const char* kWindowName = "ImpDBFrm2";

  explicit ImpDBFrm2(QWidget* parent = nullptr);
  ~ImpDBFrm2() override;

  void clickImpCmd();
  // Builds the question from the choices, asks it; true on Yes.
  bool CheckDBImport(const std::string& sourcePath);
  void openImportHelp();

  // MergeWindowPort
  void showImportCounts(const std::array<int, 11>& counts) override;
  void setImportTitle(const std::string& text) override;
  void showRunning(bool running) override;
  void setBusyPointer(bool busy) override;
  void processEvents() override;
  import::merge::MergeChoices choices() override;
  std::int64_t msBetweenInput() const override { return import::kWindowSliceMs; }
  // Shown in the StepProgressBox.
  bool showStepProgress(const std::string& text, std::size_t done, std::size_t total) override;
  void endStepProgress() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildControls();
  void buildMenus();
  void colourRibbons(const std::vector<QToolButton*>& group, QToolButton* clicked);
  std::vector<std::string> selectedTexts(int list) const;

  QLabel* title_ = nullptr;
  std::array<QLabel*, 11> counters_{};
  std::array<QToolButton*, 2> officeChoice_{};
  std::array<QToolButton*, 3> testChoice_{};
  std::array<QListWidget*, 2> lists_{};
  std::array<QRadioButton*, 4> options_{};
  QPushButton* impCmd_ = nullptr;
  QPushButton* exitCmd_ = nullptr;
  StepProgressBox stepProgress_{this};
};

void registerMergeImportWindow();

}  // namespace orvalis::ui
