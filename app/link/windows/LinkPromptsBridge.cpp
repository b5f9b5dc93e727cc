/*
 * Connects the link's message and busy-pointer handlers to the program's own message box and
 * screen pointer.
 */
#include "link/windows/LinkPromptsBridge.h"

#include "link/LinkPrompts.h"
#include "shell/MessageBox.h"
#include "shell/helpers/BusyPointer.h"

namespace orvalis {

namespace {

BoxIcon boxIconOf(LinkIcon icon) {
  switch (icon) {
    case LinkIcon::Information: return BoxIcon::Information;
    case LinkIcon::Exclamation: return BoxIcon::Exclamation;
    case LinkIcon::Stop: return BoxIcon::Critical;
    case LinkIcon::None: break;
  }
  // `None` ends here, as does any value outside the cases.
  return BoxIcon::None;
}

}  // namespace

void installLinkPromptsBridge() {
  LinkPrompts& prompts = linkPrompts();
  // Only empty handlers are filled, so recorders installed earlier stay and a second call changes
  // nothing.
  if (!prompts.showMessage)
    prompts.showMessage = [](const LinkMessage& m) { messageBox(m.text, BoxStyle(BoxButtons::OK, boxIconOf(m.icon)), m.title); };
  if (!prompts.setBusyPointer)
    prompts.setBusyPointer = [](bool busy) { setScreenPointer(busy ? kPointerHourglass : kPointerArrow); };
}

}  // namespace orvalis
