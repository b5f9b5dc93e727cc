// Services shared by the shell's windows.
#include "shell/windows/ShellWindowSupport.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>

#include "shell/helpers/NotInstalled.h"
#include "shell/mainmenu/ExitSequence.h"
#include "shell/mainmenu/MainMenuDispatch.h"
#include "shell/ui/WindowRegistry.h"

namespace orvalis::ui {

namespace {

// Gives the windows shared services, two of which can be replaced: opening the web page and ending
// the process. Each replacement is kept in a function-local static that starts empty, and an empty
// one selects the Qt default. Windows are reached by registry name.
WebPageOpener& webPageOpener() {
  static WebPageOpener opener;
  return opener;
}

ProcessEnd& processEnd() {
  static ProcessEnd end;
  return end;
}

}  // namespace

QWidget* showRegisteredWindow(const QString& name, const std::string& what) {
  if (!windows().hasFactory(name) && !windows().isLoaded(name)) {
    showNotInstalled(what);
    return nullptr;
  }
  return windows().show(name);
}

void setWebPageOpener(WebPageOpener opener) { webPageOpener() = std::move(opener); }

bool OpenWebSite() {
  if (webPageOpener()) return webPageOpener()(kMakerWebAddress);
  return QDesktopServices::openUrl(QUrl(QString::fromUtf8(kMakerWebAddress)));
}

void setProcessEnd(ProcessEnd end) { processEnd() = std::move(end); }

void endProcess(int code) {
  if (processEnd()) {
    processEnd()(code);
    return;
  }
  // This only asks the event loop to finish: the call returns, and the caller's remaining lines
  // still run.
  QCoreApplication::exit(code);
}

void centreOnScreen(QWidget* window, int widthTwips, int heightTwips, bool fixed) {
  const QSize size(widthTwips / kTwipsPerPixel, heightTwips / kTwipsPerPixel);
  if (fixed)
    window->setFixedSize(size);
  else
    window->resize(size);
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // Halves are whole numbers: a 480 by 333 window starts 240 pixels left of the centre and 166
  // above it.
  window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

}  // namespace orvalis::ui
