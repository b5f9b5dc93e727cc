// Opening the colour and curve-label windows.
#include "shell/colourwindows/ColourWindows.h"

#include <QApplication>
#include <QDialog>
#include <stdexcept>

#include "shell/colourwindows/CrvColorWindow.h"
#include "shell/colourwindows/FittingColourWindow.h"
#include "shell/colourwindows/MultiCurveQ9KWindow.h"
#include "shell/colourwindows/QtColourChooser.h"
#include "shell/colourwindows/ResponseCrvNamesWindow.h"
#include "shell/MessageBox.h"
#include "shell/ui/WindowRegistry.h"

namespace orvalis::ui {

namespace {

// Creates the colour and curve-label windows through the window registry and shows them, modally
// or modeless. The opening functions register the factories first, because a window is then loaded
// by its registered name, and centre it before showing it. SetCurveColorForm stops short of
// showing, so its caller decides when the window appears. The colour chooser is a function-local
// static: its address is handed out as the program's chooser and stays valid between calls.
QtColourChooser& qtChooser() {
  static QtColourChooser chooser;
  return chooser;
}

// These windows open centred on the window they were opened from.
void centreOnOwner(QWidget* window) {
  QWidget* owner = QApplication::activeWindow();
  // With no active window, or when the window is itself the active one, the position is left
  // alone.
  if (!window || !owner || owner == window) return;
  QRect frame = window->frameGeometry();
  frame.moveCenter(owner->frameGeometry().center());
  // The frame's corner is used because move() on a top-level window places the frame, title bar
  // included.
  window->move(frame.topLeft());
}

void execModal(const QString& name) {
  // The cast gives null both for a failed load and for a window that is no QDialog; then nothing
  // is shown.
  if (auto* dialog = qobject_cast<QDialog*>(windows().load(name))) {
    centreOnOwner(dialog);
    dialog->exec();
  }
}

}  // namespace

void registerColourWindows() {
  setPlatformColourChooser(&qtChooser());
  windows().registerFactory("CrvColor", [] { return new CrvColorWindow(); });
  windows().registerFactory("DSLAudioColorsFrm",
                            [] { return new FittingColourWindow(FittingColourKind::Audiometric); });
  windows().registerFactory("DSLColorsFrm", [] { return new FittingColourWindow(FittingColourKind::Dsl); });
  windows().registerFactory("NALColorsFrm", [] { return new FittingColourWindow(FittingColourKind::Nal); });
  windows().registerFactory("ResponseCrvNamesFRM", [] { return new ResponseCrvNamesWindow(); });
  windows().registerFactory("multicrvQ9KFrm", [] { return new MultiCurveQ9KWindow(); });
}

CrvColorWindow* SetCurveColorForm(int screenType, int group) {
  registerColourWindows();
  auto* window = qobject_cast<CrvColorWindow*>(windows().load("CrvColor"));
  if (!window) return nullptr;
  // The session must be set before refreshList, which fills the list from the session's entries.
  window->session().setCurveColorForm(screenType, group);
  window->refreshList();
  return window;
}

void showCurveColourWindow(int screenType, int group) {
  if (CrvColorWindow* window = SetCurveColorForm(screenType, group)) {
    // A window already on screen keeps the place the operator gave it and is only raised.
    if (!window->isVisible()) centreOnOwner(window);
    window->show();
    window->raise();
  }
}

void showFittingColourWindow(FittingColourKind kind) {
  registerColourWindows();
  execModal(QString::fromStdString(fittingColourWindowInfo(kind).windowName));
}

void showResponseCurveNamesWindow() {
  registerColourWindows();
  execModal("ResponseCrvNamesFRM");
}

void openQ9KTools() {
  try {
    registerColourWindows();
    QWidget* window = windows().load("multicrvQ9KFrm");
    if (!window) throw std::runtime_error("The window multicrvQ9KFrm could not be loaded");
    if (!window->isVisible()) centreOnOwner(window);
    window->show();
    window->raise();
  } catch (const std::exception& e) {
    messageBox(std::string("openQ9KTools_ERR: ") + e.what(), BoxButtons::OK);
  }
}

}  // namespace orvalis::ui
