// The walk of every window that edits a stored record, over every field it
// lets a person change and every way out it offers. Each window is opened
// on a stored record as a person opens it (the test menu, the Office
// Manager, the services window); the walk finds its fields itself (every
// control that takes typing, by the one table of such controls, every
// drop-down list and every box a click ticks), changes one field at a time
// as a person does, and takes each way out (Back, Exit and its keys, New,
// Open, moving to another record, Escape, the title bar's close box). Each
// way out must ask about the change: where its question offers Cancel the
// walk answers Cancel and the window must stay with the change on screen,
// else No and the office must be as it was; the last way out is answered
// Yes, and the record opened again must show the change. The office is
// read back after every answer. A control the walk finds that is neither a
// field nor named here as none fails the walk: a new field joins it when it
// joins a window.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "AnsiPromptAnswerer.h"
#include "KeyboardFixture.h"
#include "RoadProgram.h"
#include "TypingControls.h"
#include "TypingKeys.h"
#include "StoredResponseTest.h"
#include "TypingTable.h"
#include "shell/GeneralFormats.h"
#include "shell/MessageBox.h"
#include "shell/ui/DatePicker.h"
#include "shell/ui/KeyboardAccess.h"
#include "support/BoxPicture.h"
#include "shell/windows/ShellWindowSupport.h"
#include "support/RoadInstrument.h"
#include "office/ui/FrmDataEnter.h"
#include "coupler/ansisession/AnsiMeasurement.h"
#include "coupler/ansisession/windows/AnsiSettingsForm.h"
#include "coupler/ansisession/windows/NewANSIForm.h"
#include "testmenu/TestMenuCommands.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::testing {
namespace {

using ui::findControl;
using ui::windows;

// ---- the boxes a way out raises ---------------------------------------------

// The question a window puts about what it holds unsaved.
bool isLeavingQuestion(const MessageBoxRequest& box) {
  return box.text.rfind("Do you want to save", 0) == 0 &&
         (box.style.buttons == BoxButtons::YesNo || box.style.buttons == BoxButtons::YesNoCancel);
}

// Answers the boxes while it lives: the leaving question with `leaving`
// (No where the question offers no Cancel), a save's own confirmations of
// what it stores ("$ 25 will be charged to client.") with Yes, any other box
// with its default button; and keeps what was asked.
class WayOutAnswers : public MessageBoxResponder {
 public:
  explicit WayOutAnswers(BoxAnswer leaving) : leaving_(leaving), override_(this) {}
  BoxAnswer respond(const MessageBoxRequest& box) override {
    asked.push_back(box);
    if (isLeavingQuestion(box)) {
      ++leavingQuestions;
      cancelOffered = box.style.buttons == BoxButtons::YesNoCancel;
      if (leaving_ == BoxAnswer::Cancel && !cancelOffered) return BoxAnswer::No;
      return leaving_;
    }
    if (box.text.find("will be") != std::string::npos) return BoxAnswer::Yes;
    return defaultAnswer(box.style);
  }
  std::string said() const {
    std::string out;
    for (const MessageBoxRequest& box : asked) out += "\n  \"" + box.text + "\"";
    return out.empty() ? " nothing" : out;
  }
  std::vector<MessageBoxRequest> asked;
  int leavingQuestions = 0;
  bool cancelOffered = false;

 private:
  BoxAnswer leaving_;
  MessageBoxResponderOverride override_;
};

// ---- fields and ways out -------------------------------------------------------

using Visit = std::function<void(QWidget*)>;

enum class FieldKind { Typed, Choice, Tick, Stepped };

// A field of the record the window shows, found in it by the walk.
struct Field {
  std::string name;  // its control name
  FieldKind kind;
  const TypingRow* row = nullptr;  // the typing table's row, for a field typed into
};

struct WayOut {
  std::string name;
  std::function<void(QWidget* window)> take;
};

// A window on a stored record: how a person opens it there, the ways out
// it offers, and what it shows that is no field of the record.
struct RecordWindow {
  std::string window;          // the typing table's window name
  const char* page = nullptr;  // the typing table's page, where the window has several
  std::string record;          // in words
  std::function<void(const Visit&)> open;
  std::vector<WayOut> ways;
  // The controls found that are no field of the record (a display choice,
  // a list to go to another record), each with why.
  std::map<std::string, std::string> notFields;
  // Buttons that step a stored value with each click (a reflex decay).
  std::vector<std::string> steppedButtons;
  // How the window brings a field's page up, where its own commands do.
  BringUp bringUp = {};
  // Fields whose change every way out asks about, but whose save is refused
  // for a cause outside the way out (said in a box), each with the cause:
  // Yes is checked to ask and refuse aloud, not to store.
  std::map<std::string, std::string> refusedOnSave = {};
  // Where the record's fields are changed, when that is another window the
  // record's window opens over itself (the ANSI session's settings): shown
  // by the window's own command when it is not. The ways out are still the
  // record's window's.
  std::function<QWidget*(QWidget* window)> fieldsIn = {};
};

// The window in which `rw`'s fields stand, for its window `window`.
QWidget* fieldsWindow(const RecordWindow& rw, QWidget* window) { return rw.fieldsIn ? rw.fieldsIn(window) : window; }

// The office as stored, every row of every table, to tell whether an
// answer wrote.
std::string officeRows(jet::Connection& db) {
  std::string out;
  for (const jet::Row& table : db.query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                        "'sqlite_%' ORDER BY name")) {
    const std::string name = table.at(0).asText();
    for (const jet::Row& row : db.query("SELECT * FROM \"" + name + "\" ORDER BY rowid")) {
      out += name + ":";
      for (std::size_t i = 0; i < row.size(); ++i) out += (row.at(i).isNull() ? "~" : row.at(i).asText()) + "|";
      out += "\n";
    }
  }
  return out;
}

// What a field shows now.
std::string fieldShows(QWidget* window, const Field& field) {
  QWidget* control = findControl<QWidget>(window, QString::fromStdString(field.name));
  if (!control) return "(no " + field.name + ")";
  switch (field.kind) {
    case FieldKind::Typed:
      return shownText(control, *field.row);
    case FieldKind::Choice:
      if (auto* list = qobject_cast<QComboBox*>(control)) return list->currentText().toStdString();
      break;
    case FieldKind::Tick:
      if (auto* tick = qobject_cast<QAbstractButton*>(control)) return tick->isChecked() ? "ticked" : "clear";
      break;
    case FieldKind::Stepped:
      if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text().toStdString();
      break;
  }
  return {};
}

// A text of its own for each field (two fields of one record, or two
// records, never meet in a duplicate check), other than the one it shows.
std::string textFor(const std::string& name, const std::string& shown) {
  const std::size_t h = std::hash<std::string>{}(name);
  std::string text = {'W', static_cast<char>('a' + h % 26), static_cast<char>('a' + (h / 26) % 26)};
  if (text == shown) text[0] = 'Z';
  return text;
}

// The first row where two readings of the office differ, for a person to read.
std::string firstDifference(const std::string& before, const std::string& after) {
  std::istringstream a(before), b(after);
  std::string x, y;
  while (true) {
    const bool more = static_cast<bool>(std::getline(a, x));
    const bool moreAfter = static_cast<bool>(std::getline(b, y));
    if (!more && !moreAfter) return "no row differs";
    if (x != y || more != moreAfter) return "before: " + x + "\n  after: " + y;
  }
}

// A date other than the one a box shows, as a person types it in the
// office's format; a time other than the one a time box shows.
std::string otherDateOrTime(const std::string& shown) {
  if (shown.find(':') != std::string::npos) return shown == "14:30" ? "15:45" : "14:30";
  // (before the fixture's today: a birth date after it is refused)
  const std::string one = storedDateShown("2003-06-05");
  return shown == one ? storedDateShown("2002-07-08") : one;
}

// Changes a field as a person does: keys typed over what it shows, another
// item chosen with the arrow keys, a click. What it shows once left.
std::string changeField(QWidget* window, const Field& field, const BringUp& bringUp) {
  SCOPED_TRACE(field.name);
  QWidget* control = findControl<QWidget>(window, QString::fromStdString(field.name));
  EXPECT_NE(control, nullptr) << field.name;
  if (!control) return {};
  if (bringUp) bringUp(control);
  else showPageOf(control);
  const std::string before = fieldShows(window, field);
  switch (field.kind) {
    case FieldKind::Typed: {
      const TypingRow& row = *field.row;
      // The keys the table gives the field, else a date, a time or a text
      // of its own; the second where the first is what it shows already.
      std::vector<std::string> keys;
      if (row.first && row.second) keys = {row.first, row.second};
      else if (row.second) keys = {row.second};
      else if (row.reader == Reader::Date) keys = {otherDateOrTime(before)};
      else keys = {textFor(field.name, before)};
      // A date box is typed into at its field, as a person's Tab reaches it.
      auto* picker = qobject_cast<ui::DatePicker*>(control);
      QWidget* target = picker ? picker->field() : control;
      for (const std::string& k : keys) {
        arrive(target, row, bringUp);
        typeAtFocus(k);
        leave(target);
        if (fieldShows(window, field) != before) break;
      }
      break;
    }
    case FieldKind::Choice: {
      auto* list = qobject_cast<QComboBox*>(control);
      list->setFocus(Qt::TabFocusReason);
      const int was = list->currentIndex();
      QTest::keyClick(list, Qt::Key_Down);
      if (list->currentIndex() == was) QTest::keyClick(list, Qt::Key_Up);
      flushDeletes();
      break;
    }
    case FieldKind::Tick:
    case FieldKind::Stepped: {
      auto* button = qobject_cast<QAbstractButton*>(control);
      // A chosen option of a group is left by choosing another of it.
      auto* option = qobject_cast<QRadioButton*>(button);
      if (option && option->isChecked() && option->autoExclusive())
        for (QRadioButton* other : option->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
          if (other != option && other->isEnabled() && other->isVisible()) {
            button = other;
            break;
          }
      QTest::mouseClick(button, Qt::LeftButton);
      flushDeletes();
      break;
    }
  }
  const std::string after = fieldShows(window, field);
  EXPECT_NE(after, before) << field.name << " did not change";
  return after;
}

class WaysOutWalk : public KeyboardTest {
 protected:
  void SetUp() override {
    KeyboardTest::SetUp();
    ui::installKeyboardAccess();
  }
  void TearDown() override {
    closeAll();
    KeyboardTest::TearDown();
  }

  // Every window closed, as the program closes them; nothing is to be
  // asked by then.
  void closeAll() {
    WayOutAnswers quiet(BoxAnswer::No);
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible()) dialog->reject();
    windows().unloadAll();
    for (QWidget* top : QApplication::topLevelWidgets())
      if (!top->objectName().isEmpty() && top->isVisible() && !windows().isLoaded(top->objectName())) {
        top->close();
        top->deleteLater();
      }
    flushDeletes();
    EXPECT_EQ(quiet.leavingQuestions, 0) << "closing the windows asked:" << quiet.said();
  }

  // The window `name` shown now, in front and with the keyboard.
  static QWidget* inFront(const char* name) {
    QWidget* window = windows().find(name);
    if (!window)
      for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->objectName() == name) window = top;
    if (!window) return nullptr;
    window->activateWindow();
    return activated(window) ? window : nullptr;
  }
  static void trigger(QWidget* window, const char* action) {
    auto* entry = window ? findControl<QAction>(window, action) : nullptr;
    ASSERT_NE(entry, nullptr) << action;
    entry->trigger();
    flushDeletes();
  }
  static WayOut menu(const std::string& name, const char* action) {
    return {name, [action](QWidget* w) { trigger(w, action); }};
  }
  static WayOut keys(const std::string& name, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    return {name, [key, modifiers](QWidget*) { press(key, modifiers); }};
  }
  static WayOut button(const std::string& name, const char* control) {
    return {name, [control](QWidget* w) {
              auto* b = findControl<QAbstractButton>(w, control);
              ASSERT_NE(b, nullptr) << control;
              b->click();
              flushDeletes();
            }};
  }
  static WayOut closeBox() {
    return {"the title bar's close box", [](QWidget* w) {
              w->close();
              flushDeletes();
            }};
  }

  // The fields of the window as it shows its record, found in it; what it
  // holds that the walk cannot place is named in `unplaced`.
  std::vector<Field> fieldsOf(const RecordWindow& rw, QWidget* window, std::vector<std::string>& unplaced,
                              std::vector<std::string>& none) {
    std::vector<Field> fields;
    std::set<std::string> seen;
    const auto add = [&](Field f) {
      if (seen.insert(f.name).second) fields.push_back(std::move(f));
    };
    const auto placed = [&](const std::string& name) {
      const auto why = rw.notFields.find(name);
      if (why == rw.notFields.end()) return false;
      none.push_back(name + ": " + why->second);
      return true;
    };
    // (the typing table knows the controls by the window they stand in)
    const std::string table = rw.fieldsIn ? window->objectName().toStdString() : rw.window;
    for (const TypingControl& c : typingControlsOf(window)) {
      if (c.readOnly || !c.widget->isEnabled()) continue;
      const TypingRow* row = rowFor(table, c);
      if (!row) {
        unplaced.push_back(c.name + " (in no row of the typing table)");
        continue;
      }
      if (rw.page && row->page && std::string(row->page) != rw.page) continue;
      if (rw.page && !row->page && !c.widget->isVisible()) continue;
      if (row->waits) continue;
      // Shown only, never shown, search words, and values the window uses
      // without storing them are no fields of the record.
      const bool stored = row->kept != Kept::Nothing || row->reader == Reader::Date;
      if (row->reader == Reader::Derived || row->reader == Reader::Hidden || row->reader == Reader::Search ||
          !stored) {
        none.push_back(c.name + ": " + readerName(row->reader));
        continue;
      }
      if (auto* list = qobject_cast<QComboBox*>(c.widget); list && !list->isEditable()) continue;
      if (placed(c.name)) continue;
      add({c.name, FieldKind::Typed, row});
    }
    const auto onPage = [&](QWidget* w) {
      if (!rw.page) return true;
      return w->isVisible();
    };
    for (QComboBox* list : window->findChildren<QComboBox*>()) {
      const std::string name = controlNameOf(list);
      if (list->isEditable() || !list->isEnabled() || seen.count(name) || !onPage(list) || list->count() < 2) continue;
      if (!placed(name)) add({name, FieldKind::Choice});
    }
    for (QAbstractButton* tick : window->findChildren<QAbstractButton*>()) {
      if (!tick->isCheckable() || !tick->isEnabled() || !onPage(tick)) continue;
      if (insideOf(tick, window, [](const QWidget* p) { return qobject_cast<const ui::DatePicker*>(p) != nullptr; }))
        continue;
      const std::string name = controlNameOf(tick);
      if (name.empty()) {
        unplaced.push_back(std::string("an unnamed ") + tick->metaObject()->className() + " '" +
                           tick->text().toStdString() + "'");
        continue;
      }
      if (!placed(name)) add({name, FieldKind::Tick});
    }
    for (const std::string& name : rw.steppedButtons) add({name, FieldKind::Stepped});
    return fields;
  }

  // One field of the window changed and taken out by every way out; the
  // record opened again shows the change the last way out's Yes stored.
  void walkField(const RecordWindow& rw, const Field& field) {
    SCOPED_TRACE(rw.window + " " + field.name);
    std::string typed;
    bool cancelOffered = true;
    const bool refused = rw.refusedOnSave.count(field.name) > 0;
    const std::size_t last = rw.ways.size() - 1;
    // Where the question offers Cancel, one visit takes every way out and
    // stays; else each way out has a visit of its own, answered No.
    std::size_t way = 0;
    while (way <= last) {
      bool opened = false;
      rw.open([&](QWidget* window) {
        opened = true;
        typed = changeField(fieldsWindow(rw, window), field, rw.bringUp);
        for (; way <= last; ++way) {
          const WayOut& out = rw.ways[way];
          SCOPED_TRACE(out.name);
          const bool yes = way == last;
          const std::string before = officeRows(*db);
          QPointer<QWidget> guard(window);
          WayOutAnswers answers(yes ? BoxAnswer::Yes : BoxAnswer::Cancel);
          keepWindowPicture(rw, fieldsWindow(rw, window), field.name);
          out.take(window);
          cancelOffered = answers.cancelOffered;
          keepQuestionPicture(rw, answers);
          EXPECT_EQ(answers.leavingQuestions, 1)
              << "the change of " << field.name << " was not asked about by " << out.name << "; the boxes said"
              << answers.said();
          if (yes && refused) {
            EXPECT_GE(answers.asked.size(), 2u) << "the save was neither done nor refused aloud";
            if (guard && guard->isVisible()) {
              WayOutAnswers dropIt(BoxAnswer::No);
              guard->close();
            }
            ++way;
            return;
          }
          if (yes) {
            EXPECT_NE(officeRows(*db) == before, true) << "Yes stored nothing; the boxes said" << answers.said();
            // A way out whose Yes saves and stays leaves the window shown.
            if (guard && guard->isVisible() && qobject_cast<QDialog*>(guard.data())) static_cast<QDialog*>(guard.data())->reject();
            ++way;
            return;
          }
          const std::string after = officeRows(*db);
          EXPECT_EQ(after == before, true) << "an answer that stores nothing wrote: " << firstDifference(before, after);
          if (!answers.cancelOffered) {
            // No: the window went on without the change; the next way out
            // starts from the record again.
            if (guard && guard->isVisible() && qobject_cast<QDialog*>(guard.data())) static_cast<QDialog*>(guard.data())->reject();
            ++way;
            return;
          }
          // Cancel: the window stays, with the change on screen.
          ASSERT_TRUE(guard && guard->isVisible()) << "Cancel did not keep the window";
          EXPECT_EQ(fieldShows(fieldsWindow(rw, window), field), typed) << "Cancel did not keep the change";
          guard->activateWindow();
          activated(guard);
        }
      });
      ASSERT_TRUE(opened) << "the window did not open on " << rw.record;
      closeAll();
    }
    if (refused) return;
    // The record opened again shows what was stored.
    rw.open([&](QWidget* window) {
      EXPECT_EQ(fieldShows(fieldsWindow(rw, window), field), typed)
          << "the record opened again does not show what Yes stored";
      if (auto* dialog = qobject_cast<QDialog*>(window)) dialog->reject();
    });
    closeAll();
  }

  // The window as a field changed in it leaves it, and the question it
  // asks, once per window and page, for a person to look at.
  static std::string pictureName(const RecordWindow& rw) {
    return rw.window + (rw.page ? std::string("-") + rw.page : std::string());
  }
  void keepWindowPicture(const RecordWindow& rw, QWidget* window, const std::string& field) {
    if (!windowsPictured_.insert(pictureName(rw)).second) return;
    const std::string file = pictureName(rw) + "-" + field + "-changed.png";
    window->grab().save(QString::fromStdString((artefactFolder("ways_out") / file).string()));
  }
  void keepQuestionPicture(const RecordWindow& rw, const WayOutAnswers& answers) {
    for (const MessageBoxRequest& box : answers.asked)
      if (isLeavingQuestion(box) && questionsPictured_.insert(pictureName(rw)).second)
        saveBoxPicture(box, artefactFolder("ways_out") / (pictureName(rw) + "-question.png"));
  }
  std::set<std::string> windowsPictured_, questionsPictured_;

  // Every field of a window (those `only` takes, where given), by every way
  // out.
  void walkWindow(const RecordWindow& rw, const std::function<bool(const std::string& field)>& only = {}) {
    SCOPED_TRACE(rw.window + (rw.page ? std::string(" ") + rw.page : std::string()));
    std::vector<Field> fields;
    std::vector<std::string> unplaced, none;
    rw.open([&](QWidget* window) {
      fields = fieldsOf(rw, fieldsWindow(rw, window), unplaced, none);
      if (auto* dialog = qobject_cast<QDialog*>(window)) dialog->reject();
    });
    closeAll();
    std::string list;
    for (const std::string& u : unplaced) list += "\n  " + u;
    EXPECT_TRUE(unplaced.empty()) << "controls the walk cannot place:" << list;
    EXPECT_FALSE(fields.empty()) << "no field found";
    // What the walk found, window by window, for a person to read.
    std::ofstream out(artefactFolder("keyboard") / ("ways-out-" + rw.window + (rw.page ? std::string("-") + rw.page : "") +
                                                    ".txt"));
    out << rw.window << " on " << rw.record << "\nways out:";
    for (const WayOut& w : rw.ways) out << " " << w.name << ";";
    out << "\nfields:\n";
    for (const Field& f : fields) out << "  " << f.name << "\n";
    out << "not fields:\n";
    for (const std::string& n : none) out << "  " << n << "\n";
    out.close();
    for (const Field& field : fields)
      if (!only || only(field.name)) walkField(rw, field);
  }

  // ---- the windows and their records ------------------------------------------

  // The Office Manager on a record kind's page, by its View menu, on the
  // record it showed the first time (moved to with Move First and Move
  // Next, as a person goes back to it: a name changed may have moved it in
  // the page's order).
  void officeOn(const char* page, const Visit& visit) {
    QWidget* office = officeManager();
    ASSERT_NE(office, nullptr);
    trigger(office, page);
    auto* manager = dynamic_cast<ui::FrmDataEnter*>(office);
    ASSERT_NE(manager, nullptr);
    const int kind = manager->model().tab();
    const auto shown = [&] { return manager->model().source(kind).currentKey().value_or(0); };
    std::int64_t& record = officeRecords_[page];
    if (!record) record = shown();
    trigger(office, "mnuMoveFirst");
    for (int step = 0; step < 50 && shown() != record; ++step) trigger(office, "mnuMoveNext");
    ASSERT_EQ(shown(), record) << "the record is not found again";
    visit(office);
  }
  std::map<std::string, std::int64_t> officeRecords_;

  RecordWindow officePage(const char* page, const std::string& record) {
    return {ui::kOfficeManagerWindow,
            page,
            record,
            [this, page](const Visit& visit) { officeOn(page, visit); },
            {menu("File > Exit", "mnuexit"), keys("Ctrl+E", Qt::Key_E), keys("Ctrl+B", Qt::Key_B),
             menu("Move Next", "mnuMoveNext"), keys("Ctrl+X", Qt::Key_X), menu("Move First", "mnuMoveFirst"),
             keys("Ctrl+U", Qt::Key_U), menu("Move Last", "mnuMoveLast"), menu("File > New", "mnuNew"),
             keys("Ctrl+N", Qt::Key_N), keys("Find (F5)", Qt::Key_F5, Qt::NoModifier),
             keys("Sort (F6)", Qt::Key_F6, Qt::NoModifier), closeBox()},
            {},
            {}};
  }

  // The client's aid in the Office Manager's list of the model's aids,
  // then a command of the hearing-aid page on it.
  void onTheAid(const char* command, const char* window, const Visit& visit) {
    officeOn("mnuAid", [&](QWidget* office) {
      auto* aids = findControl<QListWidget>(office, "aidListBox");
      ASSERT_TRUE(aids && aids->count() > 0);
      aids->setCurrentRow(0);
      trigger(office, command);
      QWidget* opened = inFront(window);
      ASSERT_NE(opened, nullptr) << window;
      visit(opened);
    });
  }

  // A modal window's visit, once it has the keyboard.
  static Visit onceActive(const Visit& visit) {
    return [visit](QWidget* modal) {
      EXPECT_TRUE(QTest::qWaitFor([modal] { return QGuiApplication::focusWindow() == modal->windowHandle(); }, 10000))
          << modal->objectName().toStdString() << " never had the keyboard";
      visit(modal);
    };
  }

  // The client's services window, and in it the entry window on the stored
  // row `key` (EDIT), modal: `visit` runs inside its loop.
  void onTheAccountRow(std::int64_t key, bool charge, const Visit& visit) {
    officeOn("mnuClient", [&](QWidget* office) {
      trigger(office, "mnuCliServices");
      QWidget* services = inFront("CliServicesForm");
      ASSERT_NE(services, nullptr);
      auto* rows = findControl<QTreeWidget>(services, "ListView1");
      ASSERT_NE(rows, nullptr);
      // (a charge's row is ticked, a payment's is not; their keys may be alike)
      for (int i = 0; i < rows->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = rows->topLevelItem(i);
        if (row->data(0, Qt::UserRole).toLongLong() == key && (row->checkState(0) == Qt::Checked) == charge)
          rows->setCurrentItem(row);
      }
      bool seen = false;
      whenModalShows(onceActive([&](QWidget* entry) {
        seen = true;
        visit(entry);
      }));
      findControl<QAbstractButton>(services, "SSCommand12")->click();
      flushDeletes();
      EXPECT_TRUE(seen) << "the entry window did not open";
    });
  }

  // A stored test of the client opened from the test menu's clients tab.
  void onTheClientTest(std::int64_t test, const char* window, const Visit& visit) {
    ASSERT_NE(openTestMenuOn(client), nullptr);
    ASSERT_TRUE(roads::openStoredClientTest(test));
    QWidget* opened = inFront(window);
    ASSERT_NE(opened, nullptr) << window;
    // The audiogram window settles on its pages half a second after it opens.
    ASSERT_TRUE(audiogramSettled(opened));
    visit(opened);
  }

  // A stored test of the client's aid opened from the test menu's aids tab.
  void onTheAidTest(std::int64_t test, const char* window, const Visit& visit) {
    ASSERT_NE(openTestMenuOn(client, aid), nullptr);
    trigger(windows().find(ui::kTestMenuWindow), "mnuAids");
    ASSERT_TRUE(roads::openStoredAidTest(test));
    QWidget* opened = inFront(window);
    ASSERT_NE(opened, nullptr) << window;
    visit(opened);
  }

  RecordWindow storedAudiogram();
  std::int64_t capturedTest(const char* model, int launcherEntry, const char* name);
  void walkCapturedTest(const char* model, int launcherEntry, const char* name);
  std::int64_t capturedSession(const char* model);

  // A window the command `action` opens over the one left (a chooser of
  // stored tests), closed by its Back once it shows.
  static WayOut openChooser(const std::string& name, const char* action, const char* chooser) {
    return {name, [action, chooser](QWidget* w) {
              trigger(w, action);
              if (QWidget* shown = windows().find(chooser); shown && shown->isVisible()) shown->close();
              flushDeletes();
            }};
  }
};

TEST_F(WaysOutWalk, TheOfficeManagersRecords) {
  for (const auto& [page, record] : std::vector<std::pair<const char*, const char*>>{
           {"mnuClient", "a stored client"},
           {"mnuAid", "a stored hearing-aid model"},
           {"mnuManufacturer", "a stored manufacturer"},
           {"mnuInstruments", "a stored instrument"},
           {"mnuPersonnel", "a stored member of the personnel"}})
    walkWindow(officePage(page, record));
}


TEST_F(WaysOutWalk, TheHearingAidWindow) {
  walkWindow({"aidDetailsForm", nullptr, "the client's stored aid",
              [this](const Visit& visit) { onTheAid("mnuaidsEdit", "aidDetailsForm", visit); },
              {menu("File > Exit", "mnuExit"), keys("Ctrl+E", Qt::Key_E), button("the exit button", "cmdexit2"),
               keys("Escape", Qt::Key_Escape, Qt::NoModifier), menu("File > New", "mnuNew"), keys("Ctrl+N", Qt::Key_N),
               closeBox()},
              {},
              {}});
}

TEST_F(WaysOutWalk, TheRepairWindow) {
  db->insert("AidRepair", {{"CliAidCode", aid}, {"RepSentDate", "2021-03-01"}, {"RepComment", "sent"},
                           {"ManCode", maker}});
  db->insert("Manufacturer", {{"ManName", "Bolt Repairs"}, {"ManDel", 0}});
  walkWindow({"AidRepairFrm", nullptr, "a stored repair of the client's aid",
              [this](const Visit& visit) { onTheAid("mnuAidsRepair", "AidRepairFrm", visit); },
              {menu("File > Exit", "mnuExit"), keys("Ctrl+E", Qt::Key_E), button("the exit button", "cmdexit2"),
               keys("Escape", Qt::Key_Escape, Qt::NoModifier), menu("Next record", "Toolbar1.movenext"),
               menu("Move to previous record", "mnuPrevious"), menu("Move to the first record", "mnuFirst"),
               menu("Move to the last record", "mnuLast"), menu("File > New", "mnuNew"), keys("Ctrl+N", Qt::Key_N),
               closeBox()},
              {},
              {}});
}

TEST_F(WaysOutWalk, AStoredChargeAndPayment) {
  db->insert("CliAid", {{"CliCode", client}, {"AidCode", model}, {"AidSerialNo", "456"}, {"AidEar", "L"}});
  const std::int64_t charge = db->insert("Services", {{"CliCode", client}, {"SerDate", "2009-12-01"},
                                                      {"SerCharge", 200000}, {"SerType", "Fitting"}, {"AidCode", aid}});
  const std::int64_t payment =
      db->insert("Payments", {{"CliCode", client}, {"payDate", "2009-12-02"}, {"payAmount", 100000}});
  const std::vector<WayOut> ways = {button("Back", "SSCommand8"), keys("Ctrl+E", Qt::Key_E),
                                    keys("Escape", Qt::Key_Escape, Qt::NoModifier), button("New", "SSCommand11"),
                                    keys("Ctrl+N", Qt::Key_N), closeBox()};
  const std::map<std::string, std::string> options = {
      {"SSOption5(0)", "the kind of entry, fixed for a stored row"},
      {"SSOption5(1)", "the kind of entry, fixed for a stored row"}};
  walkWindow({"serviceDetailsForm", "service", "a stored charge",
              [this, charge](const Visit& visit) { onTheAccountRow(charge, true, visit); }, ways, options, {}});
  walkWindow({"serviceDetailsForm", "payment", "a stored payment",
              [this, payment](const Visit& visit) { onTheAccountRow(payment, false, visit); }, ways, options, {}});
}

// The hearing-aid and repair windows work on the Office Manager's records
// and go when it goes: leaving the Office Manager (Exit, its close box) with
// a change typed in one of them asks about that change first, as the
// window's own ways out ask. No leaves the office as it was; Yes stores it.
TEST_F(WaysOutWalk, LeavingTheOfficeManagerAsksAboutItsAidWindows) {
  db->insert("AidRepair", {{"CliAidCode", aid}, {"RepSentDate", "2021-03-01"}, {"RepComment", "sent"}});
  struct Window {
    const char* command;
    const char* name;
  };
  const Window aidWindows[] = {{"mnuAidsRepair", "AidRepairFrm"}, {"mnuaidsEdit", "aidDetailsForm"}};
  for (const Window& w : aidWindows)
    for (const WayOut& out : {menu("File > Exit", "mnuexit"), closeBox()})
      for (const BoxAnswer answer : {BoxAnswer::No, BoxAnswer::Yes}) {
        SCOPED_TRACE(std::string(w.name) + ", the Office Manager's " + out.name +
                     (answer == BoxAnswer::Yes ? ", Yes" : ", No"));
        const std::string before = officeRows(*db);
        onTheAid(w.command, w.name, [&](QWidget* window) {
          auto* box = findControl<QPlainTextEdit>(window, "AComment");
          ASSERT_NE(box, nullptr);
          box->setFocus(Qt::TabFocusReason);
          box->moveCursor(QTextCursor::End);
          QTest::keyClicks(box, " then again");
          QWidget* office = windows().find(ui::kOfficeManagerWindow);
          ASSERT_NE(office, nullptr);
          office->activateWindow();
          activated(office);
          WayOutAnswers answers(answer);
          out.take(office);
          EXPECT_EQ(answers.leavingQuestions, 1) << "the typed comment was not asked about; the boxes said"
                                                 << answers.said();
        });
        closeAll();
        const std::string after = officeRows(*db);
        if (answer == BoxAnswer::No) EXPECT_EQ(after == before, true) << firstDifference(before, after);
        else EXPECT_NE(after.find("then again"), std::string::npos) << "Yes stored nothing";
      }
}

// The main menu is reached from the Office Manager (Ctrl+W) with the
// Office Manager still open: its Exit closes every window first as a person
// closes them, so a client typed and not saved there is asked about, never
// dropped with the process. Cancel keeps the program and the typing; Yes
// stores the client and the program ends.
TEST_F(WaysOutWalk, TheMainMenusExitAsksAboutWhatAWindowHolds) {
  int ended = -1;
  ui::setProcessEnd([&](int code) { ended = code; });
  officeOn("mnuClient", [&](QWidget* office) {
    auto* name = findControl<QLineEdit>(office, "CName");
    ASSERT_NE(name, nullptr);
    name->setFocus(Qt::TabFocusReason);
    name->selectAll();
    QTest::keyClicks(name, "Abelard");
    trigger(office, "mnuOrvalis");
    QWidget* main = windows().find("formmain1");
    ASSERT_TRUE(main && main->isVisible());
    for (const BoxAnswer answer : {BoxAnswer::Cancel, BoxAnswer::Yes}) {
      SCOPED_TRACE(answer == BoxAnswer::Yes ? "Yes" : "Cancel");
      WayOutAnswers answers(answer);
      trigger(main, "mainExit");
      EXPECT_EQ(answers.leavingQuestions, 1) << "the exit did not ask about the client typed; the boxes said"
                                             << answers.said();
      if (answer == BoxAnswer::Cancel) {
        EXPECT_EQ(ended, -1) << "the program ended after Cancel";
        ASSERT_TRUE(windows().isLoaded(ui::kOfficeManagerWindow));
        EXPECT_EQ(name->text(), "Abelard");
      }
    }
  });
  ui::setProcessEnd(nullptr);
  EXPECT_EQ(ended, 0) << "the program did not end after Yes";
  EXPECT_EQ(db->scalar("SELECT CliName FROM Client WHERE CliCode = ?", {client}).asText(), "Abelard");
}

// Stored records as an office written elsewhere holds them, opened and
// left untouched: a note of several lines stored with carriage returns, an
// operator and an analyzer who have since left the office. Each window shows
// what it can of them, and leaving it asks nothing: nothing was changed.
TEST_F(WaysOutWalk, AnUntouchedRecordIsLeftWithoutAQuestion) {
  const std::string note = "Seen twice.\r\nBoth ears\xC2\xA0" "checked.\rAgain in May.";
  const std::int64_t audiogram = db->insert(
      "Test", {{"CliCode", client}, {"TstTypeNo", 1}, {"TstDate", "2009-04-03"}, {"TstComment", note}, {"TstDel", 0}});
  db->insert("AudioTest", {{"TstCode", audiogram}});
  db->insert("AidRepair", {{"CliAidCode", aid}, {"RepSentDate", "2021-03-01"}, {"RepComment", note}});
  db->execute("UPDATE CliAid SET HAComment = ?, HAShape = ? WHERE CliAidCode = ?", {note, note, aid});
  const std::int64_t charge = db->insert(
      "Services", {{"CliCode", client}, {"SerDate", "2009-12-01"}, {"SerCharge", 200000}, {"SerComments", note}});
  const std::int64_t payment = db->insert(
      "Payments", {{"CliCode", client}, {"payDate", "2009-12-02"}, {"payAmount", 100000}, {"payComments", note}});
  const std::int64_t gone = db->insert("Personel", {{"PerName", "Lea"}, {"PerLastName", "Ward"}, {"PerDel", 1}});
  const std::int64_t oldAnalyzer =
      db->insert("Instrument", {{"InsModel", "QX1"}, {"InsSerialNo", "5"}, {"ManCode", maker}, {"InsDel", 1}});
  const std::int64_t response = storeResponseTest(*db, client, aid);
  db->execute("UPDATE Test SET PerCode = ?, InsCode = ?, TstComment = 'kept' WHERE TstCode = ?",
              {gone, oldAnalyzer, response});
  const std::int64_t session = capturedSession("KL82");
  ASSERT_GT(session, 0);
  db->execute("UPDATE Test SET TstUser = 'Lea Ward', TstComment = ? WHERE TstCode = ?", {note, session});

  struct Case {
    const char* what;
    std::function<void(const Visit&)> open;
    WayOut out;
  };
  // The stored session with its settings window opened over it, then closed
  // or left open.
  const auto ansiSessionWithSettings = [&](bool leftOpen) {
    return [&, leftOpen](const Visit& v) {
      onTheAidTest(session, ui::NewANSIForm::kWindowName, [&](QWidget* window) {
        trigger(window, "mnuSettings");
        QWidget* settings = windows().find(ui::AnsiSettingsForm::kWindowName);
        ASSERT_TRUE(settings && settings->isVisible());
        if (!leftOpen) {
          settings->close();
          flushDeletes();
        }
        v(window);
      });
    };
  };
  const Case cases[] = {
      {"an audiogram's notes", [&](const Visit& v) { onTheClientTest(audiogram, ui::kAudiogramWindow, v); },
       button("Back", "SSCommand3")},
      {"a repair's comments", [&](const Visit& v) { onTheAid("mnuAidsRepair", "AidRepairFrm", v); },
       menu("File > Exit", "mnuExit")},
      {"an aid's comment and shape", [&](const Visit& v) { onTheAid("mnuaidsEdit", "aidDetailsForm", v); },
       menu("File > Exit", "mnuExit")},
      {"a charge's comments", [&](const Visit& v) { onTheAccountRow(charge, true, v); }, button("Back", "SSCommand8")},
      {"a payment's comments", [&](const Visit& v) { onTheAccountRow(payment, false, v); },
       button("Back", "SSCommand8")},
      {"a response test's operator and analyzer who left",
       [&](const Visit& v) { onTheAidTest(response, ui::kResponseCurvesWindow, v); },
       menu("File > Exit", "mnuExit")},
      {"an ANSI session's notes and operator who left, shown in its settings window", ansiSessionWithSettings(false),
       menu("File > Exit", "mnuExit")},
      {"the same ANSI session, its settings window left open", ansiSessionWithSettings(true),
       closeBox()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = officeRows(*db);
    bool opened = false;
    c.open([&](QWidget* window) {
      opened = true;
      WayOutAnswers answers(BoxAnswer::Yes);
      c.out.take(window);
      EXPECT_EQ(answers.leavingQuestions, 0) << c.out.name << " asked of a record nobody changed:" << answers.said();
    });
    EXPECT_TRUE(opened);
    closeAll();
    EXPECT_EQ(officeRows(*db) == before, true) << firstDifference(before, officeRows(*db));
  }
}

// The stored audiogram, its window and its ways out.
RecordWindow WaysOutWalk::storedAudiogram() {
  // The stored test: a date and time, a right air threshold of 40 at 500 Hz;
  // the office has an audiometer to choose for it.
  const std::int64_t test = db->insert(
      "Test", {{"CliCode", client}, {"TstTypeNo", 1}, {"TstDate", "2009-04-03"}, {"TstTime", "09:05:00"}, {"TstDel", 0}});
  db->insert("AudioTest", {{"TstCode", test}});
  const std::int64_t air = db->insert("CurveParam", {{"TstCode", test}, {"CurType", 30}});
  db->insert("CurveData", {{"CurCode", air}, {"CurDatXVal", 500}, {"CurDatYVal", 40}, {"CurDatZVal", 0}});
  db->insert("Instrument", {{"InsModel", "AU49"}, {"InsSerialNo", "A7"}, {"InsType", "audiometer"}, {"InsDel", 0}});
  // File > Open: the client's tests listed, the stored one opened over it.
  const WayOut open{"File > Open", [](QWidget* w) {
                      trigger(w, "mnuOpen");
                      QWidget* chooser = inFront("AudOpenTest");
                      ASSERT_NE(chooser, nullptr);
                      auto* tests = findControl<QTreeWidget>(chooser, "ListView1");
                      ASSERT_TRUE(tests && tests->topLevelItemCount() > 0);
                      tests->setCurrentItem(tests->topLevelItem(0));
                      findControl<QAbstractButton>(chooser, "SSCommand1")->click();
                      flushDeletes();
                    }};
  std::map<std::string, std::string> none = {
      {"IControl", "listening to the audiometer: no value of the test"},
      {"btnPressR", "the patient's response while a tone sounds: no value of the test"},
      {"btnPressL", "the patient's response while a tone sounds: no value of the test"},
      {"List2", "the client's aids, for a test of one of them: no value of the audiogram"}};
  for (const char* ear : {"CrvLblR(", "CrvLblL("})
    for (int kind = 0; kind < 9; ++kind)
      none[ear + std::to_string(kind) + ")"] = "shows or hides a curve: a choice of the display";
  std::vector<std::string> decays;
  for (int i = 0; i < 8; ++i) decays.push_back("impDecay1(" + std::to_string(i) + ")");
  return {ui::kAudiogramWindow, nullptr, "a stored audiogram",
          [this, test](const Visit& visit) { onTheClientTest(test, ui::kAudiogramWindow, visit); },
          {button("Back", "SSCommand3"), menu("File > Exit", "Mnuaudexit"), keys("Ctrl+E", Qt::Key_E),
           keys("Ctrl+B", Qt::Key_B), menu("File > New", "mnuaudnew"), keys("Ctrl+N", Qt::Key_N), open, closeBox()},
          none,
          decays};
}

bool onTheSpeechPage(const std::string& field) { return field.rfind("spc", 0) == 0; }

TEST_F(WaysOutWalk, AStoredAudiogramsSpeechPage) { walkWindow(storedAudiogram(), onTheSpeechPage); }

TEST_F(WaysOutWalk, AStoredAudiogramsOtherPages) {
  walkWindow(storedAudiogram(), [](const std::string& field) { return !onTheSpeechPage(field); });
}

TEST_F(WaysOutWalk, AStoredFittingTest) {
  // The stored test: a new fitting test of the client's audiogram, its
  // right aid compressing (its input level is one of the Info screen's
  // boxes then), saved.
  QWidget* fitting = newFittingTest();
  ASSERT_NE(fitting, nullptr);
  chooseACompressingRightAid(fitting);
  trigger(fitting, "mnuSave");
  const jet::Value stored = db->scalar("SELECT MAX(TstCode) FROM Test WHERE TstTypeNo = 15 AND CliCode = ?", {client});
  ASSERT_FALSE(stored.isNull()) << "the fitting test was not saved";
  const std::int64_t test = stored.asInteger();
  closeAll();
  // What the screens show of the test, chosen for the eye: which curves,
  // which sources and kinds of target, which channel's outputs.
  std::map<std::string, std::string> none = {{"Toolbar1", "the tool bar's buttons: commands"}};
  const auto display = [&](const char* array, int count, const char* why) {
    for (int i = 0; i < count; ++i) none[std::string(array) + "(" + std::to_string(i) + ")"] = why;
  };
  const char* const curve = "shows or hides a curve: a choice of the display";
  const char* const source = "which curves the graph and the grid show: a choice of the display";
  display("CrvLbl3", 5, curve);
  display("CrvLbl4", 14, curve);
  for (const char* family : {"NALCrv2cc", "NALCrvRA", "NALCrvRI", "NALCrvSPLc", "NALCrvSPLre"}) display(family, 8, curve);
  for (const char* list : {"NALTargetTyp2cc", "NALTargetSrc2cc", "NALTargetTypRA", "NALTargetSrcRA", "NALTargetTypRI",
                           "NALTargetSrcRI", "NALTargetTypSPLc", "NALTargetTypSPLre", "DSLSrcType", "DSLSrcVal"})
    display(list, 4, source);
  display("NALTargetOpt", 5, "which NAL graph is shown: a choice of the display");
  display("NALtstFreq", 4, "which frequency's outputs the panel shows: a choice of the display");
  display("NALTstdBList", 3, "which input levels the gain columns show: a choice of the display");
  RecordWindow rw{ui::kFittingWindow, nullptr, "a stored fitting test",
                  [this, test](const Visit& visit) { onTheClientTest(test, ui::kFittingWindow, visit); },
                  {menu("File > Exit", "mnuExit"), keys("Ctrl+E", Qt::Key_E), menu("File > New", "mnuNew"),
                   keys("Ctrl+N", Qt::Key_N), menu("File > New (Empty)", "mnuNewEmpty"),
                   openChooser("File > Open", "mnuOpen", "DSLOpenTest"), closeBox()},
                  none,
                  {}};
  rw.bringUp = fittingPageOf;
  // Choosing real-ear data for the mid-level screen shows the measured
  // composite curve as gain, -3.3 dB at 250 Hz here, which the save refuses
  // as outside 0 to 200 with its own box.
  for (const char* option : {"SSOption1(0)", "SSOption1(1)"})
    rw.refusedOnSave[option] = "a gain shown below 0 is refused by the save";
  walkWindow(rw);
}

TEST_F(WaysOutWalk, AStoredResponseTest) {
  const std::int64_t test = storeResponseTest(*db, client, aid);
  std::map<std::string, std::string> none = {
      {"CrvNum", "shows the curves' numbers: a choice of the display"},
      {"Toolbar1", "the tool bar's buttons: commands"},
      {"IControl", "reads the analyzer's curves live: no value of the stored test"}};
  for (int slot = 0; slot < 12; ++slot)
    none["CrLbl1(" + std::to_string(slot) + ")"] = "shows or hides a curve slot: a choice of the display";
  walkWindow({ui::kResponseCurvesWindow, nullptr, "a stored response test of the client's aid",
              [this, test](const Visit& visit) { onTheAidTest(test, ui::kResponseCurvesWindow, visit); },
              {menu("File > Exit", "mnuExit"), keys("Ctrl+E", Qt::Key_E), menu("File > New", "mnuNew"),
               keys("Ctrl+N", Qt::Key_N), closeBox()},
              none,
              {}});
}

// A coupler test of the client's aid captured from an analyzer (`model`,
// run as its own program) by the launcher's item in `name`, saved and left:
// its code.
std::int64_t WaysOutWalk::capturedTest(const char* model, int launcherEntry, const char* name) {
  RoadInstrument analyzer(ORVALIS_YARVIX_INSTRUMENT, 2, model);
  EXPECT_TRUE(analyzer.started()) << model;
  if (!analyzer.started()) return 0;
  QWidget* window = newAidTestWindow(launcherEntry, name);
  EXPECT_NE(window, nullptr) << name;
  if (!window) return 0;
  trigger(window, "mnuRun");
  window->activateWindow();
  activated(window);
  trigger(window, "mnuSave");
  const std::int64_t test = navigator::testMenuState().currentTestCode;
  EXPECT_GT(test, 0) << name << " saved no test";
  closeAll();
  return test;
}

void WaysOutWalk::walkCapturedTest(const char* model, int launcherEntry, const char* name) {
  const std::int64_t test = capturedTest(model, launcherEntry, name);
  ASSERT_GT(test, 0);
  std::map<std::string, std::string> none = {{"Toolbar1", "the tool bar's buttons: commands"},
                                              {"CrvNum", "shows the curves' numbers: a choice of the display"}};
  for (int curve = 0; curve < 8; ++curve)
    none["chkCurve(" + std::to_string(curve) + ")"] = "shows or hides a curve: a choice of the display";
  walkWindow({name, nullptr, std::string("a stored test captured in ") + name,
              [this, test, name](const Visit& visit) { onTheAidTest(test, name, visit); },
              {menu("File > Exit", "mnuExit"), keys("Ctrl+E", Qt::Key_E), closeBox()},
              none,
              {}});
}

TEST_F(WaysOutWalk, AStoredTestOfWindowI) { walkCapturedTest("KL82", 4, ui::kCouplerTestWindow); }
TEST_F(WaysOutWalk, AStoredAnsi92Test) { walkCapturedTest("KL86", 2, ui::kAnsi92Window); }

// An ANSI S3.22 session of the client's aid captured on an analyzer
// (`model`, run as its own program): the launcher's "ANSI 96 Test", Run with
// each prompt answered as the operator at the aid answers it, the results
// read as the measuring window closes, then Save: its code.
std::int64_t WaysOutWalk::capturedSession(const char* model) {
  RoadInstrument analyzer(ORVALIS_YARVIX_INSTRUMENT, 2, model);
  EXPECT_TRUE(analyzer.started()) << model;
  if (!analyzer.started()) return 0;
  QWidget* session = newAidTestWindow(3, ui::NewANSIForm::kWindowName);
  EXPECT_NE(session, nullptr);
  if (!session) return 0;
  roads::AnsiPromptAnswerer operatorAtTheAid;
  auto* run = findControl<QAbstractButton>(session, "ansiRunButton");
  EXPECT_NE(run, nullptr);
  if (!run) return 0;
  run->click();
  EXPECT_TRUE(roads::waitUntil([&] { return !operatorAtTheAid.prompts.empty() && !ansi::measuringWindowOpen(); }, 120))
      << "the run did not end";
  session->activateWindow();
  activated(session);
  trigger(session, "mnuSave");
  const std::int64_t test = navigator::testMenuState().currentTestCode;
  EXPECT_GT(test, 0) << "the session saved no test";
  closeAll();
  return test;
}

// A stored ANSI session: its note and operator are changed in the settings
// window the session window's Settings opens, and left there, open, as a
// person leaves it; then each way out of the session window. A save of a
// session adds a test (the test it was opened from stays as it was), so the
// record opened each time is the aid's newest session.
TEST_F(WaysOutWalk, AStoredAnsiSession) {
  ASSERT_GT(capturedSession("KL82"), 0);
  const auto newest = [this] {
    return db->scalar("SELECT MAX(TstCode) FROM Test WHERE CliAidCode = ? AND TstTypeNo IN (4, 6, 20)", {aid})
        .asInteger(0);
  };
  const auto openNewest = [this, newest](const Visit& visit) {
    onTheAidTest(newest(), ui::NewANSIForm::kWindowName, visit);
  };
  // The test menu, behind the session window, starting another session of
  // the aid or opening the stored one again: the session shown goes.
  const WayOut newFromTheMenu{"the test menu's New, ANSI 96 Test", [this](QWidget*) {
                                openNewAidTestOf(client, aid, 3, ui::NewANSIForm::kWindowName);
                                flushDeletes();
                              }};
  // (its line was opened before: one Open opens it)
  const WayOut openFromTheMenu{"the test menu's Open of the stored session", [newest](QWidget*) {
                                 auto& menu = navigator::testMenuState();
                                 const int line = menu.aidOutline.find(3, newest());
                                 ASSERT_GE(line, 0);
                                 menu.aidOutline.select(line);
                                 navigator::runTestMenuCommand("open", 1);
                                 flushDeletes();
                               }};
  std::map<std::string, std::string> none;
  const char* const report = "the session's and its report's, not stored with the test";
  for (const char* name : {"generalTestName", "AnsiTestName", "DefEar(0)", "DefEar(1)", "aidManufacturer", "aidModel",
                           "aidSerialNo", "AidStyle", "analyzerManufacturer", "analyzerModel", "analyzerSerialNo"})
    none[name] = report;
  none["AnsiBattType"] =
      "the aid's battery text, the report's; the chosen type is stored while the battery is shown "
      "(AnsiSessionChangeCheck)";
  for (const char* name : {"defShowSymbols", "defShowLines"}) none[name] = "a choice of the display";
  for (const char* name : {"makeAidDEF", "makeAnalyzerDEF", "getAnalyzerInfoOnConnection"})
    none[name] = "kept with the session defaults by Save Settings, not with the test";
  std::vector<std::string> shaping = {"DefYarvixAidType", "defNoiseReduction", "ANSIHFASelection", "ANSITelecoilOpt",
                                      "ANSIBatteryOpt",   "ansiCheck12dB",     "ansiAGCSwitch"};
  for (int i = 0; i < 3; ++i) shaping.push_back("ANSITypeOpt(" + std::to_string(i) + ")");
  for (int i = 0; i < 5; ++i) shaping.push_back("AGCselection(" + std::to_string(i) + ")");
  for (const std::string& name : shaping)
    none[name] = "shapes the measurement: changing it first asks whether the measurements may be cleared "
                 "(Yes stores them), and then none is left to store";
  RecordWindow rw{ui::NewANSIForm::kWindowName,
                  nullptr,
                  "a stored ANSI session of the client's aid",
                  openNewest,
                  {menu("File > Exit", "mnuExit"), menu("File > New", "mnuNew"), menu("the tool bar's New", "Toolbar1_new"),
                   newFromTheMenu, openFromTheMenu, closeBox()},
                  none,
                  {}};
  rw.fieldsIn = [](QWidget* session) -> QWidget* {
    QWidget* settings = windows().find(ui::AnsiSettingsForm::kWindowName);
    if (!settings || !settings->isVisible()) {
      trigger(session, "mnuSettings");
      settings = windows().find(ui::AnsiSettingsForm::kWindowName);
    }
    if (settings) {
      settings->activateWindow();
      activated(settings);
    }
    return settings;
  };
  walkWindow(rw);
}

}  // namespace
}  // namespace orvalis::testing
