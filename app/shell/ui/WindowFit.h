// Every window readable on the screen it opens on. The windows are laid out
// from the places and sizes they were designed with, in twips for another
// platform's fonts; here the fonts are wider and the screen may be smaller.
// So, whenever a window is shown:
//   - a control whose text does not fit grows until it does, and the
//     controls beside it (or below it) move on by as much; a frame that no
//     longer holds its controls grows with them;
//   - a window larger than the screen's free area gets its body in a scroll
//     area (menus and tool bars stay in view, so the first view shows the
//     window's commands), and its size is held to that area;
//   - the window opens centred on that area the first time it is shown.
// Installed once for the whole program by `installShellUi`.
#pragma once

#include <QRect>
#include <QSize>
#include <QWidget>

class QListView;
#include <optional>

namespace orvalis::ui {

// The screen a person uses these windows on at the least.
inline constexpr QSize kDesignScreen{1280, 800};

// The free area windows are fitted into: the screen's own, except on the
// offscreen platform (which has no real screen) where it is the design
// screen. Tests may name another.
QRect layoutScreenArea(const QWidget* window);
void setLayoutScreenArea(std::optional<QRect> area);

// The width and height a text-bearing control needs to show its whole text
// at its font; an empty size for a control that shows no text.
QSize textNeed(const QWidget* control);

// The width a list's viewport needs to show its widest entry whole.
int listEntriesWidth(const QListView* list);

// Grows the controls of `window` to their texts, moving their neighbours.
void growControlsToText(QWidget* window);
// Puts the window's body in a scroll area when the window is larger than the
// free area, and holds its size to it.
void fitWindowToScreen(QWidget* window);
void centreWindowOnScreen(QWidget* window);

// All three and the tool bar pictures, as a window's first show does.
void fitWindow(QWidget* window);

// Runs `fitWindow` on every window the program shows. Needs a QApplication.
void installWindowFitter();

}  // namespace orvalis::ui
