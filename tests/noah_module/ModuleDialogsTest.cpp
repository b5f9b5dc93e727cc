// The module's about box and IMC-server chooser.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "noah/MemoryNoah.h"
#include "shell/ui/ControlNames.h"
#include "support/QtTestApp.h"
#include "window/NoahModuleWindow.h"

namespace orvalis::testing {
namespace {

using namespace noahmodule;

TEST(ModuleDialogs, TheAboutBoxNamesTheModuleVersion) {
  qtApp();
  AboutFrm about("Yarvix Orvalis NOAH Lite ver: 1.3  08/29/2007");
  EXPECT_EQ(about.windowTitle(), "About Orvalis 32");
  EXPECT_EQ(ui::findControl<QLabel>(&about, "prgLabel")->text(), "Yarvix Orvalis NOAH Lite ver: 1.3  08/29/2007");
  EXPECT_EQ(ui::findControl<QPushButton>(&about, "cmdexit2")->toolTip(), "Back");
}

TEST(ModuleDialogs, TheImcChooserListsNamedServersAndGivesTheChosenIndex) {
  qtApp();
  auto platform = std::make_shared<noah::MemoryPlatform>();
  platform->imcServers = {std::make_shared<noah::MemoryImcServer>("First", "id-1"),
                          std::make_shared<noah::MemoryImcServer>("Hidden", ""),
                          std::make_shared<noah::MemoryImcServer>("Second", "id-2")};
  noah::MemoryFactory factory(platform);
  struct Case {
    const char* button;
    int row;
    int result;
  };
  for (const Case c : {Case{"OKButton", 1, 1}, Case{"OKButton", -1, -1}, Case{"CancelButton", 0, -1}}) {
    dlgSelectIMCServer dialog(factory);
    EXPECT_EQ(dialog.windowTitle(), "Select IMC Server");
    EXPECT_EQ(dialog.nModIndex, -1);
    auto* list = ui::findControl<QListWidget>(&dialog, "List1");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), "Second");
    list->setCurrentRow(c.row);
    ui::findControl<QPushButton>(&dialog, c.button)->click();
    EXPECT_EQ(dialog.nModIndex, c.result);
  }
}

}  // namespace
}  // namespace orvalis::testing
