/*
 * Loads the list, criteria, sort and search windows through the window registry and fills their
 * models before showing them. registerOfficeListWindows gives the registry a factory per window
 * name and sets the links through which the Office Manager's commands arrive here. The openers
 * share one path: load or reuse a window by name, set up its model, refresh it where needed, then
 * show it. The kind of search and its opener travel through the shared office state.
 */
#include "office/lists/ui/ListWindows.h"

#include "db/OfficeDatabaseFile.h"
#include "jet/DbError.h"
#include "office/OfficeManager.h"
#include "office/OfficeState.h"
#include "office/lists/OfficeListCommands.h"
#include "office/lists/RecordsList.h"

#include <functional>
#include "office/lists/ui/ECriter.h"
#include "office/lists/ui/ESonSrch.h"
#include "office/lists/ui/ESortfrm.h"
#include "office/lists/ui/FrmList.h"
#include "office/ui/FrmDataEnter.h"
#include "shell/MessageBox.h"
#include "shell/ui/WindowRegistry.h"

namespace orvalis::ui {
namespace {

// Gives the registry's window as a W, or null when it is not one, so callers test the result.
// `fresh` tells whether this call loaded the window or found it already loaded.
template <class W>
W* loadWindow(bool* fresh = nullptr) {
  // Asked before load(), after which a reused window could no longer be told from a new one.
  const bool wasLoaded = windows().isLoaded(W::kWindowName);
  if (fresh) *fresh = !wasLoaded;
  return dynamic_cast<W*>(windows().load(W::kWindowName));
}

// The fill runs before anything is shown. When it returns false the window is unloaded, even one
// that was open already, so no list stays up over a model that was not filled. Nothing is said
// here: a message is up to the fill.
void showFilledList(const std::function<bool(office::lists::RecordsList&)>& fill) {
  bool fresh = false;
  auto* list = loadWindow<FrmList>(&fresh);
  if (!list) return;
  auto& model = list->model();
  if (!fill(model)) {
    windows().unload(FrmList::kWindowName);
    return;
  }
  // The layout is read when the window is loaded, not when it is reused.
  if (fresh) model.getGridSettings();
  // Comes after the fill and the reading of the layout, because refresh() puts both on the grid.
  list->refresh();
  list->show();
  list->raise();
  list->activateWindow();
}

void showList(office::OfficeManager& office, bool repairs) {
  showFilledList([&](office::lists::RecordsList& model) {
    return repairs ? office::lists::fillRepairList(model, office) : office::lists::fillOfficeList(model, office);
  });
}

void show(QWidget* w) {
  w->show();
  w->raise();
  w->activateWindow();
}

}  // namespace

office::OfficeManager* liveOfficeManager() {
  auto* window = dynamic_cast<FrmDataEnter*>(windows().find(kOfficeManagerWindow));
  return window ? &window->model() : nullptr;
}

// The model is a member of the window, so the pointer dies with it: ask again at each use instead
// of keeping it.
office::lists::RecordsList* liveRecordsList() {
  auto* window = dynamic_cast<FrmList*>(windows().find(FrmList::kWindowName));
  return window ? &window->model() : nullptr;
}

// The link lambdas capture nothing and get the office with each call, so they hold on to no
// manager that may since have closed.
void registerOfficeListWindows() {
  windows().registerFactory(FrmList::kWindowName, [] { return new FrmList; });
  windows().registerFactory(ECriter::kWindowName, [] { return new ECriter; });
  windows().registerFactory(ESortfrm::kWindowName, [] { return new ESortfrm; });
  windows().registerFactory(ESonSrch::kWindowName, [] { return new ESonSrch; });

  auto& links = office::officeLinks();
  links.showOfficeList = [](office::OfficeManager& office) { showList(office, false); };
  links.showRepairList = [](office::OfficeManager& office) { showList(office, true); };
  links.openSortEditor = [](office::OfficeManager& office, int tab) {
    auto* editor = loadWindow<ESortfrm>();
    if (!editor) return;
    // Opened on every call, since a reused editor may last have served the test menu or the
    // records list, which offer other entries.
    editor->model().open(office::lists::kSortFromOffice,
                         {{"Clients", 1}, {"Hearing Aids", 2}, {"Manufacturers", 3}, {"Test Instruments", 4}, {"Personnel", 5}},
                         tab, &office);
    editor->refresh();
    show(editor);
  };
  links.openRecordSearch = [](office::OfficeManager& office, bool modal) {
    auto* search = loadWindow<ESonSrch>();
    if (!search) return;
    const auto& state = office::officeState();
    search->model().setUp(office.sharedConnection(), state.searchKind, state.openedBy, &office);
    // exec() returns once the search is closed, show() at once.
    if (modal) search->exec();
    else show(search);
  };
}

namespace {
// The search set up for a kind on the current database, before it shows:
// a search shown without its kind has no captions and no query.
ESonSrch* searchOnCurrentDatabase(int searchKind, int openedBy) {
  std::shared_ptr<jet::Connection> db;
  try {
    // Fetched before the window is loaded, so a database error ends in a message with no search
    // window loaded for nothing.
    db = db::currentDatabase();
  } catch (const jet::DbError& e) {
    messageBox("SearchErr1: Sorry! Problem occured while loading search fields. " + e.description());
    return nullptr;
  }
  auto* search = loadWindow<ESonSrch>();
  if (!search) return nullptr;
  // The manager is null while the Office Manager's window is not loaded.
  search->model().setUp(db, searchKind, openedBy, liveOfficeManager());
  return search;
}
}  // namespace

// Takes no kind or opener: the caller must have put both into the office state beforehand.
void openRecordSearch(bool modal) {
  const auto& state = office::officeState();
  auto* search = searchOnCurrentDatabase(state.searchKind, state.openedBy);
  if (!search) return;
  if (modal)
    search->exec();
  else
    show(search);
}

void openRecordSearchFor(int searchKind, int openedBy) {
  // The state takes the kind as eight bits, so kinds must stay within 0 to 255; the search itself
  // is handed the full number.
  office::officeState().searchKind = static_cast<std::uint8_t>(searchKind);
  office::officeState().openedBy = openedBy;
  if (auto* search = searchOnCurrentDatabase(searchKind, openedBy)) {
    // Set before showing, because Qt does not apply a new modality to a window that is already
    // visible.
    search->setWindowModality(Qt::ApplicationModal);
    show(search);
  }
}

void showRepairListOfAid(office::OfficeManager& office, std::int64_t cliAidCode) {
  office::officeState().repairListFromOffice = false;
  office::officeState().openedBy = 4;
  // Both an aid without repairs and a database error give their message here and return false,
  // which makes showFilledList unload the list.
  showFilledList([&](office::lists::RecordsList& model) {
    try {
      if (model.fillAidRepairs(office.sharedConnection(), cliAidCode, &office)) return true;
      messageBox("There is no repair record for this aid!");
    } catch (const jet::DbError& e) {
      messageBox("RepSrcERR1: An error occured while loading search menu..." + e.description() + ". " +
                 std::to_string(e.number()));
    }
    return false;
  });
}

void openSortEditorForTestMenu(int tab) {
  auto* editor = loadWindow<ESortfrm>();
  if (!editor) return;
  editor->model().open(office::lists::kSortFromTestMenu, {{"Clients", 1}, {"Hearing Aids", 2}}, tab);
  editor->refresh();
  show(editor);
}

void showCriteriaBuilder(FrmList& list) {
  bool fresh = false;
  auto* criteria = loadWindow<ECriter>(&fresh);
  if (!criteria) return;
  // A loaded builder keeps its rows as the operator left them, unless the
  // list has been filled with another kind since: its captions and fields
  // would name the other kind's columns.
  if (fresh || criteria->model().loadedKind() != list.model().TableText()) criteria->loadFor(list);
  show(criteria);
}

void showSortEditorForList(FrmList& list) {
  auto* editor = loadWindow<ESortfrm>();
  if (!editor) return;
  // The grid caption up to and including its first blank.
  const std::string& caption = list.model().caption();
  // With a caption such as "Clients List" the blank is at 7, and substr(0, 8) gives "Clients "
  // with its blank. A caption without a blank gives an empty entry.
  const auto blank = caption.find(' ');
  const std::string entry = blank == std::string::npos ? std::string() : caption.substr(0, blank + 1);
  // The editor gets the list's model in place of an office. That pointer leads into the list
  // window and is good only while the window is loaded.
  editor->model().open(office::lists::kSortFromList, {{entry, 1}}, 0, nullptr, &list.model());
  editor->refresh();
  show(editor);
}

}  // namespace orvalis::ui
