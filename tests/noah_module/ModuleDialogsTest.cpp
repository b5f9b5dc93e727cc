// The module's about box and IMC-server chooser.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "ModuleFixture.h"
#include "logic/ModuleLists.h"
#include "noah/MemoryNoah.h"
#include "shell/ui/ControlNames.h"
#include "support/QtTestApp.h"
#include "window/NoahModuleWindow.h"

namespace orvalis::testing {
namespace {

using namespace noahmodule;

// Builds the module's dialogs and window directly, never running one modally, and drives them
// through child controls looked up by name. The chooser reads its servers from a factory over an
// in-memory platform, and its outcome is read back from the dialog object after a click. The
// window test instead shares one model with the module's start-up and list functions, so changes
// made through the model must show up in the window's controls.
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
  // Each case gets a fresh dialog, so the starting -1 cannot be left over from the case before.
  // Row -1 clears the selection, and OK then leaves the index at -1. Cancel with row 0 selected
  // also gives -1, so selecting a row alone must not count as a choice.
  for (const Case c : {Case{"OKButton", 1, 1}, Case{"OKButton", -1, -1}, Case{"CancelButton", 0, -1}}) {
    dlgSelectIMCServer dialog(factory);
    EXPECT_EQ(dialog.windowTitle(), "Select IMC Server");
    EXPECT_EQ(dialog.nModIndex, -1);
    auto* list = ui::findControl<QListWidget>(&dialog, "List1");
    ASSERT_EQ(list->count(), 2);
    // "Second" is at position 2 among the supplied servers but at row 1 here. The first case
    // expects 1, so nModIndex is the row in the list, not the position in the platform's servers.
    EXPECT_EQ(list->item(1)->text(), "Second");
    list->setCurrentRow(c.row);
    ui::findControl<QPushButton>(&dialog, c.button)->click();
    EXPECT_EQ(dialog.nModIndex, c.result);
  }
}

}  // namespace
}  // namespace orvalis::testing

namespace orvalis::testing {
namespace {

// Gives the window test its own suite name while keeping the fixture's database, model and clock.
class ModuleWindowNote : public ModuleFixture {};

// Two office clients fit NOAH's Ann Lee by different particulars: the
// window's office list stays empty, and the note under it says why,
// naming each. Once the list shows one client's audiograms, the note goes.
TEST_F(ModuleWindowNote, TheEmptyOfficeListSaysWhy) {
  qtApp();
  pointSettingsAtOffice();
  // The note follows this format: the birth date stored as 1961-05-06 is expected as 1961/05/06.
  shellState().generalDateFormat = "yyyy/mm/dd";
  const auto numbered = db()->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}, {"CliNo", "A-1"}});
  const auto born = db()->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}, {"CliBirthDate", "1961-05-06"}});
  db()->insert("Test", {{"CliCode", born}, {"TstTypeNo", 1}, {"TstDate", "2019-09-09"}, {"TstTime", "09:00:00"}});
  auto ann = addAnnLee();
  // addAnnLee sets the number A-1 but no birth date. With the date added before start, the first
  // office row matches on number and the second on birth date.
  ann->data.birthDate = noah::NoahDate{1961, 5, 6, 0, 0, 0};
  NoahModuleWindow window(model);
  start();
  window.resize(760, 480);
  // Qt reports a child as visible only while its parents are shown, so the note's visibility
  // checks mean nothing without this.
  window.show();
  auto* list = ui::findControl<QListWidget>(&window, "List3");
  auto* note = ui::findControl<QLabel>(&window, "List3Note");
  EXPECT_EQ(list->count(), 0);
  EXPECT_TRUE(note->isVisible());
  EXPECT_EQ(note->text().toStdString(),
            "2 clients of the Orvalis database may be this NOAH client, so none of their audiograms are listed:\n- Ann "
            "Lee (Client Code: " + std::to_string(numbered) + "), number A-1, no birth date, no tests\n- Ann Lee (Client "
            "Code: " + std::to_string(born) + "), no number, born 1961/05/06, 1 test, of 2019/09/09\n\"Start Orvalis\" or \"Export Audiogram To Orvalis\" asks which of them it is, and the list shows that "
            "client's audiograms from then on.");
  window.grab().save(QString::fromStdString((artefactFolder("noah_module") / "office-list-says-why.png").string()));

  // The one holding the number is taken, the other's birth date cleared.
  db()->execute("UPDATE Client SET CliBirthDate = NULL, CliName = 'Eva' WHERE CliCode = ?", {born});
  // Only the model is passed, so the window has to hide the note by following the model, without a
  // second start.
  ListOrvalisAudiograms(model);
  EXPECT_FALSE(note->isVisible());
}

}  // namespace
}  // namespace orvalis::testing
