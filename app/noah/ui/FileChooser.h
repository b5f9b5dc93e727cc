// The open-file dialog of the NOAH windows, answerable by tests the way
// message boxes are: a test installs a scripted chooser that hands back the
// files it was given (nothing meaning Cancel) and records what was asked.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace orvalis::ui {

struct FileChoiceRequest {
  std::string title;
  std::string filter;  // Qt's form: "All Files (*)"
  std::string folder;  // where the dialog opens
};

class FileChooserResponder {
 public:
  virtual ~FileChooserResponder() = default;
  virtual std::optional<std::string> choose(const FileChoiceRequest& request) = 0;
};

// Shows the open dialog (or asks the installed test chooser); nothing when
// the operator cancels.
std::optional<std::string> chooseOpenFile(QWidget* parent, const FileChoiceRequest& request);

// While it lives, answers every open dialog from its queue (nothing once the
// queue is empty) and records each request.
class ScriptedFileChooser : public FileChooserResponder {
 public:
  ScriptedFileChooser();
  ~ScriptedFileChooser() override;
  ScriptedFileChooser& thenChoose(std::optional<std::string> file);
  std::optional<std::string> choose(const FileChoiceRequest& request) override;
  const std::vector<FileChoiceRequest>& asked() const { return asked_; }

 private:
  std::deque<std::optional<std::string>> queued_;
  std::vector<FileChoiceRequest> asked_;
  FileChooserResponder* previous_;
};

}  // namespace orvalis::ui
