// Wiring of the plain helpers to Qt.
#include "shell/ui/ShellUi.h"

#include "clipboard/Clipboard.h"
#include "print/FontFamilies.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/ClipboardPort.h"
#include "shell/MessageBox.h"
#include "shell/ui/DatePicker.h"
#include "shell/ui/FocusComesBack.h"
#include "shell/ui/FocusRing.h"
#include "shell/ui/FocusedSelectionStyle.h"
#include "shell/ui/KeyboardAccess.h"
#include "shell/ui/OverrideCursorSink.h"
#include "shell/ui/QtMessageBox.h"
#include "shell/ui/RefusedKeys.h"
#include "shell/ui/WindowFit.h"

namespace orvalis::ui {

void installShellUi() {
  // Every window fitted to its texts and the screen, and centred, when shown
  // (once there is an application to watch).
  // Every window named for screen readers, with Tab passed on and the
  // dialog keys, when shown: installed first, so that it sees a window
  // after the fitter has given its tool bars their pictures and looks.
  installKeyboardAccess();
  giveTheKeyboardBackWhenWindowsGo();
  showSelectionsByFocus();
  showFocusRing();
  sayKeysPastTheLength();
  installWindowFitter();
  static bool installed = false;
  if (installed) return;
  installed = true;

  // The families the windows name are drawn in the ones installed with the
  // program, as the pages are printed.
  print::useInstalledFamilies();

  static QtMessageBoxResponder boxes;
  if (!platformMessageBoxResponder()) setPlatformMessageBoxResponder(&boxes);

  static OverrideCursorSink cursor;
  if (PointerSink* previous = setPointerSink(&cursor)) setPointerSink(previous);

  installRefusedDateFocus();

  setPlatformClipboardWriter(
      [](const std::string& text, std::string& error) { return clipboard::setText(text, error); });
}

}  // namespace orvalis::ui
