// Help through the desktop's viewer.
#include "help/HelpViewer.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>
#include <filesystem>

namespace orvalis::help {

namespace {

bool openWithDesktop(const std::string& helpFilePath, long contextId, std::string& error) {
  // The cast also yields null for a console-only QCoreApplication, since desktop services need a
  // GUI application.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    error = "No help viewer is available: the application has not started";
    return false;
  }
  // The desktop viewers know no topic ids; the file opens at its start.
  (void)contextId;
  // fromLocalFile keeps characters such as '#' as part of the path.
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(helpFilePath)))) {
    error = "No viewer could open the help file " + helpFilePath + ".";
    return false;
  }
  return true;
}

Viewer g_viewer = &openWithDesktop;

}  // namespace

bool openHelpAtContext(const std::string& helpFilePath, long contextId, std::string& error) {
  std::error_code ec;
  // Passing ec makes a failed file query count as not found instead of throwing.
  if (helpFilePath.empty() || !std::filesystem::is_regular_file(helpFilePath, ec)) {
    error = "The help file " + (helpFilePath.empty() ? std::string("(none set)") : helpFilePath) + " was not found.";
    return false;
  }
  return g_viewer(helpFilePath, contextId, error);
}

Viewer setViewer(Viewer viewer) {
  Viewer previous = std::move(g_viewer);
  // An empty viewer restores the default, so g_viewer stays callable. Assigning is needed in
  // either case because the move above leaves it unspecified. Passing the returned viewer back
  // undoes the replacement.
  g_viewer = viewer ? std::move(viewer) : Viewer(&openWithDesktop);
  return previous;
}

}  // namespace orvalis::help
