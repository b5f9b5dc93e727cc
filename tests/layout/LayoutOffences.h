// What makes a window unreadable on a screen, found by looking at the shown
// window as a person would: a frame larger than the screen (or off it), a
// text wider than its control or cut by the frame around it, word-wrapped
// lines that do not fit, a column header narrower than its caption, and a
// tool bar button with no picture. Each offence names the window and the
// control.
#pragma once

#include <QRect>
#include <QWidget>
#include <string>
#include <vector>

namespace orvalis::testing {

std::vector<std::string> layoutOffences(const QString& windowName, QWidget* window, const QRect& screen);

}  // namespace orvalis::testing
