// Small services the shell's windows share: opening another group's window
// by name (or saying it is not installed), the maker's web page, the end
// of the process, and a window placed in the middle of the screen.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <string>

namespace orvalis::ui {

// Loads and shows the window registered under `name` in front. When no
// group has registered it, says "<what> is not part of this installation." and
// returns nullptr.
QWidget* showRegisteredWindow(const QString& name, const std::string& what);

// Opens a web address in the desktop's browser. Tests put in their own.
using WebPageOpener = std::function<bool(const std::string& address)>;
void setWebPageOpener(WebPageOpener opener);  // empty: back to the browser
bool OpenWebSite();

// Ends the process with the code. By default the event loop ends and main
// returns; tests put in their own.
using ProcessEnd = std::function<void(int code)>;
void setProcessEnd(ProcessEnd end);  // empty: back to the default
void endProcess(int code);

// Sizes a window in twips (15 to a pixel) and centres it on its screen.
void centreOnScreen(QWidget* window, int widthTwips, int heightTwips, bool fixed = true);

}  // namespace orvalis::ui
