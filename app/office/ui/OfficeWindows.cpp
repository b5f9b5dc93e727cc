#include "office/ui/OfficeWindows.h"

#include "db/OfficeDatabaseFile.h"
#include "jet/DbError.h"
#include "office/ui/FrmDataEnter.h"
#include "office/ui/OfficeMenuFrm.h"
#include "shell/MessageBox.h"
#include "shell/ui/WindowRegistry.h"

namespace orvalis::ui {

void registerOfficeWindows() {
  windows().registerFactory(FrmDataEnter::kWindowName, []() -> QWidget* {
    std::shared_ptr<jet::Connection> db;
    try {
      db = db::currentDatabase();
    } catch (const jet::DbError& e) {
      // The path message is for a path that cannot be used; a file that is
      // there but damaged or of another kind says so in its own words.
      if (e.kind() == jet::ErrorKind::FileNotFound || e.kind() == jet::ErrorKind::InvalidPath)
        messageBox("The database name or path is invalid ! " + e.description(), BoxIcon::Exclamation, "Warning!");
      else
        messageBox("Form_Load_Error: " + e.description());
      return nullptr;
    }
    auto* window = new FrmDataEnter(db);
    window->loadWindow();
    return window;
  });
  windows().registerFactory(OfficeMenuFrm::kWindowName, [] { return new OfficeMenuFrm; });
}

}  // namespace orvalis::ui
