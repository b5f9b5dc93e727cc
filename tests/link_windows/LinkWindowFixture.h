// The link's windows offscreen against simulated instruments: the link's
// harness (real driver, pseudo-terminals, a settings file in a temporary
// program folder), a QApplication, and every box of the program answered
// and recorded in one place.
#pragma once

#include <QCoreApplication>
#include <QEvent>

#include "link/LinkHarness.h"
#include "link/LinkSettings.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ShellTables.h"
#include "shell/ui/WindowRegistry.h"
#include "support/QtTestApp.h"

namespace orvalis::testing {

class LinkWindowFixture : public LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    qtApp();
    shellTables().autoBaudSearch = false;
  }
  void TearDown() override {
    ui::windows().unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    LinkFixture::TearDown();
  }

  std::vector<std::string> boxTexts() const { return boxes.texts(); }
};

}  // namespace orvalis::testing
