#include "office/aids/ui/AidWindows.h"

#include "db/OfficeDatabaseFile.h"
#include "jet/DbError.h"
#include "office/OfficeState.h"
#include "office/aids/ui/AidDetailsForm.h"
#include "office/aids/ui/AidRepairFrm.h"
#include "office/aids/AidDetailsModel.h"
#include "office/aids/PicturePicker.h"
#include "office/lists/RecordSearch.h"
#include "office/aids/ui/QuickEntryWindows.h"
#include "office/aids/ui/UjoFrmFile2.h"
#include "shell/MessageBox.h"
#include "shell/ui/OfficeEntry.h"
#include "shell/ui/WindowRegistry.h"

namespace orvalis::ui {

namespace {
template <class W>
void registerOnCurrentDatabase(const char* name, bool fromQuickClient) {
  windows().registerFactory(name, [fromQuickClient]() -> QWidget* {
    try {
      if (!fromQuickClient) quickAidHandOver() = {};
      return new W(db::currentDatabase());
    } catch (const jet::DbError& e) {
      messageBox("Form_Load_Error: " + e.description());
      return nullptr;
    }
  });
}
// The aid and repair windows work on the Office Manager's model; should
// that window go first, they go with it rather than outlive what they use.
void dropWithOfficeManager(QWidget* window) {
  if (QWidget* office = windows().find(kOfficeManagerWindow))
    QObject::connect(office, &QObject::destroyed, window, [window] { delete window; });
}
}  // namespace

// A client found by the record search for the aid windows (kinds 11 and
// 12) goes to the target the open window registered, with its names.
static void handClientBack(int kind, std::int64_t cliCode) {
  auto& targets = office::clientHandBackTargets();
  auto target = targets.find(kind);
  if (target == targets.end()) return;
  std::string first, last;
  try {
    const auto rows = db::currentDatabase()->query("SELECT CliName, CliLastName FROM Client WHERE CliCode = ?", {cliCode});
    if (!rows.empty()) {
      first = rows[0].at(0).asText();
      last = rows[0].at(1).asText();
    }
  } catch (const jet::DbError&) {
  }
  target->second(cliCode, first, last);
}

void registerAidWindows() {
  for (int kind : {11, 12})
    office::lists::searchLinks().byKind[kind] = [](int k, std::int64_t key, const office::lists::SearchRow&) {
      handClientBack(k, key);
    };
  registerOnCurrentDatabase<ClientQuickFrm>(ClientQuickFrm::kWindowName, true);
  // Opened from the office menu, the quick aid window has no client handed over.
  registerOnCurrentDatabase<AidQuickFrm>(AidQuickFrm::kWindowName, false);
  auto& links = office::officeLinks();
  links.openAidWindow = [](office::OfficeManager& office) {
    // An open window first runs its closing questions; it stays when the
    // operator's save did not write.
    if (!windows().unload(AidDetailsForm::kWindowName)) return;
    auto* w = new AidDetailsForm(office);
    windows().adopt(AidDetailsForm::kWindowName, w);
    dropWithOfficeManager(w);
    // In front and with the keyboard: the person goes on typing there.
    windows().bringToFront(w);
  };
  links.closeAidWindows = [] {
    for (const char* name : {AidRepairFrm::kWindowName, AidDetailsForm::kWindowName})
      if (!windows().unload(name)) return false;
    return true;
  };
  links.openRepairWindow = [](office::OfficeManager& office) {
    if (AidRepairFrm* w = AidRepairFrm::open(office)) dropWithOfficeManager(w);
  };
  // The picker serves the Office Manager's shown tab; it is modal, so the
  // tab cannot change under it.
  links.openPictureWindow = [](office::OfficeManager& office) {
    office::pictureTargets()[1] = {
        [&office](const std::string& path) { office::setOfficePicture(office, path, true); },
        [&office] { office::removeOfficePicture(office); }};
    UjoFrmFile2 picker(1);
    picker.exec();
    office::pictureTargets().erase(1);
  };
}

}  // namespace orvalis::ui
