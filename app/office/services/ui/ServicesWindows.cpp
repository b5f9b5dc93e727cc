/*
 * Installs the functions through which the office code opens the client services window and prints
 * record cards. The opener builds the window for the manager's current client and hands it a way
 * to refresh the balance the Office Manager shows. The two card functions share one printing path
 * but differ in their source: one takes the manager's controls, the other reads the widgets of a
 * given window. registerServicesWindows has to run before these hooks are used.
 */
#include "office/services/ui/ServicesWindows.h"

#include "office/OfficeKinds.h"
#include "office/OfficeManager.h"
#include "office/services/RecordCards.h"
#include "office/services/ServicesHook.h"
#include "print/ReportPrinter.h"
#include "shell/report/ReportPrinterChoice.h"
#include "office/services/ui/CliServicesForm.h"
#include "office/services/ui/WindowControls.h"
#include "office/ui/FrmDataEnter.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/TextConversion.h"
#include "shell/ui/WindowRegistry.h"
#include "shell/report/ReportSavedNotice.h"

namespace orvalis::ui {

namespace {

// A null in the record becomes an empty text, so asText is not called on it.
std::string text(const jet::Value& v) { return v.isNull() ? std::string() : v.asText(); }

// The client the window keeps for its life, from the Office Manager's record.
office::ServicesClient clientOf(office::OfficeManager& manager) {
  auto& source = manager.source(office::kClient);
  office::ServicesClient c;
  // Without a current key the client code becomes 0.
  c.cliCode = source.currentKey().value_or(0);
  c.cliNo = text(source.value("CliNo"));
  c.name = text(source.value("CliName"));
  c.lastName = text(source.value("CliLastName"));
  c.birthDate = text(source.value("CliBirthDate"));
  return c;
}

// A card that went into a PDF file says where, as the other reports do.
void tellWhereTheCardWent(const print::Printer& printer) {
  tellWhereReportWent(printer);
}

}  // namespace

void registerServicesWindows() {
  office::servicesWindowHooks().openServices = [](office::OfficeManager& manager) {
    // No parent is given and the window deletes itself on closing, so this pointer needs no owner.
    auto* window = new CliServicesForm(manager.source(office::kClient).sharedConnection(), clientOf(manager));
    // Set after the constructor has already opened the client's data, so it is not yet in place
    // during that first opening.
    window->model().refreshOfficeBalance = [] {
      // The Office Manager may have closed meanwhile; look it up afresh.
      auto* office = dynamic_cast<FrmDataEnter*>(windows().find(kOfficeManagerWindow));
      if (!office) return;
      auto& m = office->model();
      // The manager may stand on another client by now, or on none. The balance is worked out for
      // the client it shows at this moment, not for the one of the services window.
      if (!m.source(office::kClient).hasCurrent()) return;
      m.FindClientBalance(m.source(office::kClient).currentKey().value_or(0));
      office->showModel();
    };
    window->show();
    window->raise();
    window->activateWindow();
  };
  office::servicesWindowHooks().printCard = [](office::OfficeManager& manager, int tab) {
    // False tells the caller that this tab has no card. The test also comes before the casts to an
    // eight-bit number, which would fold a larger tab into the range. A print that fails still
    // returns true, after its message.
    if (tab < office::kClient || tab > office::kPersonnel) return false;
    try {
      auto printer = openReportPrinter(office::cardTitle(static_cast<std::uint8_t>(tab)));
      office::PrnDataHeader(*printer, static_cast<std::uint8_t>(tab), manager.controls());
      tellWhereTheCardWent(*printer);
    } catch (const std::exception& e) {
      messageBox(std::string("PrnDataHeader_Error: ") + e.what());
    }
    return true;
  };
  office::servicesWindowHooks().printWindowCard = [](std::uint8_t kind, const QWidget& window,
                                                     const std::map<std::string, std::string>& pictures) {
    office::FormControls controls = readWindowControls(window);
    // readWindowControls sets no tags, so the picture files come from the caller and are added
    // under their box names before the card is printed.
    for (const auto& [box, file] : pictures) controls.setTag(box, file);
    try {
      auto printer = openReportPrinter(office::cardTitle(kind));
      office::PrnDataHeader(*printer, kind, controls);
      tellWhereTheCardWent(*printer);
    } catch (const std::exception& e) {
      messageBox(std::string("PrnDataHeader_Error: ") + e.what());
    }
  };
}

}  // namespace orvalis::ui
