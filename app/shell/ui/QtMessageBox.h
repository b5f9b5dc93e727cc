// The message box drawn with Qt: the button sets, icons, default button and
// title of the program's boxes on a QMessageBox, modal over the active window.
#pragma once

#include <QMessageBox>

#include "shell/MessageBox.h"

namespace orvalis::ui {

class QtMessageBoxResponder : public MessageBoxResponder {
 public:
  BoxAnswer respond(const MessageBoxRequest& request) override;
};

// The Qt box for a request, not yet shown (buttons, icon, default and escape
// buttons, title and text set). Each button's `answer` property holds the
// `BoxAnswer` it gives.
QMessageBox* buildQtMessageBox(const MessageBoxRequest& request, QWidget* parent = nullptr);

QMessageBox::Icon qtIconFor(BoxIcon icon);
QMessageBox::StandardButton qtButtonFor(BoxAnswer answer);

}  // namespace orvalis::ui
