// The general colour window "Orvalis - Curve Colors": lists the calling
// window's curves, shows and picks a curve's colour, resets the calling
// window's boxes to their defaults and saves them. Modeless; it works on the
// window named by the latest SetCurveColorForm.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QListWidget>

#include "shell/colours/CurveColours.h"
#include "shell/ui/ClickableWidgets.h"

namespace orvalis::ui {

class CrvColorWindow : public QDialog {
  Q_OBJECT
 public:
  explicit CrvColorWindow(QWidget* parent = nullptr);

  CurveColourSession& session() { return session_; }
  // Shows the session's list afresh (after SetCurveColorForm).
  void refreshList();

  void pickColour();       // swatch click, Tools "Change Color"
  void saveCurveColors();  // Save, File "Save Settings"
  void changeToDefaultColors();  // Reset, Tools "Change To Default Color"
  void exitWindow();       // exit button, File "Exit"
  // The window's tab order.
  void TAB_CrvColor();

 private:
  void showSelected(int row);
  void paintSwatch();

  CurveColourSession session_;
  QListWidget* list_ = nullptr;
  ColourSwatch* swatch_ = nullptr;
  QFrame* panels_[2] = {nullptr, nullptr};
};

}  // namespace orvalis::ui
