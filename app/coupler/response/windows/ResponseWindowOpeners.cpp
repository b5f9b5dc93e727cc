/*
 * Opens the response curves window on a new or a stored test, once the operator has decided about
 * unsaved curves in a window that is already loaded. Both openers take one path: ask, load the
 * test into the shared model that responseWindow() returns, then show the window under the caption
 * for the test kind. The order matters, because the question is about the model that loading
 * refills, and the window draws from that same model.
 */
#include "coupler/response/windows/ResponseWindowOpeners.h"
#include "shell/ui/WindowNames.h"

#include "coupler/response/ResponseSaver.h"
#include "coupler/response/ResponseTest.h"
#include "coupler/response/windows/AddCurvesWindow.h"
#include "coupler/response/windows/ResponseCurvesWindow.h"
#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"
#include "shell/MessageBox.h"
#include "shell/ui/WindowRegistry.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::ui {

namespace {

// The window may hold curves nobody stored: the operator decides first.
bool mayReplaceWindowTest() {
  // A window that is not loaded, or is of another type, casts to null, so nothing is asked.
  auto* window = dynamic_cast<ResponseCurvesWindow*>(windows().find(ui::kResponseCurvesWindow));
  if (!window) return true;
  // What was typed enters the model first, so that unsaved() and a save made from the question
  // both see it.
  window->takeEdits();
  response::ResponseTest& w = response::responseWindow();
  if (mayLeave(w.unsaved(), response::newSessionQuestion(), [&] { return response::SngTestSave(w); })) return true;
  window->showState();
  return false;
}

ResponseCurvesWindow* showWindow(const char* caption) {
  auto* window = windows().load<ResponseCurvesWindow>(ui::kResponseCurvesWindow);
  if (!window) return nullptr;
  response::responseWindow().caption = caption;
  window->redraw();
  // In front and with the keyboard: the person goes on typing there.
  windows().bringToFront(window);
  return window;
}

const char* captionFor(std::int32_t kind) {
  return kind == response::kRealEarKind || kind == 14 ? "Real Ear (Probe) Measurements" : "Response Curves";
}

}  // namespace

ResponseCurvesWindow* openNewResponseTest(std::int32_t kind) {
  if (!mayReplaceWindowTest()) return nullptr;
  navigator::TestMenuState& menu = navigator::testMenuState();
  // The test belongs to the aid it is started for and to that aid's owner.
  std::optional<std::int64_t> aid = menu.data2.currentCode("CliAidCode");
  // A positive currentAidCode wins over the code from data2; with neither, aid stays empty and no
  // owner is looked up.
  if (menu.currentAidCode > 0) aid = menu.currentAidCode;
  std::optional<std::int64_t> client;
  if (aid) {
    try {
      const jet::Value owner = db::currentDatabase()->scalar("SELECT CliCode FROM CliAid WHERE CliAidCode = ?", {*aid});
      // An owner of NULL or 0 leaves client empty. The menu's own CliCode is used only when the
      // query throws.
      if (!owner.isNull() && owner.asInteger() != 0) client = owner.asInteger();
    } catch (const std::exception&) {
      client = menu.data2.currentCode("CliCode");
    }
  }
  response::loadResponseWindow(response::responseWindow(), kind, true, 0, client, aid);
  return showWindow(captionFor(kind));
}

ResponseCurvesWindow* openStoredResponseTest(std::int32_t kind, std::int64_t testCode) {
  if (!mayReplaceWindowTest()) return nullptr;
  response::loadResponseWindow(response::responseWindow(), kind, false, testCode, std::nullopt, std::nullopt);
  return showWindow(captionFor(kind));
}

void registerResponseWindows() {
  if (!windows().hasFactory(ui::kResponseCurvesWindow)) windows().registerFactory(ui::kResponseCurvesWindow, [] { return new ResponseCurvesWindow; });
  if (!windows().hasFactory(ui::kAddCurvesWindow))
    windows().registerFactory(ui::kAddCurvesWindow, [] { return new AddCurvesWindow; });
}

}  // namespace orvalis::ui
