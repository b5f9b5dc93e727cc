// Every grid of the fitting window that shows one ear's values says its
// ear, found by a walk: the window with a new test of a client whose ears
// differ, each of its grids shown as a person shows it and read in either
// ear; a grid that reads otherwise in the other ear
// shows that ear's values, and each of its cells must say the ear shown
// ("Right Ear"), as every grid the window names as one ear's must. The
// grids found are listed in build/test-artefacts/keyboard/per-ear-grids.txt.
#include <QTableWidget>
#include <fstream>
#include <map>

#include "FittingViews.h"
#include "KeyboardFixture.h"
#include "fitting/PerEarGrids.h"
#include "shell/ui/AccessibleItemViews.h"
#include "shell/ui/WindowNames.h"
#include "shell/ui/WindowRegistry.h"

using namespace orvalis;
using namespace orvalis::ui;

namespace {

QStringList cellsOf(QTableWidget* grid) {
  QStringList texts;
  for (int r = 0; r < grid->rowCount(); ++r)
    for (int c = 0; c < grid->columnCount(); ++c) texts << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
  return texts;
}

using PerEarGridsWalk = orvalis::testing::KeyboardTest;

TEST_F(PerEarGridsWalk, EveryGridOfOneEarsValuesSaysTheEar) {
  // A new fitting test of the client, whose stored audiogram gives the two
  // ears air thresholds of their own.
  const std::int64_t test =
      db->insert("Test", {{"CliCode", client}, {"TstTypeNo", 1}, {"TstDate", "2026-03-01"}, {"TstDel", 0}});
  for (const auto& [code, loss] : {std::pair{30, 40}, std::pair{35, 60}}) {
    const std::int64_t curve = db->insert("CurveParam", {{"TstCode", test}, {"CurType", code}});
    for (int f : {250, 500, 1000, 2000, 3000, 4000, 6000, 8000})
      db->insert("CurveData", {{"CurCode", curve}, {"CurDatXVal", f}, {"CurDatYVal", loss + f / 500}, {"CurDatZVal", 0}});
  }
  QWidget* fitting = openNewFittingTestOf(client);
  ASSERT_TRUE(fitting && activated(fitting)) << "no new fitting test";
  std::map<std::string, QStringList> rightEar;
  std::vector<std::string> offences, oneEars;
  for (int ear : {1, 2}) {
    const std::string shown = ear == 1 ? "Right Ear" : "Left Ear";
    for (QTableWidget* grid : fitting->findChildren<QTableWidget*>()) {
      const std::string name = grid->objectName().toStdString();
      ASSERT_EQ(orvalis::testing::switchFittingView(fitting, ear, orvalis::testing::kFittingViews[0]), "");
      orvalis::testing::showFittingControl(grid);
      if (!grid->isVisible()) continue;
      const QStringList cells = cellsOf(grid);
      const bool named = std::find(perEarGridNames().begin(), perEarGridNames().end(), name) != perEarGridNames().end();
      const bool differs = ear == 2 && rightEar.count(name) && rightEar[name] != cells;
      if (ear == 1) rightEar[name] = cells;
      if (differs) oneEars.push_back(name);
      if ((named || differs) && cellsEar(grid).toStdString() != shown)
        offences.push_back(name + " shows the " + shown + "'s values and its cells say '" +
                           cellsEar(grid).toStdString() + "'");
    }
  }
  std::ofstream list(orvalis::testing::artefactFolder("keyboard") / "per-ear-grids.txt");
  for (const std::string& name : oneEars) list << name << '\n';
  // The walk finds what it is for: the NAL targets and measurements among them.
  EXPECT_NE(std::find(oneEars.begin(), oneEars.end(), "NALCurvesGrid1"), oneEars.end());
  std::string all;
  for (const std::string& o : offences) all += "\n  " + o;
  EXPECT_TRUE(offences.empty()) << offences.size() << " offences:" << all;
}

}  // namespace
