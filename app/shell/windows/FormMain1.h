// The main menu, the program's hub: its buttons and menus open the test menu,
// the office menu, the database manager, the communication set-up, the report
// header settings, the NOAH tools and the about box; they run the analyzer
// tools, check the analyzer connection, set the general date format, open
// help and the maker's web page, and end the program. Its start timer
// finishes the start-up.
#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <array>

#include "shell/mainmenu/MainMenuDispatch.h"

class QAction;

namespace orvalis::ui {

inline constexpr const char* kMainMenuWindow = "formmain1";

class FormMain1 : public QMainWindow, private MainMenuTargets {
  Q_OBJECT

 public:
  FormMain1();
  ~FormMain1() override;

  // Dispatches a command by its lower-case key; may replace it with "database".
  void runMainMenuCommand(QString& key);
  void runMainMenuCommand(const char* key) {
    QString k = QString::fromUtf8(key);
    runMainMenuCommand(k);
  }
  void checkAnalyzerCommunication();
  void openMainMenuHelp();
  void mnuyear_Click(int index);
  void Timer1_Timer();
  // The EXIT button: closes everything, slides the window down and ends.
  void CmdExit_Click();

  QTimer* startTimer() const { return timer1_; }
  QString statusPanelText() const { return panel_->text(); }
  void setStatusPanelText(const QString& text);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Form_Load();
  void buildControls();
  void buildMenus();

  bool openTestMenu() override;
  bool openOfficeMenu() override;
  bool openCommunicationSetup() override;
  bool openDatabaseManager() override;
  bool openWebSite() override;
  bool openAboutBox() override;
  void exitProgram() override;
  bool openPrinterHeader() override;
  bool openNoahTools() override;
  void stopStartTimer() override;
  void letEventsRun() override;
  void closeMainMenu() override;

  QTimer* timer1_ = nullptr;
  QLabel* panel_ = nullptr;
  std::array<QAction*, 6> dateItems_{};
};

// Moves the window down 80 twips a step, letting it paint, until its top
// passes 7200 twips, then ends the process. The program clock paces it.
void slideFormAndEnd(QWidget* window);

}  // namespace orvalis::ui
