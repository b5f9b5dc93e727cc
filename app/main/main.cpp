// Orvalis32: entry point of the main program. Sets the settings path and the
// product texts, lays out the program folder on a first start, fills the
// program-wide tables and runs the settings defaults pass, then opens the main
// window.
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

#include "shell/MessageSink.h"
#include "shell/ProgramFolder.h"
#include "shell/SettingsAccess.h"
#include "shell/SettingsDefaults.h"
#include "shell/SettingsReaders.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"

namespace {

// The boxes of the plain logic become real message boxes.
void showMessageBox(const orvalis::MessageRequest& request) {
  QString title = QString::fromStdString(request.title.empty() ? orvalis::shellState().productName : request.title);
  QString text = QString::fromStdString(request.text);
  switch (request.icon) {
    case orvalis::MessageIcon::Warning:
      QMessageBox::warning(nullptr, title, text);
      break;
    case orvalis::MessageIcon::Critical:
      QMessageBox::critical(nullptr, title, text);
      break;
    case orvalis::MessageIcon::Information:
      QMessageBox::information(nullptr, title, text);
      break;
    case orvalis::MessageIcon::None: {
      QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok);
      box.exec();
      break;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Orvalis");

  orvalis::ShellState& state = orvalis::shellState();
  const std::filesystem::path folder = orvalis::programFolder();
  state.settingsFilePath = orvalis::settingsFilePathFor(folder);
  state.productName = "Orvalis";
  state.versionText = "Orvalis ver: 3.00 - Feb 25, 2010";
  orvalis::setMessageSink(showMessageBox);

  std::string error;
  if (!orvalis::layOutProgramFolder(folder, error)) {
    orvalis::showMessage(error, orvalis::MessageIcon::Critical);
    return 1;
  }
  // Settings are written the moment they change: say once that they cannot be.
  if (auto problem = orvalis::settingsWriteProblem(state.settingsFilePath))
    orvalis::showMessage(*problem, orvalis::MessageIcon::Warning);

  orvalis::ProjectLOAD();
  orvalis::InitIniDefaults();
  orvalis::ReadReportParameters();

  QMainWindow window;
  window.setObjectName("formmain1");
  window.setWindowTitle("Orvalis");
  window.resize(640, 420);
  window.show();
  return app.exec();
}
