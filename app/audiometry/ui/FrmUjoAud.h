// The audiometric test window `frmujoaud` ("Orvalis - Audiometric Test"):
// the two audiograms with their curve boxes, the curve, speech, sound-field,
// information and impedance tabs, the menus, the toolbar and the tab list.
// It shows the audiogram screen model and hands every command to the plain
// procedures over that model; it keeps no values of its own.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <array>
#include <string>

#include "audiometry/AudiogramScreen.h"
#include "audiometry/AudiometryState.h"
#include "audiometry/AudiogramEditing.h"
#include "audiometry/AudiometerListening.h"
#include "audiometry/AudiogramPointer.h"
#include <random>
#include <optional>
#include "shell/colourwindows/WidgetCurveBoxes.h"
#include "shell/windows/NavigatorEntries.h"
#include "shell/ui/FirstActionWatch.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTextEdit;
class QTimer;
class QStatusBar;

namespace orvalis::audiometry {
struct SpeechTable;
}

namespace orvalis::ui {

class AudiogramPicture;

class FrmUjoAud : public QWidget, public AudiogramEntry {
  Q_OBJECT
 public:
  FrmUjoAud();
  ~FrmUjoAud() override;

  // The load sequence: run by every opener once it has set the state.
  void loadSequence();
  // The start-up hand-over of a stored test.
  void openOnHandedOverTest(std::int32_t clientCode) override;
  // Shows tab 1 with the right audiogram visible and the client code in CliNo.
  void showStoredTestTabs();

  // Replaces the test on screen by a stored test of the client, after asking
  // about unsaved entries as the close does; false when the screen stays.
  bool openStoredTest(std::int32_t testCode);

  // The one dispatcher of the toolbar keys and command words.
  void runAudioCommand(const std::string& word);

  audiometry::AudiogramScreen& screen() { return screen_; }
  // Shows the model in the controls again (after a load or a command).
  void showModel();
  void redrawBoth();
  // Loads the symbol legends of the current symbol set and ticks its menu
  // entry (after the set changed here or elsewhere); the audiograms take the
  // new symbols at their next redraw.
  void prepareaudiosymbols();
  // The markers of both ears' current curves.
  void showCurveMarkers() { showCurrentCurveMarkers(); }
  void redrawEar(int ear);
  AudiogramPicture* audiogram(int ear) const { return ear == 1 ? crvGrpR_ : crvGrpL_; }
  // `TAB_FrmUjoAUD`: the controls take their keyboard positions in the window's order.
  void applyKeyboardOrder();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // A key reaches a grid or box: a refusal left in another one ends there.
  void keyTypedIn(const QObject* watched);
  // A curve cell's value ended (the cell or the grid left): the cell shows
  // what is drawn, stored and printed (audiometry::settleCurveCell), said
  // where it stands when that changed its text.
  void settleCurveCell(QTableWidget* table, int row, int col);
  // Every value still being typed ends, before a command acts on the test.
  void settleTyping();
  // The grids that take typing: the curve grids and the reflex rows.
  std::vector<QTableWidget*> typingGrids() const;
  // A curve grid marks a value typed outside its cell's field.
  void markOutsideValues(QTableWidget* table, audiometry::AudGrid which);
  // True when no value typed outside its field stands in the way of a
  // command that reads the test (`consequence`: what it then does not do).
  bool noOutsideValueStops(const char* consequence);

 private:
  void settleOnTheAudiograms();
  void buildMenus();
  // The three curve grids: heading cells merged as the model names them, and
  // columns sized to the grid's width (the frequency column an eighth of the
  // ear grids), never narrower than their texts, so every column, the Target
  // column included, shows without scrolling.
  void showGridHeadings();
  void fitGridColumns(QTableWidget* table);
  void buildToolbar();
  void buildTabs();
  // A frame of speech boxes laid out as its table, under its captions; the
  // boxes of a test (`test`, "TEST I") are named with it.
  void speechTable(QGroupBox* frame, const audiometry::SpeechTable& table, const QString& test);
  void wireBoxes();
  void showCurrentCurveMarkers();
  void showTestHeader();
  void listClientsAids();
  void selectTabFromList(int item);
  // The page list shows the page shown, however it was chosen (Ctrl+Tab,
  // a menu, the window settling on its audiograms), as the page follows
  // the list.
  void showPageInList(int tab);
  void setDisplaySwitch(bool& value, const char* onName, const char* offName, bool on, bool redraw);
  // The "USA" / "UK" entries: switch the program's symbol set (1 / 2).
  void chooseSymbolSet(int standard);
  // Ticks the entry of the symbol set in use.
  void showSymbolStandard(int standard);
  void loadSymbolLegends();
  void curveBoxClicked(int ear, int kind, bool checked);
  void graphPressed(int ear, double x, double y, Qt::MouseButton button);
  void graphMoved(int ear, double x, double y);
  void graphReleased(int ear, Qt::MouseButton button);
  void checkAudiometerLink();
  // The Connect ribbon: listening runs pass by pass from a single-shot timer.
  void connectRibbonClicked(bool down);
  void listeningPass();
  void stopListening();
  // The box of an audiometer that does not answer; true on Retry.
  bool askToConnectAgain();
  // A right-button press on curve box `kind` of an ear: that curve is the one to send.
  void chooseCurveToSend(int ear, int kind, const QPoint& at);
  void copyGrid(bool whole);
  bool saveCommand();
  void newCommand();
  void saveAsNewCommand();

  audiometry::AudiogramScreen screen_;
  bool ignoreNextGraphClick_ = false;
  bool replaceOnNextKey_ = false;
  // A key refused in the value being typed refuses the digits after it, in
  // the grid or box it was typed in (`refusedIn_`) and nowhere else.
  bool refusingDigits_ = false;
  const QObject* refusedIn_ = nullptr;
  int currentGrid_ = 0;
  bool closing_ = false;
  audiometry::ListeningSession listening_;
  QTimer* listenTimer_ = nullptr;
  bool inPass_ = false;
  bool connecting_ = false;  // the Connect ribbon's start (and its Retries) runs
  // The patient-response wait of each ear, pass by pass.
  void startResponseWait(int ear);
  void responseWaitPass(int ear);
  std::array<bool, 2> waiting_{};
  std::array<bool, 2> released_{true, true};
  std::array<std::int64_t, 2> waitStart_{};
  std::array<std::optional<audiometry::Stimulus>, 2> lastStimulus_{};
  std::array<QTimer*, 2> responseTimer_{};
  // The curve chosen for sending by a right-button press on a curve box.
  int sendEar_ = 0;
  int sendCurveKind_ = 0;
  // A tone presented from a press, per ear (0 right, 1 left), until its release.
  std::array<bool, 2> toneOn_{};
  std::array<std::optional<audiometry::Stimulus>, 2> stimulus_{};
  // The press loop of each ear: bursts of circles at the stimulus point, one
  // burst a pass, until the release.
  void pressLoopPass(int ear);
  std::array<QTimer*, 2> pressLoopTimer_{};
  std::array<bool, 2> inPressPass_{};
  std::minstd_rand burstRandom_{std::random_device{}()};
  // Where each ear's crosshair was last drawn.
  std::array<audiometry::Crosshair, 2> crosshair_{};
  std::array<bool, 2> crosshairDrawn_{};

  QTabWidget* tabs_ = nullptr;
  QListWidget* tabList_ = nullptr;
  QStatusBar* statusBar_ = nullptr;
  AudiogramPicture* crvGrpR_ = nullptr;
  AudiogramPicture* crvGrpL_ = nullptr;
  std::array<QLabel*, 18> picture1_{};
  std::array<QCheckBox*, 9> crvLblR_{};
  std::array<QCheckBox*, 9> crvLblL_{};
  std::array<QLabel*, 18> crShp_{};
  QLabel* showXYR_ = nullptr;
  QLabel* showXYL_ = nullptr;
  QLabel* audioStatusLbl_ = nullptr;
  QLabel* pointsNotShownLbl_ = nullptr;
  QPushButton* buttonTF_ = nullptr;
  QTableWidget* crvGrid2_ = nullptr;
  QTableWidget* crvGrid1_ = nullptr;
  QTableWidget* grid3_ = nullptr;
  std::array<QTableWidget*, 4> impGrid_{};
  std::array<QPushButton*, 8> impDecay_{};
  QComboBox* dbCombo3_ = nullptr;
  QComboBox* dbCombo4_ = nullptr;
  QListWidget* list2_ = nullptr;
  QLabel* pic1_ = nullptr;
  QTextEdit* audNoteTxt_ = nullptr;
  QTimer* timer1_ = nullptr;
  // Stops Timer1 at the person's first key or click: a page the person has
  // gone to stays in front.
  QPointer<FirstActionWatch> settlingWatch_;
  QMenu* curvesMenu_ = nullptr;
  QMenu* editMenu_ = nullptr;
  // The curve boxes as the colour windows see them.
  std::unique_ptr<WidgetCurveBoxOwner> curveBoxOwner_;
};

// Makes the window known to the window registry and the test menu's openers.
void registerAudiogramWindow();

}  // namespace orvalis::ui
