// What makes a window unreadable on a screen, found by looking at the shown
// window as a person would:
//   - a window larger than the screen (or off it), an inner window or frame
//     that runs past the frame around it;
//   - a tool bar whose commands are partly hidden behind its extension ("»");
//   - a button whose face shows neither a picture nor a caption;
//   - a text wider than the control that paints it (captions, read-only
//     boxes, lists, tabs, column headers, grid cells, status bars), or cut
//     by the frame around it; word-wrapped lines that do not fit;
//   - a small grid that shows only some of its rows or columns, with no scroll bar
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
// of them that lie partly over each other.
std::vector<std::string> desktopOffences(const QRect& screen);
// Only the pairs of shown windows that lie over each other.
std::vector<std::string> overlapOffences();

// The windows shown on the desktop (no menus, tips or pop-ups), the lowest
// first: in the order they were last shown, raised or activated (once
// `trackWindowOrder` runs), with modal windows in front.
std::vector<QWidget*> shownWindows();

// Starts following the order in which windows come to the front; the
// offscreen platform keeps none of its own. Needs a QApplication.
void trackWindowOrder();

}  // namespace orvalis::testing
