// What makes a window unreadable on a screen, found by looking at the shown
// window as a person would:
//   - a window larger than the screen (or off it), an inner window or frame
//     that runs past the frame around it;
//   - a tool bar whose commands are partly hidden behind its extension ("»");
//   - a button whose face shows neither a picture nor a caption;
//   - a text wider than the control that paints it (captions, read-only
//     boxes, lists, tabs, column headers, grid cells, status bars), or cut
//     by the frame around it; word-wrapped lines that do not fit;
//   - a small grid that shows part of its rows or columns with no scroll bar
//     to reach the rest;
//   - two windows on the desktop that lie partly over each other.
// Each offence names the window and the control.
#pragma once

#include <QRect>
#include <QWidget>
#include <string>
#include <vector>

namespace orvalis::testing {

std::vector<std::string> layoutOffences(const QString& windowName, QWidget* window, const QRect& screen);

// Every window shown on the desktop, each by its objectName, and the pairs
// of them that cover part of each other.
std::vector<std::string> desktopOffences(const QRect& screen);

// The windows shown on the desktop (no menus, tips or pop-ups), the lowest
// first as far as the platform tells: modal windows and the active window
// last.
std::vector<QWidget*> shownWindows();

}  // namespace orvalis::testing
