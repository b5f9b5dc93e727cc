// Shared parts of the colour-window tests.
#include "ColourWindowFixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <filesystem>
#include <sstream>

#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/colours/CurveLabelState.h"
#include "shell/colourwindows/ColourWindows.h"
#include "shell/colourwindows/QtColours.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/WindowRegistry.h"
#include "support/QtTestApp.h"

namespace orvalis::testing {

namespace {

std::string trim(const std::string& text) {
  auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

}  // namespace

FakeCurveWindow::FakeCurveWindow(const std::string& windowName) : window_(new QWidget()) {
  window_->setObjectName(QString::fromStdString(windowName));
  // The owner works on a plain pointer to the window. As the later member it is destroyed first,
  // so the window outlives it.
  owner_ = std::make_unique<ui::WidgetCurveBoxOwner>(window_.get(), windowName);
}

void FakeCurveWindow::addBoxes(const QString& array, const std::vector<QString>& captions, ColourValue colour) {
  for (std::size_t i = 0; i < captions.size(); ++i) {
    // The window is the parent of each box and deletes it.
    auto* box = ui::nameControl(new QCheckBox(captions[i], window_.get()), array, static_cast<int>(i));
    ui::setForeColour(box, colour);
  }
}

void FakeCurveWindow::addBoxes(const QString& array, int count, ColourValue colour) {
  std::vector<QString> captions;
  for (int i = 0; i < count; ++i) captions.push_back(QString("%1 %2").arg(array).arg(i));
  addBoxes(array, captions, colour);
}

QCheckBox* FakeCurveWindow::box(const QString& array, int index) const {
  return ui::findControl<QCheckBox>(window_.get(), array, index);
}

ColourValue FakeCurveWindow::colour(const QString& array, int index) const {
  return ui::foreColour(box(array, index));
}

QTabWidget* FakeCurveWindow::addTabs() {
  auto* tabs = ui::nameControl(new QTabWidget(window_.get()), "SSTab1");
  for (int i = 0; i < 6; ++i) tabs->addTab(new QWidget(tabs), QString("Tab %1").arg(i));
  return tabs;
}

// Sections are matched exactly, including case. Repeated keys are all kept, and a section that is
// absent gives an empty list. The split is at the first "=", so "a=b=c" gives the key "a" and the
// value "b=c".
std::vector<std::pair<std::string, std::string>> sectionEntries(const std::string& file, const std::string& section) {
  std::vector<std::pair<std::string, std::string>> entries;
  std::istringstream in(readFile(file));
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    line = trim(line);
    if (!line.empty() && line.front() == '[') {
      inside = line == "[" + section + "]";
      continue;
    }
    auto eq = line.find('=');
    if (inside && eq != std::string::npos) entries.emplace_back(line.substr(0, eq), trim(line.substr(eq + 1)));
  }
  return entries;
}

std::vector<std::string> sectionNames(const std::string& file) {
  std::vector<std::string> names;
  std::istringstream in(readFile(file));
  std::string line;
  while (std::getline(in, line)) {
    line = trim(line);
    // The length check skips an empty "[]". A section that occurs twice is listed twice.
    if (line.size() > 2 && line.front() == '[' && line.back() == ']') names.push_back(line.substr(1, line.size() - 2));
  }
  return names;
}

void ColourWindowTest::SetUp() {
  // Qt needs its application object before any widget is created.
  qtApp();
  std::filesystem::create_directories(home / "NOAHModule");
  file = (home / "NOAHModule/Orvalis290S.ini").string();
  shellState().settingsFilePath = file;
  curveLabelState() = CurveLabelState{};
  shellTables().q9kMultiCurveSelections = Q9KMultiCurveSelections{};
  shellTables().responseCurveNames = ResponseCurveNames{};
  boxes = std::make_unique<ScriptedMessageBoxes>();
  chooser = std::make_unique<ScriptedColourChooser>();
  ui::registerColourWindows();
}

void ColourWindowTest::TearDown() {
  ui::windows().unloadAll();
  // Objects given to deleteLater wait for an event loop, which does not run here. Sending the
  // deferred deletes now destroys them while the message boxes and the chooser still exist.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  chooser.reset();
  boxes.reset();
}

}  // namespace orvalis::testing
