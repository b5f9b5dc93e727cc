/*
 * Answers each request for a file either from the installed responder or, with none installed,
 * from the real dialog, where an empty name means Cancel.
 */
#include "noah/ui/FileChooser.h"

#include "shell/ui/FilesByName.h"

namespace orvalis::ui {

namespace {
FileChooserResponder* g_override = nullptr;
}

std::optional<std::string> chooseOpenFile(QWidget* parent, const FileChoiceRequest& request) {
  if (g_override) return g_override->choose(request);
  const QString file = chooseFileToOpen(parent, QString::fromStdString(request.title),
                                        QString::fromStdString(request.folder), QString::fromStdString(request.filter));
  if (file.isEmpty()) return std::nullopt;
  return file.toStdString();
}

// Remembers the chooser that was installed before and puts it back on destruction, so nested
// choosers must be destroyed in reverse order of their creation.
ScriptedFileChooser::ScriptedFileChooser() : previous_(g_override) { g_override = this; }
ScriptedFileChooser::~ScriptedFileChooser() { g_override = previous_; }

ScriptedFileChooser& ScriptedFileChooser::thenChoose(std::optional<std::string> file) {
  queued_.push_back(std::move(file));
  return *this;
}

std::optional<std::string> ScriptedFileChooser::choose(const FileChoiceRequest& request) {
  asked_.push_back(request);
  if (queued_.empty()) return std::nullopt;
  auto next = queued_.front();
  queued_.pop_front();
  return next;
}

}  // namespace orvalis::ui
