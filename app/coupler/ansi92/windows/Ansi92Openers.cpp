#include "coupler/ansi92/windows/Ansi92Openers.h"
#include "shell/GeneralFormats.h"
#include "shell/ui/WindowNames.h"

#include "coupler/ansi87/CouplerWindowState.h"
#include "coupler/ansisession/AnsiClientAid.h"
#include "coupler/ansi87/Ansi87Store.h"
#include "coupler/ansi92/Ansi92State.h"
#include "coupler/ansi92/Ansi92Store.h"
#include "coupler/ansi92/windows/FrmAnsi92.h"
#include "coupler/windows/TestDataWindow.h"
#include "db/OfficeDatabaseFile.h"
#include "shell/Clock.h"
#include "shell/MessageBox.h"
#include "shell/TextConversion.h"
#include "shell/helpers/ErrorBox.h"
#include "shell/ui/WindowRegistry.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::ui {
namespace {

// Window I and an open FrmAnsi92 leave first, each asking to save a captured
// test; false when the operator keeps one of them.
bool closeCouplerTestWindows() {
  if (!windows().unload(ui::kCouplerTestWindow)) return false;
  if (!closeAnsi92Window()) return false;
  windows().unload("ujoremhit");
  return true;
}

}  // namespace

void writeStatusBar2() {
  ansi92::Ansi92WindowModel& w = ansi92::ansi92Window();
  // The aid the window was opened for and its owner, written as an opened
  // test of theirs shows them; never the test menu's or the office's row.
  try {
    if (w.aidCode)
      ansi92::showAnsi92Owners(ansi87::readAidOwners(*db::currentDatabase(), *w.aidCode, "Client: ", "Hearing Aid: "));
  } catch (const std::exception& e) {
    messageBox("writeStatusBar2_Error: " + ErrorInfo::from(e).description);
  }
  w.perCode.reset();
  w.insCode.reset();
}

bool openAnsi92TestWindow() {
  if (!closeCouplerTestWindows()) return false;
  CouplerTestState& state = couplerTestState();
  ansi92::Ansi92Flags& flags = ansi92::ansi92Flags();
  ansi87::CouplerWindows& cw = ansi87::couplerWindows();
  navigator::TestMenuState& menu = navigator::testMenuState();
  flags.ansi92NewTestFlag = true;
  flags.ansi92SavedFlag = false;
  flags.ansi92CapturedFlag = false;
  state.testState = testStateAnsi92;
  ansi87::resetCouplerWindows();  // the test-data window laid out for this kind
  ansi92::resetAnsi92Window();
  ansi92::Ansi92WindowModel& w = ansi92::ansi92Window();

  // The test belongs to the aid it is started for and to that aid's owner.
  if (menu.currentAidCode <= 0) menu.currentAidCode = menu.data2.currentCode("CliAidCode").value_or(0);
  if (menu.currentAidCode > 0) w.aidCode = menu.currentAidCode;
  try {
    const jet::Value owner =
        db::currentDatabase()->scalar("SELECT CliCode FROM CliAid WHERE CliAidCode = ?", {menu.currentAidCode});
    if (!owner.isNull() && owner.asInteger() != 0) w.clientCode = owner.asInteger();
  } catch (const std::exception&) {
    w.clientCode = menu.data2.currentCode("CliCode");
  }
  // The ANSI session's client and aid details describe this client and aid,
  // unless an open session window still owns them for its own test.
  if (!windows().isLoaded("NewANSIForm")) {
    if (w.clientCode) ansi::GetANSIClientData(static_cast<std::int32_t>(*w.clientCode));
    if (w.aidCode) ansi::GetANSIAidData(static_cast<std::int32_t>(*w.aidCode));
  }

  auto* data = windows().load<TestDataWindow>("ujoremhit");
  auto* window = windows().load<FrmAnsi92>(ui::kAnsi92Window);
  writeStatusBar2();
  cw.dataWindow.caption = "Orvalis - Ansi 1992";
  cw.dataWindow.label3Visible = false;
  w.caption = "Orvalis - Ansi 92";
  w.boxes["HTType"] = "Ansi 92 Test";
  w.label2[4] = " Ansi 92 Test Curves";
  const LocalDateTime now = programClock().now();
  w.boxes["HDate"] = generalDateText(now);
  w.boxes["HTime"] = generalTimeText(now);
  data->showState();
  window->showState();
  window->show();
  window->raise();
  return true;
}

bool openStoredAnsi92Test(std::int64_t aidNumber) {
  if (!closeCouplerTestWindows()) return false;
  ansi92::ansi92Flags().ansi92NewTestFlag = false;
  couplerTestState().testState = testStateAnsi92;
  ansi87::resetCouplerWindows();
  ansi92::resetAnsi92Window();
  ansi87::CouplerWindows& cw = ansi87::couplerWindows();
  (void)aidNumber;  // the opened test's own aid is read from its row
  cw.dataWindow.label3Visible = false;
  auto* data = windows().load<TestDataWindow>("ujoremhit");
  auto* window = windows().load<FrmAnsi92>(ui::kAnsi92Window);  // its load opens the stored test
  data->showState();
  window->showState();
  window->redrawGraph();
  window->show();
  window->raise();
  return true;
}

}  // namespace orvalis::ui
