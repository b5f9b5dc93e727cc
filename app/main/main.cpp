// Orvalis32: entry point of the main program. Sets the settings path and the
// product texts, lays out the program folder on a first start, fills the
// program-wide tables and runs the settings defaults pass, then opens the main
// window.
#include <QApplication>
#include <QMainWindow>

#include "shell/MessageBox.h"
#include "shell/ui/ShellUi.h"
#include "shell/ProgramFolder.h"
#include "shell/SettingsAccess.h"
#include "shell/SettingsDefaults.h"
#include "shell/SettingsReaders.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"


int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Orvalis");

  orvalis::ShellState& state = orvalis::shellState();
  const std::filesystem::path folder = orvalis::programFolder();
  state.settingsFilePath = orvalis::settingsFilePathFor(folder);
  state.productName = "Orvalis";
  state.versionText = "Orvalis ver: 3.00 - Feb 25, 2010";
  orvalis::ui::installShellUi();

  std::string error;
  if (!orvalis::layOutProgramFolder(folder, error)) {
    orvalis::messageBox(error, orvalis::BoxIcon::Critical);
    return 1;
  }
  // Settings are written the moment they change: say once that they cannot be.
  if (auto problem = orvalis::settingsWriteProblem(state.settingsFilePath))
    orvalis::messageBox(*problem, orvalis::BoxIcon::Exclamation);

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
