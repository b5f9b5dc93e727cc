/*
 * Builds the test menu's window and keeps its widgets in step with the shared testMenuState(),
 * which holds the two outlines, the two record sets and the tab in front. Menu entries, toolbar
 * buttons and Ctrl keys mostly end in runCommand, which offers the word to the navigator first,
 * handles a few words itself and then redraws through showState. Tree lines carry their outline
 * index and key, and a chosen line is checked against the outline before it acts. While showState
 * writes to the widgets, showing_ mutes the handlers those writes would set off. Leaving goes
 * through exitTestMenu, which saves the current codes before it clears the outlines and closes the
 * record sets.
 */
#include "testmenu/windows/TestMenuWindow.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QHeaderView>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "testmenu/OutlineBuilder.h"
#include "testmenu/TestMenuCommands.h"
#include "testmenu/TestMenuState.h"
#include "shell/ShellState.h"
#include "shell/ui/Help.h"
#include "shell/helpers/NotInstalled.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/ItemViewKeys.h"
#include "shell/ui/KeyboardAccess.h"
#include "shell/ui/OfficeEntry.h"
#include "shell/windows/ShellWindowSupport.h"
#include "testmenu/windows/TestWindows.h"
#include "textcase/NameCase.h"

namespace orvalis::ui {
namespace {

using navigator::testMenuState;

// The object name is the only link to the field later: UpdateStatusBar finds it by that name, so a
// name changed here must change there too. The form layout takes the widget over, and the returned
// pointer does not own it.
QLineEdit* field(QFormLayout* form, const char* caption, const char* name) {
  auto* edit = nameControl(new QLineEdit, name);
  edit->setReadOnly(true);
  // Room for a long name or address at this platform's fonts.
  edit->setMinimumWidth(340);
  form->addRow(caption, edit);
  return edit;
}

// A tab of the test menu: an outline on the left and, on the right, the chosen
// line's record as read-only fields under "CLIENT", which the caller adds.
struct OutlinePage {
  QTreeWidget* tree;
  QFormLayout* fields;
};

// The page and all it holds pass to the tab widget with addTab, so the returned pointers are for
// use only and must not be deleted. The tree gets three parts of the spare width to the fields'
// one.
OutlinePage addOutlinePage(QTabWidget* tabs, const char* title, const char* treeName) {
  auto* page = new QWidget;
  auto* pageLayout = new QHBoxLayout(page);
  auto* tree = nameControl(new QTreeWidget, treeName);
  tree->setHeaderHidden(true);
  // A line as wide as its text, reached by scrolling across: an aid's or a
  // test's line is longer than any pane.
  tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // A stretched last section overrides the resize mode set above. With a single column that would
  // hold the lines to the pane's width and leave nothing to scroll.
  tree->header()->setStretchLastSection(false);
  tree->setMinimumWidth(380);
  pageLayout->addWidget(tree, 3);
  auto* fields = new QFormLayout;
  fields->addRow(new QLabel("CLIENT"));
  pageLayout->addLayout(fields, 1);
  tabs->addTab(page, title);
  return {tree, fields};
}

// No current record gives an empty string, so a field is blanked instead of keeping the text of
// the record before.
QString columnText(const navigator::RecordSet& set, const char* column) {
  if (!set.hasCurrent()) return {};
  return QString::fromStdString(set.current()[column].asText());
}

}  // namespace

// Only builds and connects: no records are read and no state is shown here. The widgets are made
// before the connections at the end, so filling the lists sets off none of these handlers.
TestMenuWindow::TestMenuWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle("Orvalis - Test Menu");
  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  navigation_ = nameControl(new QListWidget, "ListView1");
  // The order of these rows must match the order in which the tabs are added below, because a row
  // number is used directly as a tab index: row 1 brings up tab 1.
  navigation_->addItems({"Client - Patient", "Hearing Aid"});
  navigation_->setMaximumHeight(50);
  navigation_->setToolTip("Record kinds");
  layout->addWidget(navigation_);
  tabs_ = nameControl(new QTabWidget, "SSTab1");
  layout->addWidget(tabs_);

  auto [clientTree, clientFields] = addOutlinePage(tabs_, "Clients", "OutOrvalis");
  clientTree_ = clientTree;
  clientTree_->setToolTip("Clients and their tests");
  // Field names must differ across both tabs, since the lookup starts from the whole window and
  // not from one page. That is why the client's name is Text1 here and Text9 on the other tab.
  field(clientFields, "Name", "Text1");
  field(clientFields, "D.O.B.", "Text4");
  field(clientFields, "Client No", "Text3");
  field(clientFields, "Address", "Text5");
  field(clientFields, "City", "Text11");
  field(clientFields, "State", "Text7");
  field(clientFields, "Zip Code", "Zip");
  field(clientFields, "Phone", "Text12");
  field(clientFields, "Comment", "Text6");
  clientFields->addRow(nameControl(new QLabel, "StatusBar3"));

  auto [aidTree, aidFields] = addOutlinePage(tabs_, "Hearing Aids", "Outorvalis2");
  aidTree_ = aidTree;
  aidTree_->setToolTip("Hearing aids and their tests");
  field(aidFields, "Name", "Text9");
  field(aidFields, "D.O.B.", "Text10");
  aidFields->addRow(new QLabel("HEARING AID"));
  field(aidFields, "Manufacturer", "Text18");
  field(aidFields, "Model", "Text22");
  field(aidFields, "Type", "Text21");
  field(aidFields, "Battery Type", "Text20");
  field(aidFields, "Battery Size", "Text19");
  field(aidFields, "Serial #", "Text66");
  field(aidFields, "Aid Ear", "Text25");
  field(aidFields, "Comment", "Text24");
  aidFields->addRow(nameControl(new QLabel, "StatusBar2"));
  setCentralWidget(central);
  nameControl(statusBar(), "StatusBar1");
  resize(1000, 640);

  // Makes a slot that runs one command word. It keeps the pointer and not a copy of the text, so
  // it may only be given strings that outlive the window, as the literals here do.
  auto command = [this](const char* word) { return [this, word] { runCommand(word); }; };
  QMenu* file = menuBar()->addMenu("&File");
  nameControl(file->addAction("New", QKeySequence("Ctrl+N"), this, command("new")), "mhnew");
  nameControl(file->addAction("Open", QKeySequence("Ctrl+O"), this, command("open")), "MhOpen");
  file->addSeparator();
  nameControl(file->addAction("Delete", QKeySequence("F4"), this, command("Delete")), "mhDel");
  file->addSeparator();
  // Leaves directly and not through runCommand, which would end with a redraw from outlines and
  // record sets that leaving has just emptied and closed.
  nameControl(file->addAction("Exit", QKeySequence("Ctrl+E"), this, [this] { exitTestMenu(); }), "mnutstexit");
  QMenu* tools = menuBar()->addMenu("T&ools");
  nameControl(tools->addAction("Reset List", QKeySequence("Ctrl+R"), this,
                               [this] { navigator::refreshOutline(tabs_->currentIndex()); }),
              "mnuAidRefresh");
  tools->addSeparator();
  nameControl(tools->addAction("Previous", this, command("previous")), "mnutstaidpre");
  nameControl(tools->addAction("First", this, command("first")), "mnuhfr");
  nameControl(tools->addAction("Next", this, command("next")), "mnutstaidnxt");
  nameControl(tools->addAction("Last", this, command("last")), "mnuhlr");
  tools->addSeparator();
  // The capital is harmless to the window's own branch: runCommand lowers the word before
  // comparing, so "Sort" here and on the toolbar both match "sort".
  nameControl(tools->addAction("Sort", QKeySequence("F6"), this, command("Sort")), "mnuAidSort");
  nameControl(tools->addAction("Search", QKeySequence("F3"), this, command("search")), "mnutstaidsrc");
  QMenu* view = menuBar()->addMenu("&View");
  nameControl(view->addAction("Main Orvalis Menu", QKeySequence("Ctrl+W"), this,
                              [] {
                                // The first call fetches the stored function and the second runs
                                // it. It is empty until the main menu's owner sets it, and calling
                                // an empty std::function throws, hence the test.
                                if (showMainMenuAfterTestMenu()) showMainMenuAfterTestMenu()();
                              }),
              "mnuOrvalis");
  // Changing the tab is enough: the currentChanged handler below records it in the state and
  // redraws.
  nameControl(view->addAction("Client List", QKeySequence("Ctrl+I"), this, [this] { tabs_->setCurrentIndex(0); }),
              "mnuClients");
  nameControl(view->addAction("Hearing Aid List", QKeySequence("Ctrl+H"), this, [this] { tabs_->setCurrentIndex(1); }),
              "mnuAids");
  nameControl(view->addAction("Office  Manager", QKeySequence("Ctrl+F"), this, command("office")), "mnuAidDetails");
  QMenu* help = menuBar()->addMenu("Help");
  nameControl(help->addAction("Help", QKeySequence("F1"), this, command("help")), "mnuHelp");

  QToolBar* toolbar = nameControl(addToolBar("Toolbar1"), "Toolbar1");
  // The key serves three ends at once: the button's caption, the command word it runs and the tail
  // of its object name, as in "Toolbar1.New". Changing a caption therefore changes the command as
  // well.
  struct Button {
    const char* key;
    const char* tip;
  };
  for (const Button& b : {Button{"New", "New test"}, Button{"Open", "Open test"}, Button{"Delete", "Delete selected test"},
                          Button{"Search", "Search"}, Button{"Sort", "Sort"}, Button{"office", "Office Manager Menu"},
                          Button{"first", "First record"}, Button{"previous", "Previous records"},
                          Button{"next", "Next records"}, Button{"last", "Last records"}, Button{"help", "help"}}) {
    QAction* a = toolbar->addAction(b.key, this, command(b.key));
    a->setToolTip(b.tip);
    a->setObjectName(QString("Toolbar1.") + b.key);
  }
  QAction* reset = toolbar->addAction("Reset List", this, [this] { navigator::refreshOutline(tabs_->currentIndex()); });
  reset->setObjectName("SSCommand3");
  reset->setToolTip("Reset the list");
  QAction* back = toolbar->addAction("Back", this, [this] { exitTestMenu(); });
  back->setObjectName("SSCommand5");
  back->setToolTip("Go back to previous menu");

  // A tab change by the user is written to the state first, because showState sets the tab from
  // the state and would otherwise turn it back. Changes made by showState itself are ignored, or
  // it would be entered again from within. The first line of each outline is opened if there is
  // one.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
    if (showing_) return;
    testMenuState().tab = index;
    auto& s = testMenuState();
    if (s.clientOutline.count()) s.clientOutline.line(0).expanded = true;
    if (s.aidOutline.count()) s.aidOutline.line(0).expanded = true;
    showState();
  });
  // itemClicked comes from the mouse only, so the row that showState sets does not come back
  // through here and no showing_ test is needed.
  connect(navigation_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { tabs_->setCurrentIndex(navigation_->row(item)); });
  // The kind the keys choose (the arrows, Return) is the kind shown and the
  // kind New starts a test for, as a click on it makes it.
  const auto showKind = [this](const QModelIndex& kind) {
    // showState also moves the current row, which must not count as a choice. An invalid index has
    // row -1, which names no tab.
    if (!showing_ && kind.isValid()) tabs_->setCurrentIndex(kind.row());
  };
  chooseRecordsByKeys(navigation_, showKind, showKind);
  // A click on a line's glyph (which opens or closes it).
  for (QTreeWidget* tree : {clientTree_, aidTree_}) {
    const int which = tree == clientTree_ ? 0 : 1;
    // The setExpanded calls in fillTree emit these same signals. Without the showing_ test each
    // redraw would flip the very flags it is drawing.
    auto glyph = [this, which](QTreeWidgetItem* item) {
      if (showing_ || !item) return;
      lineGlyphClicked(which, item->data(0, Qt::UserRole).toInt());
    };
    connect(tree, &QTreeWidget::itemExpanded, this, glyph);
    connect(tree, &QTreeWidget::itemCollapsed, this, glyph);
  }
  // The handler reads the tree's current item and not the signal's argument; the mouse press has
  // already made the clicked line current.
  connect(clientTree_, &QTreeWidget::itemClicked, this, [this] { lineClicked(0, clientTree_); });
  connect(aidTree_, &QTreeWidget::itemClicked, this, [this] { lineClicked(1, aidTree_); });
  // The line the keys reach is the current client or aid, as a click makes
  // it (the fields and the status bar follow); Return opens it as a click
  // does.
  for (QTreeWidget* tree : {clientTree_, aidTree_}) {
    const int which = tree == clientTree_ ? 0 : 1;
    chooseRecordsByKeys(
        tree, [this, which, tree](const QModelIndex&) { lineChosen(which, tree); },
        [this, which, tree](const QModelIndex&) { lineClicked(which, tree); });
  }
}

// The tests run from left to right, so the range is settled before the outline is read. If the
// outline shrank from 12 lines to 5, a tree line with index 8 stops at the count. One whose index
// still fits must also match in key and text, as another record may now stand at that place.
bool TestMenuWindow::selectLineShown(int which, QTreeWidget* tree) {
  QTreeWidgetItem* item = tree->currentItem();
  if (!item) return false;
  auto& outline = which == 0 ? testMenuState().clientOutline : testMenuState().aidOutline;
  const int index = item->data(0, Qt::UserRole).toInt();
  // A line acts only on the record it shows: when the outline was rebuilt
  // under it, the window shows the new lines and the line does nothing.
  if (index < 0 || index >= outline.count() ||
      outline.line(index).key != item->data(0, Qt::UserRole + 1).toLongLong() ||
      QString::fromStdString(outline.line(index).text) != item->text(0)) {
    // Queued because this runs inside a signal of the tree, and the redraw may clear the tree and
    // delete the item being handled. An empty tree, by contrast, returns above without a redraw.
    QMetaObject::invokeMethod(this, [this] { showState(); }, Qt::QueuedConnection);
    return false;
  }
  outline.select(index);
  return true;
}

void TestMenuWindow::lineClicked(int which, QTreeWidget* tree) {
  // The command gets the tree's own number as its tab, and it runs only once the outline's
  // selection is known to be the line on screen.
  if (selectLineShown(which, tree)) navigator::runTestMenuCommand("open", which);
}

void TestMenuWindow::lineChosen(int which, QTreeWidget* tree) {
  // chooseSelectedLine is told only which outline to use, so the selection made by selectLineShown
  // has to come first.
  if (selectLineShown(which, tree)) navigator::chooseSelectedLine(which);
}

// The tree has already opened or closed the line itself; this brings the outline after it by
// flipping its flag. That works because showState left both in the same state. Some lines do more:
// a level 2 line also becomes the current record of its tab, and a level 3 line of the client
// outline that begins with "AID" is shown in the aid outline. Other lines are only flipped.
void TestMenuWindow::lineGlyphClicked(int which, int index) {
  auto& s = testMenuState();
  navigator::Outline& outline = which == 0 ? s.clientOutline : s.aidOutline;
  if (index < 0 || index >= outline.count()) return;
  // A copy, so that level, key and text stay readable whatever the calls below do to the outlines.
  const navigator::OutlineLine line = outline.line(index);
  outline.line(index).expanded = !line.expanded;
  if (which == 0 && line.level == 2) {
    s.data1.findFirst("CliCode", line.key);
    outline.select(index);
  } else if (which == 0 && line.level == 3 && line.text.rfind("AID", 0) == 0) {
    navigator::ShowInAidOutline(line.key);
  } else if (which == 1 && line.level == 2) {
    s.data2.findFirst("CliAidCode", line.key);
    outline.select(index);
  }
  // Put off until the tree has finished its own expanding or collapsing. The redraw then also
  // brings the fields to the record found above.
  QMetaObject::invokeMethod(this, [this] { showState(); }, Qt::QueuedConnection);
}

namespace {
// The Office Manager on the test menu's client, or on the model of its aid
// with that aid selected.
void openOfficeManager(int tab) {
  // The cast gives null when the window is absent or is not an Office Manager, and the record is
  // then not opened.
  auto* office = dynamic_cast<OfficeManagerEntry*>(showRegisteredWindow(kOfficeManagerWindow, "The Office Manager"));
  const auto& s = testMenuState();
  // The aid tab looks up the model by AidCode and passes CliAidCode along to pick the one aid; the
  // client tab needs CliCode alone. With no current record there is no key, and the window is
  // shown without being sent to a record.
  const auto key = tab == 1 ? s.data2.currentCode("AidCode") : s.data1.currentCode("CliCode");
  if (office && key) office->openOnRecord(tab == 1 ? 1 : 0, *key, tab == 1 ? s.data2.currentCode("CliAidCode") : std::nullopt);
}
}  // namespace

// A false return from the navigator means the word was not its own, and only then are the window's
// words tried. An opener that was never installed yields a notice instead of a call to an empty
// function. The redraw at the end runs in every case, even for a word nobody knows.
void TestMenuWindow::runCommand(const QString& word) {
  const int tab = tabs_->currentIndex();
  if (!navigator::runTestMenuCommand(word.toStdString(), tab)) {
    const std::string w = names::lowerName(word.toStdString());
    auto& openers = navigator::testWindowOpeners();
    if (w == "search") {
      if (openers.openRecordSearch) openers.openRecordSearch(tab);
      else showNotInstalled("The record search window");
    } else if (w == "sort") {
      if (openers.openSortEditor) openers.openSortEditor(tab);
      else showNotInstalled("The sort window");
    }
    else if (w == "office") openOfficeManager(tab);
    else if (w == "help") openHelpGENERAL(this, shellState().helpFilePath, 69);
  }
  showState();
}

// Turns the flat list of levelled lines into a tree, then applies the expanded flags and the
// selection. It must run with showing_ set, since both of those steps send signals.
void TestMenuWindow::fillTree(QTreeWidget* tree, int which) {
  const navigator::Outline& outline = which == 0 ? testMenuState().clientOutline : testMenuState().aidOutline;
  // The lines are made again only when the outline's lines changed: the
  // keys moving through them (which choose a record, and show the window
  // again) leave the tree and the reader's place in it as they are.
  std::vector<ShownLine> lines;
  // The expanded flag is left out of the comparison on purpose: opening or closing a line must not
  // count as a change that rebuilds the tree.
  for (const navigator::OutlineLine& line : outline.lines()) lines.push_back({line.text, line.level, line.key});
  std::vector<ShownLine>& shown = shownLines_[which == 0 ? 0 : 1];
  if (lines != shown || tree->topLevelItemCount() == 0) {
    tree->clear();
    std::vector<QTreeWidgetItem*> parents;
    for (int i = 0; i < outline.count(); ++i) {
      const navigator::OutlineLine& line = outline.line(i);
      const std::size_t depth = static_cast<std::size_t>(line.level > 0 ? line.level - 1 : 0);
      // The list holds the chain of items above the next line, cut back to its depth. For levels
      // 1, 2, 3, 2 the last line has depth 1, so one item is kept and it hangs under the level 1
      // line. The minimum keeps the list from growing: a level 3 line straight after a level 1
      // line hangs under that line instead of meeting a null parent.
      parents.resize(std::min(parents.size(), depth));
      auto* item = parents.empty() ? new QTreeWidgetItem(tree) : new QTreeWidgetItem(parents.back());
      item->setText(0, QString::fromStdString(line.text));
      item->setData(0, Qt::UserRole, i);
      // Together with the index above, the key lets selectLineShown tell whether this line still
      // stands for the same record.
      item->setData(0, Qt::UserRole + 1, QVariant::fromValue<qlonglong>(line.key));
      parents.push_back(item);
    }
    shown = lines;
  }
  // Expanded lines, in line order; the selected line is the current one.
  QTreeWidgetItem* selected = nullptr;
  // The iterator visits a parent before its children and goes into closed lines too. That is the
  // order in which the items were made, so the item at step i belongs to outline line i.
  QTreeWidgetItemIterator it(tree);
  for (int i = 0; *it && i < outline.count(); ++it, ++i) {
    if ((*it)->isExpanded() != outline.line(i).expanded) (*it)->setExpanded(outline.line(i).expanded);
    if (i == outline.selected()) selected = *it;
  }
  // A null selection leaves the tree with no current line. The comparison avoids setting the same
  // item again, which could scroll the tree for nothing.
  if (tree->currentItem() != selected) tree->setCurrentItem(selected);
}

// Rewrites every field from the two record sets. The results of findControl are used without a
// test, so each name here must be one that the constructor gave out.
void TestMenuWindow::UpdateStatusBar() {
  const auto& s = testMenuState();
  statusBar()->showMessage("Database: " + QString::fromStdString(shellState().currentDatabasePath));
  findControl<QLineEdit>(this, "Text1")->setText(columnText(s.data1, "cliFullName"));
  findControl<QLineEdit>(this, "Text3")->setText(columnText(s.data1, "CliNo"));
  findControl<QLineEdit>(this, "Text4")->setText(
      s.data1.hasCurrent() ? QString::fromStdString(navigator::outlineDateText(s.data1.current()["CliBirthDate"])) : "");
  findControl<QLineEdit>(this, "Text5")->setText(columnText(s.data1, "CliAddress"));
  findControl<QLineEdit>(this, "Text11")->setText(columnText(s.data1, "CliCity"));
  findControl<QLineEdit>(this, "Text7")->setText(columnText(s.data1, "CliState"));
  findControl<QLineEdit>(this, "Zip")->setText(columnText(s.data1, "CliZipCode"));
  findControl<QLineEdit>(this, "Text12")->setText(columnText(s.data1, "CliPhone1"));
  findControl<QLineEdit>(this, "Text6")->setText(columnText(s.data1, "CliComment"));
  // The aid tab takes its client from its own record set, so the two tabs may show different
  // clients at the same time.
  findControl<QLineEdit>(this, "Text9")->setText(columnText(s.data2, "ClifullName"));
  findControl<QLineEdit>(this, "Text10")->setText(
      s.data2.hasCurrent() ? QString::fromStdString(navigator::outlineDateText(s.data2.current()["CliBirthDate"])) : "");
  findControl<QLineEdit>(this, "Text20")->setText(columnText(s.data2, "AidBattType"));
  findControl<QLineEdit>(this, "Text19")->setText(columnText(s.data2, "HABattSize"));
  findControl<QLineEdit>(this, "Text18")->setText(columnText(s.data2, "ManName"));
  findControl<QLineEdit>(this, "Text22")->setText(columnText(s.data2, "AidModel"));
  findControl<QLineEdit>(this, "Text21")->setText(columnText(s.data2, "HAType"));
  findControl<QLineEdit>(this, "Text66")->setText(columnText(s.data2, "AidSerialNo"));
  findControl<QLineEdit>(this, "Text25")->setText(columnText(s.data2, "AidEar"));
  findControl<QLineEdit>(this, "Text24")->setText(columnText(s.data2, "HAComment"));
  // The two labels are put together from the fields just written, so these lines have to stay
  // after them.
  findControl<QLabel>(this, "StatusBar3")->setText("Client: " + findControl<QLineEdit>(this, "Text1")->text());
  findControl<QLabel>(this, "StatusBar2")->setText("Aid: Model: " + findControl<QLineEdit>(this, "Text22")->text() +
                                                   " S/N: " + findControl<QLineEdit>(this, "Text66")->text());
}

// The tab comes first because the row of the list is read back from it. Any stored tab other than
// 0 is shown as tab 1. The flag must span all the steps, since setting the tab, the row and the
// trees each sends signals.
void TestMenuWindow::showState() {
  showing_ = true;
  tabs_->setCurrentIndex(testMenuState().tab == 0 ? 0 : 1);
  navigation_->setCurrentRow(tabs_->currentIndex());
  fillTree(clientTree_, 0);
  fillTree(aidTree_, 1);
  UpdateStatusBar();
  showing_ = false;
}

void TestMenuWindow::exitTestMenu() {
  if (exiting_) return;
  // Set before anything else because close() below leads to closeEvent, which would otherwise
  // start leaving a second time.
  exiting_ = true;
  auto& s = testMenuState();
  // The codes must be read while the record sets are open; openTestMenu uses them to find the same
  // client and aid again. With no current record the code saved earlier stays.
  if (auto c = s.data1.currentCode("CliCode")) s.testMenuClientCode = *c;
  if (auto a = s.data2.currentCode("CliAidCode")) s.testMenuClientAidCode = *a;
  s.clientOutline.clear();
  s.aidOutline.clear();
  s.data1.close();
  s.data2.close();
  shellState().testMenuLoaded = false;
  close();
  // Comes last, so the main menu appears once this window has closed.
  if (showMainMenuAfterTestMenu()) showMainMenuAfterTestMenu()();
}

void TestMenuWindow::closeEvent(QCloseEvent* event) {
  // Closing by the window frame takes the same steps as Exit. When Exit itself called close(), the
  // flag is already set and only the accept is left.
  if (!exiting_) {
    exitTestMenu();
  }
  event->accept();
}

void TestMenuWindow::keyReleaseEvent(QKeyEvent* event) {
  // This looks at the modifiers at the moment of release: if Ctrl is let go before the letter, the
  // key goes to the base class and runs nothing here.
  if (!(event->modifiers() & Qt::ControlModifier)) return QMainWindow::keyReleaseEvent(event);
  // A key of a menu entry (Ctrl+N, Ctrl+O, Ctrl+H, Ctrl+R, Ctrl+F) ran that
  // entry when it was pressed: its release runs nothing more (Ctrl+R would
  // search after Reset List).
  const QKeySequence released(event->keyCombination());
  for (const QAction* action : findChildren<QAction*>())
    if (action->isEnabled() && action->shortcut() == released) return;
  // Reached by combinations that no enabled entry claims. Ctrl+P, for example, belongs to no
  // entry, so its release runs "open", and Ctrl+U steps to the previous record.
  switch (event->key()) {
    case Qt::Key_C: case Qt::Key_1: tabs_->setCurrentIndex(0); break;
    case Qt::Key_H: case Qt::Key_2: tabs_->setCurrentIndex(1); break;
    case Qt::Key_B: exitTestMenu(); break;
    case Qt::Key_D: runCommand("delete"); break;
    case Qt::Key_F: runCommand("first"); break;
    case Qt::Key_L: runCommand("last"); break;
    case Qt::Key_N: runCommand("new"); break;
    case Qt::Key_O: runCommand("sort"); break;
    case Qt::Key_P: runCommand("open"); break;
    case Qt::Key_R: runCommand("search"); break;
    case Qt::Key_U: runCommand("previous"); break;
    case Qt::Key_X: runCommand("next"); break;
    default: break;
  }
}

}  // namespace orvalis::ui
