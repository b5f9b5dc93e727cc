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
      if (e.kind() == jet::ErrorKind::FileNotFound || e.kind() == jet::ErrorKind::InvalidPath ||
          e.kind() == jet::ErrorKind::NotADatabase)
        messageBox("The database name or path is invalid !", BoxIcon::Exclamation, "Warning!");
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
