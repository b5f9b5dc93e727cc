// The registry of window instances.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QPointer>

#include "support/QtTestApp.h"
#include "shell/ui/WindowRegistry.h"

using namespace orvalis::ui;

namespace {

// A window that may refuse to close, as windows with unsaved changes do.
class RefusingWindow : public QWidget {
 public:
  bool refuse = true;

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (refuse)
      event->ignore();
    else
      event->accept();
  }
};

struct Registry : ::testing::Test {
  void SetUp() override { orvalis::testing::qtApp(); }
  void TearDown() override {
    windows().unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

}  // namespace

TEST_F(Registry, ASecondLoadReturnsTheSameWindowAndCloseUnloadsIt) {
  auto* first = windows().load<QMainWindow>("frmStartUp");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->objectName(), "frmStartUp");
  EXPECT_FALSE(first->isVisible());  // loading does not show
  EXPECT_EQ(windows().load<QMainWindow>("frmStartUp"), first);
  EXPECT_EQ(windows().find("frmStartUp"), first);

  QPointer<QMainWindow> old(first);
  first->show();
  EXPECT_TRUE(first->close());
  EXPECT_FALSE(windows().isLoaded("frmStartUp"));
  auto* second = windows().load<QMainWindow>("frmStartUp");
  flushDeletes();
  EXPECT_TRUE(old.isNull());
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(windows().find("frmStartUp"), second);
}

TEST_F(Registry, AWindowThatRefusesToCloseStaysLoaded) {
  auto* window = windows().load<RefusingWindow>("ujofrmdb");
  window->show();
  EXPECT_FALSE(windows().unload("ujofrmdb"));
  EXPECT_EQ(windows().find("ujofrmdb"), window);
  EXPECT_TRUE(window->isVisible());
  window->refuse = false;
  EXPECT_TRUE(windows().unload("ujofrmdb"));
  EXPECT_FALSE(windows().isLoaded("ujofrmdb"));
}

// Unloading everything also closes what closing opens (the main menu a
// test window goes back to), and asks a window that refuses only once.
TEST_F(Registry, UnloadAllClosesTheWindowsClosingOpensAndAsksARefusingOneOnce) {
  // A test window whose close brings the main menu back, as a person's
  // Exit does; the menu is first in the registry's order, so it was closed
  // before the test window brought it back.
  class GoingBack : public QWidget {
   protected:
    void closeEvent(QCloseEvent* event) override {
      windows().show<QMainWindow>("formmain1");
      event->accept();
    }
  };
  windows().show<QMainWindow>("formmain1");
  windows().show<GoingBack>("frmujotest");
  auto* refusing = windows().show<RefusingWindow>("ujofrmdb");
  windows().unloadAll();
  EXPECT_FALSE(windows().isLoaded("frmujotest"));
  EXPECT_FALSE(windows().isLoaded("formmain1"));
  EXPECT_EQ(windows().loadedNames(), QStringList{"ujofrmdb"});
  refusing->refuse = false;
}

// A window another window owns (a settings window over the window whose
// record it edits) is left to its owner: the owner that refuses keeps it,
// and one that closes it is the only one that does.
TEST_F(Registry, ClosingEveryWindowLeavesAnOwnedWindowToItsOwner) {
  class Owner : public RefusingWindow {
   public:
    int* ownedClosesBefore = nullptr;
    int* ownedCloses = nullptr;

   protected:
    void closeEvent(QCloseEvent* event) override {
      RefusingWindow::closeEvent(event);
      if (event->isAccepted()) {
        *ownedClosesBefore = *ownedCloses;
        windows().unload("AnOwnedWindow");
      }
    }
  };
  class Owned : public QDialog {
   public:
    int* closes = nullptr;

   protected:
    void closeEvent(QCloseEvent* event) override {
      ++*closes;
      event->accept();
    }
  };
  int ownedCloses = 0, ownedClosesBeforeOwner = -1;
  auto* owner = windows().load<Owner>("ZOwnerWindow");
  owner->ownedCloses = &ownedCloses;
  owner->ownedClosesBefore = &ownedClosesBeforeOwner;
  // Loaded first and first by name: the order alone would close it first.
  auto* owned = windows().load<Owned>("AnOwnedWindow");
  owned->closes = &ownedCloses;
  windows().setOwner(owned, owner);
  owner->show();
  owned->show();

  EXPECT_FALSE(windows().unloadAllBut(nullptr));
  EXPECT_EQ(ownedCloses, 0);
  EXPECT_TRUE(windows().isLoaded("AnOwnedWindow"));

  owner->refuse = false;
  EXPECT_TRUE(windows().unloadAllBut(nullptr));
  EXPECT_EQ(ownedClosesBeforeOwner, 0) << "the owned window was closed before its owner";
  EXPECT_EQ(ownedCloses, 1);
  EXPECT_FALSE(windows().isLoaded("AnOwnedWindow"));
  EXPECT_FALSE(windows().isLoaded("ZOwnerWindow"));
}

TEST_F(Registry, FactoriesMakeWindowsByName) {
  int made = 0;
  windows().registerFactory("frmujotest", [&] {
    ++made;
    return new QWidget();
  });
  EXPECT_EQ(windows().find("frmujotest"), nullptr);  // find never creates
  QWidget* shown = windows().show("frmujotest");
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->isVisible());
  EXPECT_EQ(windows().load("frmujotest"), shown);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(windows().load("noSuchWindow"), nullptr);
  EXPECT_EQ(windows().loadedNames(), QStringList{"frmujotest"});
}

TEST_F(Registry, AWindowDeletedByItsOwnerIsForgotten) {
  auto* window = windows().load<QWidget>("HeaderFrm");
  delete window;
  EXPECT_FALSE(windows().isLoaded("HeaderFrm"));
  EXPECT_NE(windows().load<QWidget>("HeaderFrm"), nullptr);
}

TEST_F(Registry, ADialogFinishedWithAcceptIsUnloaded) {
  auto* dialog = windows().load<QDialog>("Ecomset");
  dialog->show();
  dialog->accept();
  EXPECT_FALSE(windows().isLoaded("Ecomset"));
  EXPECT_NE(windows().load<QDialog>("Ecomset"), dialog);
}

// A window's status bar keeps its words while the person passes over the
// entries of its menus: an entry without a status tip of its own wipes
// nothing.
TEST_F(Registry, BrowsingTheMenusLeavesTheStatusBarsWords) {
  auto* window = windows().load<QMainWindow>("frmWithANote");
  QMenu* file = window->menuBar()->addMenu("File");
  QAction* exit = file->addAction("Exit");
  window->statusBar()->showMessage("Note: a word that stands while the window is open.");
  window->show();
  window->menuBar()->setActiveAction(file->menuAction());
  QCoreApplication::processEvents();
  file->setActiveAction(exit);
  QCoreApplication::processEvents();
  file->hide();
  QCoreApplication::processEvents();
  EXPECT_EQ(window->statusBar()->currentMessage(), "Note: a word that stands while the window is open.");
}
