/*
 * Provides simple windows that take the place of the real test menu and audiogram window. Creating
 * a StandInNavigatorWindows registers a factory for both, and destroying it removes them. The
 * windows keep the client they are opened on and set a loaded flag in shellState() for as long as
 * they live. The test menu's Exit button leads back to the main menu.
 */
#include "StandInNavigatorWindows.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "shell/ShellState.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/WindowRegistry.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::ui {

StandInTestMenu::StandInTestMenu() {
  setWindowTitle("Orvalis - Test Menu");
  auto* layout = new QVBoxLayout(this);
  auto* exit = nameControl(new QPushButton("E&xit", this), "cmdExit");
  layout->addWidget(exit);
  connect(exit, &QPushButton::clicked, this, &StandInTestMenu::exitToMainMenu);
  shellState().testMenuLoaded = true;
}

StandInTestMenu::~StandInTestMenu() { shellState().testMenuLoaded = false; }

// A hand-over names no aid, so the aid code becomes 0.
void StandInTestMenu::openOnHandedOverClient(std::int32_t clientCode) { openOnLastClient(clientCode, 0); }

void StandInTestMenu::openOnLastClient(std::int32_t clientCode, std::int32_t clientAidCode) {
  clientCode_ = clientCode;
  clientAidCode_ = clientAidCode;
}

void StandInTestMenu::exitToMainMenu() {
  // Both codes are stored first, so they are in place by the time the main menu shows.
  navigator::testMenuState().testMenuClientCode = clientCode_;
  navigator::testMenuState().testMenuClientAidCode = clientAidCode_;
  windows().show("formmain1");
  close();
}

StandInAudiogramWindow::StandInAudiogramWindow() {
  setWindowTitle("Orvalis - Audiometric Test");
  shellState().audiogramWindowLoaded = true;
}

StandInAudiogramWindow::~StandInAudiogramWindow() { shellState().audiogramWindowLoaded = false; }

void StandInAudiogramWindow::openOnHandedOverTest(std::int32_t clientCode) { clientCode_ = clientCode; }

StandInNavigatorWindows::StandInNavigatorWindows() {
  windows().registerFactory(kTestMenuWindow, [] { return new StandInTestMenu; });
  windows().registerFactory(kAudiogramWindow, [] { return new StandInAudiogramWindow; });
}

StandInNavigatorWindows::~StandInNavigatorWindows() {
  windows().removeFactory(kTestMenuWindow);
  windows().removeFactory(kAudiogramWindow);
}

}  // namespace orvalis::ui
