// The box in which an import window shows the step before its run: shown
// once the step has lasted a second and a half, named "StepProgress", with
// its button "CancelStep".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class QProgressDialog;
class QWidget;

namespace orvalis::ui {

class StepProgressBox {
 public:
  explicit StepProgressBox(QWidget* window) : window_(window) {}
  ~StepProgressBox();
  StepProgressBox(const StepProgressBox&) = delete;
  StepProgressBox& operator=(const StepProgressBox&) = delete;

  // `text` with `done` of `total`, the window's input handled; false once
  // the person pressed Cancel.
  bool show(const std::string& text, std::size_t done, std::size_t total);
  // The step has ended: the box goes, and the next step is timed anew.
  void end();

 private:
  QWidget* window_;
  std::optional<std::int64_t> began_;
  QProgressDialog* box_ = nullptr;
};

}  // namespace orvalis::ui
