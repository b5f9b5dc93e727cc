// The fitting window's three graphs read off their rendered pictures, as a
// clinician reads them: the level and frequency scales are taken from where
// the captions stand and what they say, and each target and threshold of the
// client must show on the picture at its value on that scale (within two
// pixels). Every caption shows whole, and no two captions overlap. The graphs
// open on the client's data: a NAL gain target of 0 to 35 dB and DSL
// targets in the 40s to 90s of dB SPL are in view without scrolling.
//
// The pictures are left in build/test-artefacts/graphs/ for a person to read.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "FittingFixture.h"
#include "db/UpgradeSteps.h"
#include "dsl/DslLibrary.h"
#include "fitting/FittingCommands.h"
#include "fitting/TestSession.h"
#include "shell/Clock.h"
#include "shell/ui/WindowRegistry.h"
#include "support/OfficeFolderSetUp.h"
#include "support/QtTestApp.h"
#include "fitting/DslEnvironment.h"
#include "fitting/FittingGraphs.h"
#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/FittingGraphGeometry.h"
#include "fitting/GridTransfer.h"
#include "fitting/NalGraph.h"
#include "fitting/NalTargetTables.h"
#include "fitting/ui/DSLTestFrm.h"
#include "fitting/ui/FittingWindows.h"
#include "shell/graph/CurveGraphWidget.h"
#include "shell/ui/ControlNames.h"
#include "support/BeyondMarksRead.h"
#include "support/PictureReading.h"
#include "shell/SettingsReaders.h"
#include "shell/ShellTables.h"
#include "support/CurveNumbersRead.h"
#include "testmenu/TestMenuCommands.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::testing {
namespace {

using ui::findControl;

QColor inkOf(std::int32_t colour) {
  const auto c = static_cast<std::uint32_t>(colour);
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The beyond arrows as the graph paints them, and how far beside its
// crossing one may stand (moved aside for a mark it would cover).
constexpr BeyondArrowSize kBeyondArrow{10, 4, 40};

// A curve's points as (frequency, level).
using Points = std::vector<std::pair<double, double>>;

// One graph of the window as a person sees it: the picture, where the graph
// stands on it, and the two scales its captions give.
struct GraphReading {
  QImage image;
  QRect graph;
  CaptionScale levels;  // y of a level
  CaptionScale octaves; // x of log2(frequency / 125)
  std::vector<const QLabel*> captions;

  double x(double frequency) const { return octaves.at(std::log2(std::max(frequency, 125.0) / 125.0)); }
};

// The fitting window on a real office database, its targets computed by the
// stand-in DSL library shipped with the program and the NAL calculator, for
// a client whose audiograms are stored.
class GraphPictureTest : public FittingFixture {
 protected:
  void SetUp() override {
    FittingFixture::SetUp();
    qtApp();
    setenv(kDslLibraryVariable, DSL_STANDIN_LIBRARY, 1);
    unloadDslLibrary();
    std::string error;
    // The program folder as the program lays it out, its symbol pictures in.
    ASSERT_TRUE(layOutProgramFolder(home.path(), error)) << error;
    ASSERT_TRUE(layOutOfficeFolder(home, error)) << error;
    // The start-up's tables: the symbol pictures' paths among them.
    ProjectLOAD();
    db::UpdateDatabase();
    previousClock = setClock(&clock);
    db = fittingDatabase();
    client = db->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}, {"CliBirthDate", "1960-01-15"}});
    fittingWindowHooks() = FittingWindowHooks{};
    shellState().fittingWindowLoaded = false;
    audiogram("2026-01-10", 30, {{250, 35}, {500, 40}, {1000, 50}, {2000, 60}, {4000, 65}, {8000, 70}});
    audiogram("2026-01-10", 35, {{250, 30}, {500, 35}, {1000, 45}, {2000, 55}, {4000, 60}, {8000, 65}});
    ui::registerFittingWindows();
    navigator::testMenuState().currentClientCode = client;
    navigator::testWindowOpeners().openNewFittingTest();
    window = dynamic_cast<ui::DSLTestFrm*>(ui::windows().find("DSLTestFrm"));
    ASSERT_NE(window, nullptr);
    window->show();
    settle();
  }
  void TearDown() override {
    ui::windows().unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    fittingWindowHooks() = FittingWindowHooks{};
    shellState().fittingWindowLoaded = false;
    setClock(previousClock);
    unsetenv(kDslLibraryVariable);
    unloadDslLibrary();
  }

  // An audiometric test of the client with one curve of `curveCode`.
  void audiogram(const char* date, int curveCode, std::vector<std::pair<double, double>> points) {
    const auto test = db->insert("Test", {{"CliCode", client}, {"TstTypeNo", 1}, {"TstDate", date}});
    const auto curve = db->insert("CurveParam", {{"TstCode", test}, {"CurType", curveCode}});
    for (auto [x, y] : points)
      db->execute("INSERT INTO CurveData (CurCode, CurDatXVal, CurDatYVal, CurDatZVal) VALUES (?, ?, ?, 0)",
                  {curve, x, y});
  }

  static void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }

  GraphReading read(const char* graphName, const char* levelName, int levels, const char* frequencyName,
                    const char* unitName) {
    settle();
    GraphReading r;
    auto* graph = findControl<ui::CurveGraphWidget>(window, graphName);
    EXPECT_NE(graph, nullptr) << graphName;
    if (!graph) return r;
    r.image = window->grab().toImage();
    // (its frame: the picture leaves room round it for symbols on it)
    r.graph = graph->frameRect().translated(graph->mapTo(window, QPoint(0, 0))).toAlignedRect();
    std::vector<std::pair<double, double>> levelPairs, octavePairs;
    for (int k = 1; k <= levels; ++k) {
      const QLabel* label = findControl<QLabel>(window, levelName, k);
      if (!label) continue;
      r.captions.push_back(label);
      bool ok = false;
      const double value = label->text().trimmed().toDouble(&ok);
      EXPECT_TRUE(ok) << levelName << k << " reads '" << label->text().toStdString() << "'";
      if (ok) levelPairs.push_back({labelTextRect(label, window).center().y() + 0.5, value});
    }
    for (int k = 1; k <= 7; ++k) {
      const QLabel* label = findControl<QLabel>(window, frequencyName, k);
      if (!label) continue;
      r.captions.push_back(label);
      bool ok = false;
      const double kHz = label->text().trimmed().toDouble(&ok);
      EXPECT_TRUE(ok) << frequencyName << k;
      if (ok) octavePairs.push_back({labelTextRect(label, window).center().x() + 0.5, std::log2(kHz * 1000 / 125)});
    }
    if (const QLabel* unit = findControl<QLabel>(window, unitName)) r.captions.push_back(unit);
    r.levels = scaleFromCaptions(levelPairs);
    r.octaves = scaleFromCaptions(octavePairs);
    return r;
  }

  // Every caption whole, none over another, and the captions in a straight
  // line each (a caption off its line would read a wrong number).
  static void expectReadableCaptions(const GraphReading& r) {
    for (const QLabel* label : r.captions) {
      const std::string cut = cutBy(label);
      EXPECT_EQ(cut, "") << label->objectName().toStdString() << " '" << label->text().toStdString()
                         << "' is cut by " << cut;
    }
    for (const auto& [a, b] : overlappingTexts(r.captions))
      ADD_FAILURE() << a->objectName().toStdString() << " '" << a->text().toStdString() << "' overlaps "
                    << b->objectName().toStdString() << " '" << b->text().toStdString() << "'";
    EXPECT_LE(r.levels.worst, 1.5);
    EXPECT_LE(r.octaves.worst, 1.5);
  }

  // A curve as the graph shows it: its ink and its points (frequency, value).
  struct ShownCurve {
    QColor ink;
    std::vector<std::pair<double, double>> points;
    std::string name;
    bool mustBeInView = true;  // a target or threshold; others only where in view
  };

  // A curve's points as a clinician would read them off the picture: about
  // each point's frequency, the curve's ink stands where the curve through
  // its values runs (within two pixels). The columns looked at reach either
  // side of the point past the curve's marker, which is painted right of and
  // below the point, over the line. Where a curve drawn later (in `over`) runs
  // through the same point, its ink may stand there instead.
  static void expectCurveAt(const GraphReading& r, const ShownCurve& curve, const std::vector<ShownCurve>& over = {}) {
    ASSERT_FALSE(curve.points.empty()) << curve.name << " has no points";
    auto runsAt = [&](const ShownCurve& c, double column) -> std::optional<double> {
      for (std::size_t i = 0; i + 1 < c.points.size(); ++i) {
        const double x0 = r.x(c.points[i].first), x1 = r.x(c.points[i + 1].first);
        if (column < x0 || column > x1 || x1 == x0) continue;
        const double t = (column - x0) / (x1 - x0);
        return r.levels.at(c.points[i].second + t * (c.points[i + 1].second - c.points[i].second));
      }
      if (c.points.size() == 1 && std::fabs(column - r.x(c.points[0].first)) < 1) return r.levels.at(c.points[0].second);
      return std::nullopt;
    };
    auto shownNear = [&](const ShownCurve& c, double x) {
      for (int column = static_cast<int>(std::lround(x)) - 8; column <= static_cast<int>(std::lround(x)) + 12; ++column) {
        const std::optional<double> y = runsAt(c, column);
        if (!y) continue;
        if (nearestRowDistance(inkRowsAt(r.image, column, c.ink, 0, r.graph), *y) <= 2.0) return true;
      }
      return false;
    };
    for (auto [frequency, value] : curve.points) {
      const double y = r.levels.at(value);
      const double x = r.x(frequency);
      if (!curve.mustBeInView && !(y > r.graph.top() && y < r.graph.bottom())) continue;
      EXPECT_TRUE(y > r.graph.top() && y < r.graph.bottom())
          << curve.name << " at " << frequency << " Hz (" << value << " dB) is out of view";
      bool shown = shownNear(curve, x);
      for (const ShownCurve& later : over)
        for (auto [f, v] : later.points)
          shown = shown || (f == frequency && std::fabs(v - value) <= 1 && shownNear(later, x));
      EXPECT_TRUE(shown) << curve.name << " at " << frequency << " Hz should read " << value << " dB (y " << y << ")";
    }
  }

  // The markers of one ink on a graph, each read as a blot of that ink (its
  // pixels joined side by side or corner to corner) inside the graph, clear
  // of its left and bottom frame lines. Each blot must stand centred on one
  // of `points` (frequency, value) within two pixels: a marker off its value
  // or two markers piled into one blot stand centred on none. By an edge of
  // the graph, where a whole marker cannot be centred, it stands whole inside
  // the graph, off its point along that edge by no more than half its size.
  // Returns how many showed.
  // A point beyond the level window has its mark on the edge it lies
  // beyond (given in `held` with the edge's level): there it may stand
  // aside along the edge, by up to two marks' widths, where another mark
  // holds its place.
  static int expectMarkersOnPoints(const GraphReading& r, const std::function<bool(QRgb)>& isMarker,
                                   const std::vector<std::pair<double, double>>& points, const std::string& name,
                                   const std::vector<std::pair<double, double>>& held = {}) {
    int blots = 0;
    for (const QRect& box : inkBlots(r.image, r.graph.adjusted(2, 0, 0, -2), isMarker)) {
      if (box.width() * box.height() < 12) continue;  // a speck of a line's smoothing, no marker
      if (isBeyondArrow(box, r.graph)) continue;  // a curve beyond the window, no marker
      ++blots;
      const double cx = box.left() + box.width() / 2.0, cy = box.top() + box.height() / 2.0;
      // A marker kept inside stands a few pixels clear of the graph's edge,
      // so that it never runs into the frame line along it.
      constexpr int kClear = 3;
      const bool bySide = box.left() <= r.graph.left() + 3 + kClear || box.right() >= r.graph.right() - 1 - kClear;
      const bool byTopOrBottom =
          box.top() <= r.graph.top() + 1 + kClear || box.bottom() >= r.graph.bottom() - 3 - kClear;
      bool onPoint = false;
      for (auto [f, v] : points) {
        const double dx = std::fabs(cx - r.x(f)), dy = std::fabs(cy - r.levels.at(v));
        onPoint = onPoint || ((dy <= 2 || (byTopOrBottom && dy <= box.height() / 2.0 + 1 + kClear)) &&
                              (dx <= 2 || (bySide && dx <= box.width() / 2.0 + 3 + kClear)));  // (two columns by the frame unread)
      }
      for (auto [f, edge] : held)
        onPoint = onPoint || (std::fabs(cy - r.levels.at(edge)) <= box.height() / 2.0 + 1 + kClear &&
                              std::fabs(cx - r.x(f)) <= 2.5 * box.width() + 2);
      EXPECT_GE(box.left(), r.graph.left() + 2) << name << " marker on the graph's left frame line";
      EXPECT_LE(box.bottom(), r.graph.bottom() - 3) << name << " marker on the graph's floor";
      EXPECT_TRUE(onPoint) << name << " marker at (" << cx - r.graph.left() << ", " << cy - r.graph.top()
                           << ") in the graph, " << box.width() << " x " << box.height()
                           << " pixels, stands on no point: it reads "
                           << r.levels.valueAt(cy) << " dB";
      EXPECT_TRUE(r.graph.contains(box)) << name << " marker cut by the graph's edge";
    }
    return blots;
  }

  // The DSL graph's curve numbers read off its picture: each stands nearer
  // a point of the curve it names (`curves[k]` for number k + 1) than a
  // point of any other curve or mark shown (`others` too), on its point or
  // beside the mark there, never on another curve's point. Points beyond
  // the window have no place on the graph. Returns the numbers read.
  static std::set<int> expectNumbersNearestTheirCurves(const GraphReading& r, const std::vector<Points>& curves,
                                             const Points& others) {
    std::vector<NumberPicture> known;
    for (std::size_t k = 0; k < curves.size(); ++k)
      known.push_back(numberPicture(static_cast<int>(k) + 1, shellTables().fittingCurveMarkers[k].plain));
    const ReadNumbers read = readCurveNumbers(r.image, r.graph, known);
    std::set<int> numbers;
    for (const ReadNumber& n : read.numbers) {
      numbers.insert(n.number);
      const QPointF centre = QRectF(n.box).center();
      const auto nearest = [&](const Points& points) {
        double d = std::numeric_limits<double>::infinity();
        for (auto [f, v] : points) {
          const double y = r.levels.at(v);
          if (y < r.graph.top() - 1 || y > r.graph.bottom() + 1) continue;
          d = std::min(d, std::hypot(centre.x() - r.x(f), centre.y() - y));
        }
        return d;
      };
      const std::size_t own = static_cast<std::size_t>(n.number - 1);
      Points elsewhere = others;
      for (std::size_t k = 0; k < curves.size(); ++k)
        if (k != own) elsewhere.insert(elsewhere.end(), curves[k].begin(), curves[k].end());
      const double toOwn = nearest(curves[own]), toOther = nearest(elsewhere);
      std::ostringstream where;
      where << "number " << n.number << " at (" << centre.x() - r.graph.left() << ", " << centre.y() - r.graph.top()
            << ") in the graph, reading " << r.levels.valueAt(centre.y()) << " dB";
      // Points within two pixels of each other (a target on its threshold
      // mark, two curves starting at one level) are one place.
      EXPECT_LE(toOwn, toOther + 2) << where.str() << ": nearer another curve's point than its own";
      EXPECT_LE(toOwn, n.box.height() + 12.0) << where.str() << ": far from its curve's points";
    }
    return numbers;
  }

  // The arrow on an edge that says a curve goes on beyond the window: its
  // tip on the edge (a marker keeps clear of it), as long as an arrow is.
  static bool isBeyondArrow(const QRect& box, const QRect& graph) {
    const bool onEdge = box.top() <= graph.top() + 2 || box.bottom() >= graph.bottom() - 2;
    return onEdge && box.height() >= 8 && box.height() <= kBeyondArrow.length + 3 &&
           box.width() <= 2 * kBeyondArrow.head + 3;
  }

  // A curve's points as the graph would place them without its window.
  static CurveAcrossWindow acrossWindow(const GraphReading& r, QColor ink,
                                        const std::vector<std::pair<double, double>>& points, const std::string& name) {
    CurveAcrossWindow c{ink, {}, name};
    for (auto [f, v] : points) c.points.push_back(QPointF(r.x(f), r.levels.at(v)));
    return c;
  }

  // A curve beyond the window read off the picture: never along the edge,
  // an arrow where it leaves (support/BeyondMarksRead.h).
  static void expectMarkedBeyond(const GraphReading& r, const CurveAcrossWindow& c, double top, double floor) {
    for (const std::string& fault : beyondFaults(r.image, c, r.levels.at(top), r.levels.at(floor), r.graph.left(),
                                                 r.graph.right(), kBeyondArrow))
      ADD_FAILURE() << fault;
  }

  void save(const GraphReading& r, const char* name) {
    EXPECT_TRUE(r.image.save(QString::fromStdString((artefactFolder("graphs") / name).string())));
  }

  // The stored values a picture shows, beside it (<picture>.txt), for a
  // person to read the picture against: one line per curve, its colour and
  // its points as frequency (Hz) = level (dB).
  static void saveValues(const char* name, const std::vector<ShownCurve>& curves) {
    std::ostringstream out;
    for (const ShownCurve& c : curves) {
      out << c.name << " (" << c.ink.name().toStdString() << "):";
      for (auto [f, v] : c.points) out << " " << f << "=" << v;
      out << "\n";
    }
    writeFile(artefactFolder("graphs") / (std::string(name) + ".txt"), out.str());
  }

  ManualClock clock{LocalDateTime{2026, 3, 3, 10, 15, 0, 0}};
  Clock* previousClock = nullptr;
  std::shared_ptr<jet::Connection> db;
  std::int64_t client = 0;
  ui::DSLTestFrm* window = nullptr;
};

// The ink of the curve number pictures: black (the curves' own dark greys
// and teals are lighter).
bool isNumberInk(QRgb p) { return qRed(p) < 40 && qGreen(p) < 40 && qBlue(p) < 40; }

// A DSL target's grid and column.
struct Target {
  const GridModel* grid;
  int column;
};

// The bands of a NAL target that hold a value, with their values as drawn.
std::vector<std::pair<double, double>> nalPoints(const NALTargetTables::Bands& bands) {
  std::vector<std::pair<double, double>> points;
  for (std::size_t b = 0; b < kNalBands; ++b)
    if (bands[b] != 999 && bands[b] != -999) points.push_back({kNalBandFrequencies[b], bands[b]});
  return points;
}

// The rows of a grid column that hold a value.
std::vector<std::pair<double, double>> columnPoints(const GridModel& grid, int column) {
  std::vector<std::pair<double, double>> points;
  for (int r = grid.fixedRows(); r < grid.rows(); ++r) {
    const QString text = QString::fromStdString(grid.textMatrix(r, column));
    const QString frequency = QString::fromStdString(grid.textMatrix(r, grid.fixedCols() - 1));
    bool ok = false, okF = false;
    const double v = text.toDouble(&ok);
    const double f = frequency.toDouble(&okF);
    if (ok && okF) points.push_back({f, v});
  }
  return points;
}

// What the DSL graph numbers and marks: the four targets' points (CRV 1 to
// 4, none for one unticked), and the threshold's, upper limit's and speech
// spectrum's.
struct DslShownPoints {
  std::vector<Points> targets;
  Points others;
};
DslShownPoints dslShownPoints() {
  const FittingWindowModel& w = fittingWindowModel();
  const bool realEar = fittingState().currentEarRecord().DSLMidLInput == 1;
  DslShownPoints shown;
  const std::pair<int, const GridModel*> targets[] = {{0, &w.Gr_DSLMidVerification},
                                                      {2, &w.Gr_DSLMidVerification},
                                                      {4, &w.Gr_DSLMidVerification},
                                                      {6, &w.Gr_DSLH_LVerification}};
  const int columns[] = {realEar ? 1 : 2, realEar ? 5 : 6, realEar ? 9 : 10, realEar ? 5 : 6};
  for (std::size_t k = 0; k < 4; ++k)
    shown.targets.push_back(w.CrvLbl4[static_cast<std::size_t>(targets[k].first)].Value
                                ? columnPoints(*targets[k].second, columns[k])
                                : Points{});
  const auto add = [&](const GridModel& grid, int column) {
    const Points points = columnPoints(grid, column);
    shown.others.insert(shown.others.end(), points.begin(), points.end());
  };
  for (int column : {realEar ? 3 : 4, realEar ? 7 : 9}) add(w.Gr_DSLAssessment, column);
  for (int c = 1; c <= 3; ++c) add(w.Gr_LTass, c);
  return shown;
}

TEST_F(GraphPictureTest, TheNalGraphOpensOnTheTargetsAndReadsThemTrue) {
  // A mild loss: gain targets between 0 and 35 dB, set as a calculation
  // would leave them, then the NAL tab shown.
  NALTargetTables& t = fittingState().NALTargets;
  const std::size_t ear = static_cast<std::size_t>(fittingState().session.NALCurrentEar);
  for (std::size_t k = 0; k < 3; ++k)
    for (std::size_t b = 0; b < kNalBands; ++b)
      t.couplerGainTargets[ear][k][b] = std::round(2.0 * b + 6.0 * k - (b > 14 ? 3.0 * (b - 14) : 0));
  window->screenClicked(3);
  findControl<QRadioButton>(window, "NALTargetOpt", 1)->click();
  findControl<QRadioButton>(window, "NALTargetOpt", 4)->click();
  settle();
  FittingWindowModel& w = fittingWindowModel();
  ASSERT_TRUE(w.NALCrv2cc[0].Value);

  const GraphReading r = read("Grp_NAL", "LblY_NAL", 9, "LblX_NAL", "NALGraphLabel");
  save(r, "fitting-nal-coupler-gain.png");
  expectReadableCaptions(r);
  std::vector<ShownCurve> targets;
  for (std::size_t k = 0; k < 3; ++k)
    if (w.NALCrv2cc[k].Value)
      targets.push_back({inkOf(w.NALCrv2cc[k].ForeColor), nalPoints(t.couplerGainTargets[ear][k]),
                         "2cc gain target " + std::to_string(k + 1)});
  ASSERT_FALSE(targets.empty());
  saveValues("fitting-nal-coupler-gain.png", targets);
  for (std::size_t k = 0; k < targets.size(); ++k)
    expectCurveAt(r, targets[k], std::vector<ShownCurve>(targets.begin() + static_cast<std::ptrdiff_t>(k) + 1, targets.end()));
  // The black curve numbers stand on the points they mark (every other band
  // carries one), none piled on another.
  std::vector<std::pair<double, double>> numbered;
  for (const ShownCurve& target : targets)
    for (std::size_t b = 0; b < target.points.size(); b += 2) numbered.push_back(target.points[b]);
  EXPECT_GE(expectMarkersOnPoints(r, isNumberInk, numbered, "curve number"), 10);

  // The operator's scrolling stays until the next calculation.
  auto* bar = findControl<QScrollBar>(window, "vsbGraph");
  const int placed = bar->value();
  bar->setValue(placed == 0 ? 10 : placed - 10);
  settle();
  dslRefreshSteps().refreshNalCurves();
  window->showModel();
  EXPECT_EQ(bar->value(), placed == 0 ? 10 : placed - 10);
  const GraphReading scrolled = read("Grp_NAL", "LblY_NAL", 9, "LblX_NAL", "NALGraphLabel");
  expectReadableCaptions(scrolled);
  expectCurveAt(scrolled, {targets[0].ink, targets[0].points, "2cc gain target 1, scrolled"},
                std::vector<ShownCurve>(targets.begin() + 1, targets.end()));
}

// A precipitous loss on the NAL graph: 2cc gain targets of 0 to 26 dB up
// to 1 kHz and of 70 to 94 dB from 1.25 kHz, more than the graph's 80 dB
// apart. With the window over the high ones (30 to 110 dB) and over the
// low ones (-10 to 70), each target beyond it has its arrow on that edge
// at its own band
// (support/BeyondMarksRead.h), and none stands where a line crosses the
// edge. The pictures are left as fitting-nal-precipitous-<scroll>.png.
TEST_F(GraphPictureTest, NalTargetsBeyondTheWindowAreMarkedAtTheirOwnBands) {
  window->screenClicked(3);
  findControl<QRadioButton>(window, "NALTargetOpt", 1)->click();
  findControl<QRadioButton>(window, "NALTargetOpt", 4)->click();
  settle();
  // (the targets as a calculation would leave them, once the tab has
  // calculated its own)
  NALTargetTables& t = fittingState().NALTargets;
  const std::size_t ear = static_cast<std::size_t>(fittingState().session.NALCurrentEar);
  for (std::size_t k = 0; k < 3; ++k)
    for (std::size_t b = 0; b < kNalBands; ++b)
      t.couplerGainTargets[ear][k][b] = (b <= 9 ? 2.0 * b : 50 + 2.0 * b) + 4.0 * k;
  FittingWindowModel& w = fittingWindowModel();
  NAL_Draw_2ccCurves();  // (the window placed on them once)
  for (int scroll : {10, 50}) {
    SCOPED_TRACE("scrolled to " + std::to_string(scroll));
    w.vsbGraph.Value = scroll;
    NAL_Draw_2ccCurves();
    ASSERT_EQ(w.vsbGraph.Value, scroll) << "a redraw keeps the operator's window";
    const GraphReading r = read("Grp_NAL", "LblY_NAL", 9, "LblX_NAL", "NALGraphLabel");
    save(r, ("fitting-nal-precipitous-" + std::to_string(scroll) + ".png").c_str());
    const double top = nalGraphValueAt(0, true), floor = nalGraphValueAt(80, true);
    int beyond = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      ASSERT_TRUE(w.NALCrv2cc[k].Value);
      const auto points = nalPoints(t.couplerGainTargets[ear][k]);
      for (auto [f, v] : points) beyond += v > top || v < floor;
      expectMarkedBeyond(r, acrossWindow(r, inkOf(w.NALCrv2cc[k].ForeColor), points,
                                         "2cc gain target " + std::to_string(k + 1)),
                         top, floor);
    }
    EXPECT_GT(beyond, 6) << "this window should leave targets beyond it";
  }
}

TEST_F(GraphPictureTest, TheDslGraphOpensOnTheTargetsAndThresholds) {
  FittingWindowModel& w = fittingWindowModel();
  window->screenClicked(2);
  settle();
  const GraphReading r = read("Grp_MLevel", "LblY_MLevel", 9, "LblX_MLevel", "DSLGraphLabel");
  save(r, "fitting-dsl-spl.png");
  expectReadableCaptions(r);
  const bool realEar = fittingState().currentEarRecord().DSLMidLInput == 1;
  struct Target {
    int box;
    const GridModel* grid;
    int column;
  };
  const Target targets[] = {{0, &w.Gr_DSLMidVerification, realEar ? 1 : 2},
                            {2, &w.Gr_DSLMidVerification, realEar ? 5 : 6},
                            {4, &w.Gr_DSLMidVerification, realEar ? 9 : 10},
                            {6, &w.Gr_DSLH_LVerification, realEar ? 5 : 6}};
  // Drawn in this order, each over the ones before.
  std::vector<ShownCurve> shown;
  for (const Target& target : targets) {
    const CheckControl& box = w.CrvLbl4[static_cast<std::size_t>(target.box)];
    if (box.Value) shown.push_back({inkOf(box.ForeColor), columnPoints(*target.grid, target.column),
                                    "DSL target of box " + std::to_string(target.box)});
  }
  const CheckControl& ltass = w.CrvLbl4[10];
  if (ltass.Value)
    for (int c = 1; c <= 3; ++c)
      shown.push_back({inkOf(w.CrvLbl4[static_cast<std::size_t>(9 + c)].ForeColor), columnPoints(w.Gr_LTass, c),
                       "LTASS column " + std::to_string(c), false});
  saveValues("fitting-dsl-spl.png", shown);
  int drawn = 0;
  for (std::size_t k = 0; k < shown.size(); ++k) {
    if (shown[k].points.empty()) continue;
    ++drawn;
    expectCurveAt(r, shown[k], std::vector<ShownCurve>(shown.begin() + static_cast<std::ptrdiff_t>(k) + 1, shown.end()));
  }
  EXPECT_GT(drawn, 0) << "no DSL target to read";

  // Its markers read on their values: the curve numbers on the targets'
  // points, the red threshold and upper-limit symbols on theirs, the blue
  // speech-spectrum stars on the first spectrum's; where markers would pile
  // up, those shown stand apart, and every curve keeps one.
  std::vector<std::pair<double, double>> red;
  for (int column : {realEar ? 3 : 4, realEar ? 7 : 9}) {
    const auto points = columnPoints(w.Gr_DSLAssessment, column);
    red.insert(red.end(), points.begin(), points.end());
  }
  const DslShownPoints numbered = dslShownPoints();
  EXPECT_EQ(expectNumbersNearestTheirCurves(r, numbered.targets, numbered.others).size(), 4u);
  EXPECT_GE(expectMarkersOnPoints(r, [](QRgb p) { return isInk(p, QColor(255, 0, 0)); }, red, "threshold or limit"), 3);
  EXPECT_GE(expectMarkersOnPoints(r, [](QRgb p) { return qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60; }, columnPoints(w.Gr_LTass, 1),
                                  "speech spectrum"),
            6);
}

TEST_F(GraphPictureTest, TheAudiogramReadsTheThresholdsTrue) {
  FittingWindowModel& w = fittingWindowModel();
  window->screenClicked(1);
  settle();
  const GraphReading r = read("Grp_Assess", "LblY_Assess", 8, "LblX_Assess", "AssessGraphLabel");
  save(r, "fitting-audiogram.png");
  expectReadableCaptions(r);
  ASSERT_TRUE(w.CrvLbl3[0].Value);
  const ShownCurve air{inkOf(w.CrvLbl3[0].ForeColor), columnPoints(w.Gr_DSLAssessment, 1), "AC threshold"};
  saveValues("fitting-audiogram.png", {air});
  expectCurveAt(r, air);
}


// The audiogram of the fitting window marks every hearing level where it was
// measured, as the audiogram window does: its symbol on a level inside the
// graph's 0 to 140 dB or on its edge (0 dB at 500 Hz, 140 dB at 4 kHz, the
// upper limit's 140 dB at 2 kHz), an arrow on the edge a level beyond lies
// beyond, pointing out, at that level's own frequency (-10 dB at 250 Hz
// above; 150 and 145 dB at 6 and 8 kHz and the limit's 150 dB at 8 kHz
// below, the two at 8 kHz side by side), and no arrow where a line crosses
// the edge between two levels. The picture is left as
// build/test-artefacts/graphs/fitting-audiogram-beyond.png.
TEST_F(GraphPictureTest, TheAudiogramMarksEveryLevelAtItsOwnFrequency) {
  FittingWindowModel& w = fittingWindowModel();
  changeAudiometricSymbols(1);  // (the symbol set a test before may have switched)
  window->screenClicked(1);
  settle();
  const int limitColumn = fittingState().currentEarRecord().DSLupperLimit != 0 ? 6 : 5;
  const Points air{{250, -10}, {500, 0}, {1000, 30}, {2000, 60}, {4000, 140}, {6000, 150}, {8000, 145}};
  const Points limits{{1000, 100}, {2000, 140}, {8000, 150}};
  GridModel& grid = w.Gr_DSLAssessment;
  for (int row = grid.fixedRows(); row < grid.rows(); ++row) {
    const double f = std::stod(grid.textMatrix(row, grid.fixedCols() - 1));
    const auto typed = [f](const Points& points) {
      for (auto [at, v] : points)
        if (at == f) return std::to_string(static_cast<int>(v));
      return std::string();
    };
    grid.setTextMatrix(row, 1, typed(air));
    grid.setTextMatrix(row, limitColumn, typed(limits));
  }
  // The threshold and the limit shown, the bone threshold not.
  for (const auto& [box, shown] : {std::pair{0, true}, std::pair{1, true}, std::pair{2, false}}) {
    auto* check = findControl<QCheckBox>(window, "CrvLbl3", box);
    ASSERT_NE(check, nullptr) << box;
    if (check->isChecked() != shown) check->click();
  }
  // (the curves in colours of their own, told apart from their symbols'
  // red, which would read as arrows of the same ink)
  w.CrvLbl3[0].ForeColor = graphRgb(0, 130, 0);
  w.CrvLbl3[1].ForeColor = graphRgb(0, 0, 200);
  DSL_Draw_AssesCurves();
  const GraphReading r = read("Grp_Assess", "LblY_Assess", 8, "LblX_Assess", "AssessGraphLabel");
  save(r, "fitting-audiogram-beyond.png");
  const ShownCurve airShown{inkOf(w.CrvLbl3[0].ForeColor), air, "AC threshold"};
  const ShownCurve limitShown{inkOf(w.CrvLbl3[1].ForeColor), limits, "upper limit"};
  saveValues("fitting-audiogram-beyond.png", {airShown, limitShown});
  ASSERT_NE(airShown.ink, limitShown.ink);

  const double top = r.levels.at(0), floor = r.levels.at(140);
  for (const ShownCurve& c : {airShown, limitShown}) {
    SCOPED_TRACE(c.name);
    for (const std::string& fault :
         alongTheEdgeFaults(r.image, acrossWindow(r, c.ink, c.points, c.name), top, floor, r.graph.left(),
                            r.graph.right(), kBeyondArrow))
      ADD_FAILURE() << fault;
    for (const auto& [outward, edge] : {std::pair{-1, top}, std::pair{1, floor}}) {
      std::vector<double> wanted;
      for (auto [f, v] : c.points)
        if (outward < 0 ? v < 0 : v > 140) wanted.push_back(f);
      const std::vector<double> found = arrowsOnEdge(r.image, c.ink, edge, outward, r.graph.left(), r.graph.right(),
                                                     kBeyondArrow);
      ASSERT_EQ(found.size(), wanted.size()) << (outward < 0 ? "arrows up" : "arrows down");
      // (at its frequency, or beside the other curve's arrow there: at
      // 8 kHz, on the graph's right edge, the second stands left of the
      // first, which is kept whole inside the graph)
      for (std::size_t i = 0; i < found.size(); ++i)
        EXPECT_LE(std::fabs(found[i] - r.x(wanted[i])), 4 * kBeyondArrow.head + 2)
            << "the arrow for " << wanted[i] << " Hz stands at x " << found[i] << ", not " << r.x(wanted[i]);
    }
  }
  const auto down = [&](const ShownCurve& c) {
    return arrowsOnEdge(r.image, c.ink, floor, 1, r.graph.left(), r.graph.right(), kBeyondArrow);
  };
  ASSERT_FALSE(down(airShown).empty());
  ASSERT_FALSE(down(limitShown).empty());
  EXPECT_GE(std::fabs(down(airShown).back() - down(limitShown).back()), 1.4 * kBeyondArrow.head)
      << "one arrow over the other at 8 kHz";

  // The symbols the graph placed: one centred on each level inside or on
  // the edge, at its own frequency; none for a level beyond.
  auto* graph = findControl<ui::CurveGraphWidget>(window, "Grp_Assess");
  ASSERT_NE(graph, nullptr);
  std::multiset<std::pair<double, double>> placed, wanted;
  for (const GraphOp& op : graph->currentOps())
    if (op.kind == GraphOp::Kind::Picture && op.marker && op.centred) placed.insert({op.x1, op.y1});

  for (const Points& points : {air, limits})
    for (auto [f, v] : points)
      if (v >= 0 && v <= 140) wanted.insert({fittingGraphX(std::nearbyint(w.Grp_Assess.ScaleWidth), f), v});
  EXPECT_EQ(placed, wanted);
  // And as painted: the threshold's red symbols of 0 dB (500 Hz) and 140 dB
  // (4 kHz) stand centred on the frame line, as the audiogram window's do;
  // lifted whole inside, they read 7 dB and 133 dB.
  const auto isRed = [](QRgb p) { return isInk(p, QColor(255, 0, 0)); };
  const std::vector<QRect> reds = inkBlots(r.image, r.graph.adjusted(2, -12, 0, 12), isRed);
  for (auto [f, v] : Points{{500, 0}, {4000, 140}}) {
    const QPointF at(r.x(f), r.levels.at(v));
    const QRect* nearest = nullptr;
    for (const QRect& b : reds)
      if (b.width() * b.height() >= 12 &&
          (!nearest || QLineF(QRectF(b).center(), at).length() < QLineF(QRectF(*nearest).center(), at).length()))
        nearest = &b;
    ASSERT_NE(nearest, nullptr) << "no symbol for " << v << " dB at " << f << " Hz";
    EXPECT_LE(std::fabs(QRectF(*nearest).center().y() - at.y()), 2.0)
        << "the symbol of " << v << " dB at " << f << " Hz reads " << r.levels.valueAt(QRectF(*nearest).center().y())
        << " dB";
  }
}

// A measurement redraws the graph at a level window of its own choosing
// without the window showing its model again: the captions beside the graph
// read the levels the curves are drawn at, not those of the last showing.
TEST_F(GraphPictureTest, CaptionsFollowARedrawBetweenTwoShowings) {
  FittingWindowModel& w = fittingWindowModel();
  window->screenClicked(2);
  settle();
  const int shown = w.vsbGraph2.Value;
  w.vsbGraph2.Value = shown == 70 ? 50 : 70;  // as a measurement keeps its curve in view
  DSL_Draw_VerificationCurves();
  const GraphReading r = read("Grp_MLevel", "LblY_MLevel", 9, "LblX_MLevel", "DSLGraphLabel");
  save(r, "fitting-dsl-redrawn.png");
  EXPECT_EQ(findControl<QLabel>(window, "LblY_MLevel", 9)->text().toInt(), 160 - w.vsbGraph2.Value);
  const bool realEar = fittingState().currentEarRecord().DSLMidLInput == 1;
  ASSERT_TRUE(w.CrvLbl4[2].Value);
  ShownCurve target{inkOf(w.CrvLbl4[2].ForeColor), columnPoints(w.Gr_DSLMidVerification, realEar ? 5 : 6),
                    "DSL target of box 2", false};
  expectCurveAt(r, target);

  // A target above the window is not drawn there, along its top edge or
  // anywhere (CRV 4 reaches 92.6 dB at 2 kHz): an arrow on the edge marks
  // where it leaves the window; no marker stands for a point beyond the
  // window, and those in it stand on their points.
  const double top = 160 - w.vsbGraph2.Value;
  ASSERT_TRUE(w.CrvLbl4[6].Value);
  const auto high = columnPoints(w.Gr_DSLH_LVerification, realEar ? 5 : 6);
  const DslShownPoints numbered = dslShownPoints();
  expectNumbersNearestTheirCurves(r, numbered.targets, numbered.others);
  bool above = false;
  for (auto [f, v] : high) above = above || v > top;
  ASSERT_TRUE(above) << "CRV 4 should reach above this window";
  expectMarkedBeyond(r, acrossWindow(r, inkOf(w.CrvLbl4[6].ForeColor), high, "CRV 4"), top, top - 80);
}

// Wherever the DSL graph's level window stands, every curve shown stays on
// the graph: a point inside the window reads at its value; a curve beyond
// it is never drawn along the edge as if it had the edge's level: an arrow
// of its colour on that edge marks where it leaves the window. A
// threshold's or upper limit's mark, their only sign on the graph, stands
// on that edge about its frequency, with a black arrow beside it. The
// windows: 10 to 90 dB (the upper limit and CRV 4 above it), 35 to 115
// (where the placement rule leaves a test whose curves span more than 80
// dB: the speech spectrum's lower limit below it) and -20 to 60 (most
// targets above it).
TEST_F(GraphPictureTest, EveryCurveShownStaysOnTheDslGraphWhereverItsWindowStands) {
  FittingWindowModel& w = fittingWindowModel();
  window->screenClicked(2);
  settle();
  const bool realEar = fittingState().currentEarRecord().DSLMidLInput == 1;
  struct Lined {
    int box;  // the box whose colour the curve takes
    const GridModel* grid;
    int column;
  };
  const Lined lined[] = {{0, &w.Gr_DSLMidVerification, realEar ? 1 : 2}, {2, &w.Gr_DSLMidVerification, realEar ? 5 : 6},
                         {4, &w.Gr_DSLMidVerification, realEar ? 9 : 10}, {6, &w.Gr_DSLH_LVerification, realEar ? 5 : 6},
                         {10, &w.Gr_LTass, 1},  {11, &w.Gr_LTass, 2},  {12, &w.Gr_LTass, 3}};
  const int marked[] = {realEar ? 3 : 4, realEar ? 7 : 9};  // threshold, upper limit: marks alone
  for (int box : {0, 2, 4, 6, 8, 9, 10}) ASSERT_TRUE(w.CrvLbl4[static_cast<std::size_t>(box)].Value) << box;

  struct Window {
    int scroll;
    const char* picture;
  };
  for (const Window& c : {Window{70, "fitting-dsl-window-10-90.png"}, Window{45, "fitting-dsl-window-35-115.png"},
                          Window{100, "fitting-dsl-window-minus20-60.png"}}) {
    SCOPED_TRACE(c.picture);
    w.vsbGraph2.Value = c.scroll;
    DSL_Draw_VerificationCurves();
    ASSERT_EQ(w.vsbGraph2.Value, c.scroll) << "a redraw keeps the operator's window";
    const GraphReading r = read("Grp_MLevel", "LblY_MLevel", 9, "LblX_MLevel", "DSLGraphLabel");
    save(r, c.picture);
    const double top = 160 - c.scroll, floor = top - 80;
    int beyond = 0;

    // Lines: half way between two points inside the window (clear of the
    // points' marks), the curve's ink stands at its value; where a curve
    // drawn later runs there too, its ink may stand over this one's.
    auto valueAt = [&](const Lined& l, double x) -> std::optional<double> {
      const auto points = columnPoints(*l.grid, l.column);
      for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const double x0 = r.x(points[i].first), x1 = r.x(points[i + 1].first);
        if (x < x0 || x > x1 || x1 == x0) continue;
        return points[i].second + (x - x0) / (x1 - x0) * (points[i + 1].second - points[i].second);
      }
      return std::nullopt;
    };
    for (std::size_t k = 0; k < std::size(lined); ++k) {
      const Lined& l = lined[k];
      const QColor ink = inkOf(w.CrvLbl4[static_cast<std::size_t>(l.box)].ForeColor);
      const auto points = columnPoints(*l.grid, l.column);
      for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const double middle = (r.x(points[i].first) + r.x(points[i + 1].first)) / 2;
        const auto v = valueAt(l, middle);
        if (!v || *v > top - 1 || *v < floor + 1) continue;
        bool seen = false;
        for (int dx = -3; dx <= 3 && !seen; ++dx) {
          const auto at = valueAt(l, middle + dx);
          if (!at) continue;
          const double expected = r.levels.at(*at);
          const int column = static_cast<int>(std::lround(middle + dx));
          seen = nearestRowDistance(inkRowsAt(r.image, column, ink, 0, r.graph), expected) <= 2.5;
          for (std::size_t j = k + 1; j < std::size(lined) && !seen; ++j) {
            const auto later = valueAt(lined[j], middle + dx);
            seen = later && std::fabs(r.levels.at(*later) - expected) <= 1.5;
          }
        }
        EXPECT_TRUE(seen) << "the curve of box " << l.box << " between " << points[i].first << " and "
                          << points[i + 1].first << " Hz should run at " << *v << " dB";
      }
      for (auto [f, v] : points) beyond += v > top || v < floor;
      expectMarkedBeyond(r, acrossWindow(r, ink, points, "the curve of box " + std::to_string(l.box)), top, floor);
    }

    // Marks: every red blot stands on a threshold or limit point, or on the
    // edge for one beyond the window, where a black arrow beside it says it
    // lies beyond.
    std::vector<std::pair<double, double>> inside, held;
    for (int column : marked)
      for (auto [f, v] : columnPoints(w.Gr_DSLAssessment, column)) {
        if (v > top) held.push_back({f, top});
        else if (v < floor) held.push_back({f, floor});
        else inside.push_back({f, v});
      }
    auto isRed = [](QRgb p) { return isInk(p, QColor(255, 0, 0)); };
    expectMarkersOnPoints(r, isRed, inside, "threshold or limit", held);
    const auto blots = inkBlots(r.image, r.graph.adjusted(2, 0, 0, -2), isRed);
    for (auto [f, edge] : held) {
      ++beyond;
      bool marked = false;
      for (const QRect& b : blots)
        marked = marked || (b.width() * b.height() >= 12 && std::fabs(b.center().x() - r.x(f)) <= 2.5 * b.width() + 2 &&
                            std::fabs(b.center().y() - r.levels.at(edge)) <= b.height() / 2.0 + 4);
      EXPECT_TRUE(marked) << "the threshold or limit at " << f << " Hz beyond the window has no mark on its edge";
      EXPECT_TRUE(arrowNear(r.image, QColor(0, 0, 0), r.x(f), r.levels.at(edge), edge == top ? -1 : 1, kBeyondArrow))
          << "the threshold or limit at " << f << " Hz beyond the window has no arrow saying so";
    }
    EXPECT_GT(beyond, 0) << "this window should leave some curve beyond it";

    // Every target with a point in the window keeps a number, read off the
    // graph's picture, though its points stand on threshold marks; each
    // stands nearest its own curve.
    const DslShownPoints numbered = dslShownPoints();
    const std::set<int> read = expectNumbersNearestTheirCurves(r, numbered.targets, numbered.others);
    for (std::size_t k = 0; k < 4; ++k) {
      bool inView = false;
      for (auto [f, v] : columnPoints(*lined[k].grid, lined[k].column)) inView = inView || (v > floor && v < top);
      if (inView) { EXPECT_TRUE(read.count(static_cast<int>(k) + 1)) << "target " << k + 1 << " shows no number"; }
    }
  }
}

}  // namespace
}  // namespace orvalis::testing
