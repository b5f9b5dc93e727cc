// How other windows open the audiometric test window: the client test
// chooser's new audiometric test, a stored test of the test menu's client
// outline, and the start-up hand-over. Each sets the audiometry state first;
// an open window is closed first, which asks about its unsaved test.
#include "audiometry/AudiometryState.h"
#include "audiometry/ui/AudSetupFrm.h"
#include "audiometry/ui/FrmUjoAud.h"
#include "reports/header/HeaderSettings.h"
#include "shell/ShellState.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/ui/WindowRegistry.h"
#include "testmenu/TestMenuCommands.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::ui {
namespace {

// Closes an open audiogram window; false when it stays (the operator
// cancelled, or its save failed).
bool closeOpenAudiogram() { return windows().unload(kAudiogramWindow); }

void openNewAudiogram() {
  if (!closeOpenAudiogram()) return;
  HourglassScope busy;
  auto& state = audiometry::audiometryState();
  const auto& menu = navigator::testMenuState();
  state.currentClientCode = static_cast<std::int32_t>(menu.data1.currentCode("CliCode").value_or(0));
  state.isNewAudiogram = true;
  state.audiogramStored = false;
  state.newAudiogramPending = true;
  state.targetConvRuleR = 0;
  state.targetConvRuleL = 0;
  auto* window = windows().load<FrmUjoAud>(kAudiogramWindow);
  window->loadSequence();
  window->screen().CliNo = std::to_string(state.currentClientCode);
  if (const auto aid = menu.data2.currentCode("CliAidCode")) window->screen().AidNo = std::to_string(*aid);
  window->showModel();
  // In front and with the keyboard: the person goes on typing there.
  windows().bringToFront(window);
}

void openStoredAudiogram() {
  if (!closeOpenAudiogram()) return;
  HourglassScope busy;
  auto& state = audiometry::audiometryState();
  const auto& menu = navigator::testMenuState();
  state.currentTestCode = static_cast<std::int32_t>(menu.currentTestCode);
  state.currentClientCode = static_cast<std::int32_t>(menu.currentClientCode);
  state.isNewAudiogram = false;
  state.audiogramStored = false;
  state.newAudiogramPending = false;
  auto* window = windows().load<FrmUjoAud>(kAudiogramWindow);
  window->loadSequence();
  window->showStoredTestTabs();
  // In front and with the keyboard: the person goes on typing there.
  windows().bringToFront(window);
}

}  // namespace

void registerAudiogramWindow() {
  windows().registerFactory(kAudiogramWindow, [] { return new FrmUjoAud(); });
  windows().registerFactory("audSetupFrm", [] { return new AudSetupFrm(); });
  navigator::TestWindowOpeners& openers = navigator::testWindowOpeners();
  openers.openNewAudiogram = openNewAudiogram;
  openers.openStoredAudiogram = openStoredAudiogram;
  // Another symbol set chosen in the report header settings: an open
  // audiometric window shows its legends and audiograms in it.
  reports::audiogramSymbolsReload() = [] {
    if (!shellState().audiogramWindowLoaded) return;
    if (auto* window = dynamic_cast<FrmUjoAud*>(windows().find(kAudiogramWindow))) window->prepareaudiosymbols();
  };
}

}  // namespace orvalis::ui
