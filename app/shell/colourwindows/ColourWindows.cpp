// Opening the colour and curve-label windows.
#include "shell/colourwindows/ColourWindows.h"

#include <QDialog>
#include <stdexcept>

#include "shell/colourwindows/CrvColorWindow.h"
#include "shell/colourwindows/FittingColourWindow.h"
#include "shell/colourwindows/MultiCurveQ9KWindow.h"
#include "shell/colourwindows/QtColourChooser.h"
#include "shell/colourwindows/ResponseCrvNamesWindow.h"
#include "shell/helpers/MessageBox.h"
#include "shell/ui/WindowRegistry.h"

namespace orvalis::ui {

namespace {

QtColourChooser& qtChooser() {
  static QtColourChooser chooser;
  return chooser;
}

void execModal(const QString& name) {
  if (auto* dialog = qobject_cast<QDialog*>(windows().load(name))) dialog->exec();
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
  window->session().setCurveColorForm(screenType, group);
  window->refreshList();
  return window;
}

void showCurveColourWindow(int screenType, int group) {
  if (CrvColorWindow* window = SetCurveColorForm(screenType, group)) {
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
    if (!windows().show("multicrvQ9KFrm")) throw std::runtime_error("The window multicrvQ9KFrm could not be loaded");
  } catch (const std::exception& e) {
    messageBox(std::string("openQ9KTools_ERR: ") + e.what(), BoxButtons::OK);
  }
}

}  // namespace orvalis::ui
