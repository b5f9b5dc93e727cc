// Every window that holds a client's test says whose it is in the name a
// screen reader hears: each window with its data (ProgramWindowsWithData.h,
// an analyzer run as its own program under those that take one), reached by
// the road a person takes, whose fields show the client's name, is named
// with its title and the client. The windows found are listed in
// build/test-artefacts/keyboard/whose-test-windows.txt.
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <fstream>

#include "KeyboardFixture.h"
#include "layout/ProgramWindowsWithData.h"
#include "support/RoadInstrument.h"
#include "shell/ui/WindowRegistry.h"

using namespace orvalis;
using namespace orvalis::ui;
using orvalis::testing::flushDeletes;

namespace {

// Whether a window (or a window inside it) shows the client's last name in
// one of its fields, labels or status lines.
bool showsTheClient(QWidget* window, const QString& lastName) {
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisible()) continue;
    QString text;
    if (auto* box = qobject_cast<QLineEdit*>(w)) text = box->text();
    else if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
    else if (auto* bar = qobject_cast<QStatusBar*>(w)) text = bar->currentMessage();
    if (text.contains(lastName)) return true;
  }
  return false;
}

QString heardName(QWidget* window) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(window);
  return iface ? iface->text(QAccessible::Name) : QString();
}

using WhoseTestWalk = orvalis::testing::KeyboardTest;

TEST_F(WhoseTestWalk, EveryWindowShowingAClientsTestSaysWhoseItIsInItsName) {
  const roads::RoadOffice office{client, aid};
  std::vector<std::string> found, offences;
  for (const orvalis::testing::ProgramWindowWithData& w : orvalis::testing::everyProgramWindowWithData()) {
    SCOPED_TRACE(w.window);
    const auto instrument = orvalis::testing::instrumentOf(w, ORVALIS_YARVIX_INSTRUMENT);
    ASSERT_TRUE(!instrument || instrument->started()) << w.instrument;
    std::string failure;
    QWidget* window = w.open(office, failure);
    if (!window) {
      offences.push_back(w.window + " did not open: " + failure);
    } else {
      flushDeletes();
      QWidget* frame = window->window();
      if (showsTheClient(frame, "Lee")) {
        const QString name = heardName(frame);
        found.push_back(w.window + ": " + name.toStdString());
        if (!name.contains("Ann Lee"))
          offences.push_back(w.window + " shows Ann Lee's test and is heard as '" + name.toStdString() + "'");
      }
    }
    windows().unloadAll();
    flushDeletes();
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->isVisible()) top->hide();
  }
  std::ofstream list(orvalis::testing::artefactFolder("keyboard") / "whose-test-windows.txt");
  for (const std::string& f : found) list << f << '\n';
  EXPECT_GE(found.size(), 5u) << "too few windows showed the client";
  std::string all;
  for (const std::string& o : offences) all += "\n  " + o;
  EXPECT_TRUE(offences.empty()) << offences.size() << " offences:" << all;
}

}  // namespace
