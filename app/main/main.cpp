// Orvalis32: entry point of the main program.
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

#include "shell/IniSettings.h"
#include "shell/ProgramFolder.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Orvalis");

  std::string error;
  auto folder = orvalis::programFolder();
  if (!orvalis::layOutProgramFolder(folder, error)) {
    QMessageBox::critical(nullptr, "Orvalis", QString::fromStdString(error));
    return 1;
  }

  QMainWindow window;
  window.setObjectName("formmain1");
  window.setWindowTitle("Orvalis");
  window.resize(640, 420);
  window.show();
  return app.exec();
}
