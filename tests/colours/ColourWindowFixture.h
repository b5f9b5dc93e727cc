// What the colour-window tests share: a QApplication, a fresh program folder
// whose settings file the windows use, scripted message boxes and colour
// choices, and stand-in curve-drawing windows holding named check boxes.
#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QTabWidget>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/colours/ColourChooser.h"
#include "shell/colourwindows/QtColours.h"
#include "shell/colourwindows/WidgetCurveBoxes.h"
#include "shell/ScriptedMessageBoxes.h"
#include "support/TempProgramFolder.h"

namespace orvalis::testing {

// The colour a swatch is filled with, as it is drawn.
inline ColourValue swatchFill(const QWidget* swatch) {
  return ui::colourValueOf(swatch->palette().color(QPalette::Window));
}

// A curve-drawing window as the colour windows see it: check boxes named
// "Array(i)", registered under its window name.
class FakeCurveWindow {
 public:
  explicit FakeCurveWindow(const std::string& windowName);

  // Adds the boxes Array(0..) with these captions, each painted `colour`.
  void addBoxes(const QString& array, const std::vector<QString>& captions, ColourValue colour = 0);
  // Adds `count` boxes captioned "Array i".
  void addBoxes(const QString& array, int count, ColourValue colour = 0);
  QCheckBox* box(const QString& array, int index) const;
  ColourValue colour(const QString& array, int index) const;
  // The tab control "SSTab1" with six pages.
  QTabWidget* addTabs();

  ui::WidgetCurveBoxOwner& owner() { return *owner_; }

 private:
  std::unique_ptr<QWidget> window_;
  std::unique_ptr<ui::WidgetCurveBoxOwner> owner_;
};

// The keys and values of one section, in file order, as written.
std::vector<std::pair<std::string, std::string>> sectionEntries(const std::string& file, const std::string& section);
// The names of every section in the file.
std::vector<std::string> sectionNames(const std::string& file);

struct ColourWindowTest : ::testing::Test {
  TempProgramFolder home;
  std::string file;
  std::unique_ptr<ScriptedMessageBoxes> boxes;
  std::unique_ptr<ScriptedColourChooser> chooser;

  void SetUp() override;
  void TearDown() override;
};

}  // namespace orvalis::testing
