// The stand-in test menu and audiogram window, and how a NOAH start opens
// either kind.
#include "shell/windows/NavigatorEntries.h"
#include "testmenu/TestMenuState.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/ShellState.h"
#include "shell/startup/WindowHandOver.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/WindowRegistry.h"

namespace orvalis::ui {

namespace {

QLabel* addNote(QWidget* window, const QString& text) {
  auto* layout = new QVBoxLayout(window);
  auto* note = nameControl(new QLabel(text, window), "lblPlaceholder");
  note->setWordWrap(true);
  layout->addWidget(note);
  return note;
}

template <class W>
W* loadEntry(const char* name) {
  if (windows().hasFactory(name)) return dynamic_cast<W*>(windows().load(name));
  return nullptr;
}

}  // namespace

PlaceholderTestMenu::PlaceholderTestMenu() {
  setWindowTitle("Orvalis - Test Menu");
  resize(480, 200);
  addNote(this, "The test menu is not available yet.");
  auto* exit = nameControl(new QPushButton("E&xit", this), "cmdExit");
  layout()->addWidget(exit);
  connect(exit, &QPushButton::clicked, this, &PlaceholderTestMenu::exitToMainMenu);
  shellState().testMenuLoaded = true;
}

PlaceholderTestMenu::~PlaceholderTestMenu() { shellState().testMenuLoaded = false; }

void PlaceholderTestMenu::openOnHandedOverClient(std::int32_t clientCode) { openOnLastClient(clientCode, 0); }

void PlaceholderTestMenu::openOnLastClient(std::int32_t clientCode, std::int32_t clientAidCode) {
  clientCode_ = clientCode;
  clientAidCode_ = clientAidCode;
  findControl<QLabel>(this, "lblPlaceholder")
      ->setText(QString("The test menu is not available yet.\nClient code: %1").arg(clientCode));
}

void PlaceholderTestMenu::exitToMainMenu() {
  navigator::testMenuState().testMenuClientCode = clientCode_;
  navigator::testMenuState().testMenuClientAidCode = clientAidCode_;
  windows().show("formmain1");
  close();
}

PlaceholderAudiogramWindow::PlaceholderAudiogramWindow() {
  setWindowTitle("Orvalis - Audiometric Test");
  resize(480, 200);
  addNote(this, "The audiogram window is not available yet.");
  shellState().audiogramWindowLoaded = true;
}

PlaceholderAudiogramWindow::~PlaceholderAudiogramWindow() { shellState().audiogramWindowLoaded = false; }

void PlaceholderAudiogramWindow::openOnHandedOverTest(std::int32_t clientCode) {
  findControl<QLabel>(this, "lblPlaceholder")
      ->setText(QString("The audiogram window is not available yet.\nClient code: %1\nTest code: %2")
                    .arg(clientCode)
                    .arg(windowHandOver().currentTestCode));
}

QWidget* openTestMenuOnHandedOverClient(std::int32_t clientCode) {
  TestMenuEntry* entry = loadEntry<TestMenuEntry>(kTestMenuWindow);
  if (!entry) entry = windows().load<PlaceholderTestMenu>(kTestMenuWindow);
  if (!entry) return nullptr;
  entry->openOnHandedOverClient(clientCode);
  return windows().show(kTestMenuWindow);
}

QWidget* openAudiogramOnHandedOverTest(std::int32_t clientCode) {
  AudiogramEntry* entry = loadEntry<AudiogramEntry>(kAudiogramWindow);
  if (!entry) entry = windows().load<PlaceholderAudiogramWindow>(kAudiogramWindow);
  if (!entry) return nullptr;
  entry->openOnHandedOverTest(clientCode);
  return windows().show(kAudiogramWindow);
}

}  // namespace orvalis::ui
