// A message box as the program draws it, saved as a picture for a person
// to look at: the suites answer boxes from a script, so without this no
// one would ever see them.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <filesystem>
#include <memory>

#include "shell/MessageBox.h"
#include "shell/ui/QtMessageBox.h"

namespace orvalis::testing {

inline void saveBoxPicture(const MessageBoxRequest& request, const std::filesystem::path& png) {
  std::unique_ptr<QMessageBox> box(ui::buildQtMessageBox(request));
  box->setWindowModality(Qt::NonModal);
  box->show();  // a box lays its text out as it is shown
  QApplication::processEvents();
  box->grab().save(QString::fromStdString(png.string()));
}

}  // namespace orvalis::testing
