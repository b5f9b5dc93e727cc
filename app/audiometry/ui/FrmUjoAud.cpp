// The audiometric test window: its load, close, dispatcher and the event
// handling that turns keys and pointer presses into changes of the model.
#include "audiometry/ui/FrmUjoAud.h"
#include "print/NamedPicture.h"
#include "shell/ui/WhoseWindow.h"
#include "shell/ui/GridTableBinding.h"
#include "shell/helpers/TypedValueRefusal.h"
#include "shell/ui/TypedNumberBox.h"

#include "audiometry/AudiogramCurveCodes.h"
#include "audiometry/AudiogramTestList.h"
#include "audiometry/OfficeAudiometer.h"
#include "audiometry/TransducerLimits.h"
#include "audiometry/ui/AudOpenTest.h"
#include "audiometry/ui/TargetForm.h"
#include "link/InstrumentModels.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "audiometry/AudioTestStore.h"
#include "audiometry/AudiometerControl.h"
#include "audiometry/AudiogramTransfer.h"
#include "link/AnalyzerStateProtocol.h"
#include "link/Identification.h"
#include "audiometry/AudiogramCommands.h"
#include "audiometry/AudiogramCoordinates.h"
#include "audiometry/AudiogramDrawing.h"
#include "audiometry/AudiogramEditing.h"
#include "audiometry/AudiogramTyping.h"
#include "audiometry/TestDateTexts.h"
#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"
#include "shell/GeneralFormats.h"
#include "shell/Clock.h"
#include "shell/IniSettings.h"
#include "shell/MessageBox.h"
#include "shell/startup/WindowHandOver.h"
#include "shell/helpers/GridHeadings.h"
#include "coupler/CouplerTestState.h"
#include "reports/audiogram/AudiogramPrintHook.h"
#include "reports/windows/PrnOptFrm.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/colours/CurveColours.h"
#include "shell/colourwindows/ColourWindows.h"
#include "shell/helpers/GridHelpers.h"
#include "shell/helpers/NotInstalled.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/FirstActionWatch.h"
#include "shell/ui/RefusedKeys.h"
#include "shell/ui/KeyboardAccess.h"
#include "shell/ui/Help.h"
#include "shell/ui/WindowRegistry.h"
#include "testmenu/OutlineBuilder.h"
#include "testmenu/TestMenuCommands.h"
#include "testmenu/TestMenuState.h"
#include "audiometry/AudiogramKeyboardOrder.h"
#include "audiometry/ui/AudiogramPicture.h"
#include "audiometry/AudiogramSymbolSet.h"
#include "reports/header/HeaderSettings.h"
#include <QCursor>
#include <QFileInfo>
#include <chrono>
#include "shell/FrequencyAxis.h"
#include "shell/SettingsKept.h"

namespace orvalis::ui {

using audiometry::audiometryState;

FrmUjoAud::FrmUjoAud() {
  setObjectName(kAudiogramWindow);
  setWindowTitle("Orvalis - Audiometric Test");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  buildMenus();
  buildToolbar();
  buildTabs();
  wireBoxes();
  timer1_ = new QTimer(this);
  timer1_->setObjectName("Timer1");
  timer1_->setSingleShot(true);
  timer1_->setInterval(500);
  connect(timer1_, &QTimer::timeout, this, [this] {
    delete settlingWatch_;
    tabs_->setCurrentIndex(0);
  });
  for (int ear : {1, 2}) {
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(0);
    connect(timer, &QTimer::timeout, this, [this, ear] { responseWaitPass(ear); });
    responseTimer_[static_cast<std::size_t>(ear - 1)] = timer;
  }
  for (int ear : {1, 2}) {
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(0);
    connect(timer, &QTimer::timeout, this, [this, ear] { pressLoopPass(ear); });
    pressLoopTimer_[static_cast<std::size_t>(ear - 1)] = timer;
  }
  listenTimer_ = new QTimer(this);
  listenTimer_->setSingleShot(true);
  listenTimer_->setInterval(0);
  connect(listenTimer_, &QTimer::timeout, this, [this] { listeningPass(); });
  if (auto* ribbon = findControl<QPushButton>(this, "IControl"))
    connect(ribbon, &QPushButton::toggled, this, [this](bool down) { connectRibbonClicked(down); });
  resize(1100, 800);
  curveBoxOwner_ = std::make_unique<WidgetCurveBoxOwner>(this, kAudiogramWindow);
}

FrmUjoAud::~FrmUjoAud() = default;

void FrmUjoAud::wireBoxes() {
  for (QLineEdit* edit : findChildren<QLineEdit*>()) {
    if (!screen_.box(edit->objectName().toStdString())) continue;
    connect(edit, &QLineEdit::textEdited, this, [this, edit](const QString& text) {
      if (std::string* target = screen_.box(edit->objectName().toStdString())) *target = text.toStdString();
    });
  }
  connect(audNoteTxt_, &QTextEdit::textChanged, this,
          [this] { screen_.AudNoteTxt = audNoteTxt_->toPlainText().toStdString(); });
  connect(dbCombo3_, &QComboBox::activated, this, [this](int index) {
    const QVariant code = dbCombo3_->itemData(index);
    screen_.DBCombo3 = code.isValid() ? std::optional<std::int64_t>(code.toLongLong()) : std::nullopt;
  });
  connect(dbCombo4_, &QComboBox::activated, this, [this](int index) {
    const QVariant code = dbCombo4_->itemData(index);
    screen_.DBCombo4 = code.isValid() ? std::optional<std::int64_t>(code.toLongLong()) : std::nullopt;
    // The test's audiometer bounds its no-response marks: the grids mark,
    // and the audiograms place, what they hold by its limits.
    audiometry::nameTestAudiometer(screen_.DBCombo4, screen_.provenance);
    for (QTableWidget* grid : {crvGrid2_, crvGrid1_, grid3_})
      if (auto* binding = grid->findChild<GridTableBinding*>()) binding->refresh();
    redrawBoth();
  });
}

// ---- load -------------------------------------------------------------------------

namespace {

// What the print options show in their status line: the client of this
// window's test, and the hearing aid the test menu stands on when it is that
// client's.
reports::CouplerReportView audiogramPrintView() {
  reports::CouplerReportView view;
  view.testState = 1;
  const std::int64_t client = audiometryState().currentClientCode;
  if (client <= 0) return view;
  view.clientCode = client;
  const navigator::TestMenuState& menu = navigator::testMenuState();
  if (menu.data2.currentCode("CliCode") == client) view.aidCode = menu.data2.currentCode("CliAidCode");
  return view;
}

void fillCombo(QComboBox* combo, const std::string& sql, const char* codeColumn, const char* showColumn) {
  combo->clear();
  combo->addItem(QString());
  try {
    auto db = db::currentDatabase();
    for (const jet::Row& row : db->query(sql))
      combo->addItem(QString::fromStdString(row[showColumn].asText()), QVariant::fromValue(row[codeColumn].asInteger()));
  } catch (const std::exception&) {
    // An office file without these tables lists nothing to choose.
  }
}

void selectCode(QComboBox* combo, const std::optional<std::int64_t>& code) {
  int index = 0;
  if (code) index = std::max(0, combo->findData(QVariant::fromValue(static_cast<qlonglong>(*code))));
  combo->setCurrentIndex(index);
}

}  // namespace

void FrmUjoAud::loadSequence() {
  audiometry::AudiometryState& state = audiometryState();
  shellState().audiogramWindowLoaded = true;
  state.loadingInProgress = true;
  applyKeyboardOrder();
  audioStatusLbl_->setText(" Not listening to the audiometer. (Press 'Connect' button  to start retrieving data from the audiometer.)");
  const auto right = GetCurveColors(9, kScreenAudiogramRight);
  const auto left = GetCurveColors(9, kScreenAudiogramLeft);
  CheckBoxArray rightBoxes(this, "CrvLblR"), leftBoxes(this, "CrvLblL");
  for (std::size_t k = 0; k < 9; ++k) {
    if (k < right.size()) rightBoxes.setForeColour(static_cast<int>(k), right[k]);
    if (k < left.size()) leftBoxes.setForeColour(static_cast<int>(k), left[k]);
  }
  tabs_->setCurrentIndex(1);
  const auto& menu = navigator::testMenuState();
  if (const auto client = menu.data1.currentCode("CliCode")) {
    state.currentClientCode = static_cast<std::int32_t>(*client);
  }
  listClientsAids();
  fillCombo(dbCombo4_,
            "SELECT Instrument.*, IFNULL(InsModel, '') || '. Sn:  ' || IFNULL(InsSerialNo, '') AS InsShow "
            "FROM Instrument WHERE " + std::string(audiometry::kOfficeAudiometersWhere) +
                " ORDER BY InsModel, InsSerialNo",
            "InsCode", "InsShow");
  fillCombo(dbCombo3_,
            "SELECT Personel.*, IFNULL(PerName, '') || ' ' || IFNULL(PerLastname, '') AS PerShow FROM Personel "
            "WHERE PerDel = 0 ORDER BY PerName, PerLastName",
            "PerCode", "PerShow");
  ignoreNextGraphClick_ = false;
  for (const std::int16_t model : {modelAU47, modelAU49})
    for (const auto transducer : {audiometry::Transducer::Air, audiometry::Transducer::Bone,
                                  audiometry::Transducer::Speaker}) {
      const audiometry::TransducerLimitRow row = audiometry::transducerLimitRow(model, transducer);
      WriteIniValue(shellState().settingsFilePath, row.section, row.key, std::string(row.fallback));
    }
  audiometry::Audio_PrepareGrids(screen_);
  setDisplaySwitch(shellTables().showGraphLines, "MnuGrdON", "MnuGrdOFF", shellTables().showGraphLines, false);
  setDisplaySwitch(shellTables().showGraphSymbols, "MnuSymON", "MnusymOFF", shellTables().showGraphSymbols, false);
  setDisplaySwitch(shellTables().patientRspSwitch, "mnurspon", "mnurspoff", shellTables().patientRspSwitch, false);
  setDisplaySwitch(shellTables().noRspOnMaxHL, "MnuRspMaxOn", "MnuRspMaxOff", shellTables().noRspOnMaxHL, false);
  setDisplaySwitch(shellTables().eraseOnNoRsp, "MnuRspDelOn", "MnuRspDelOff", shellTables().eraseOnNoRsp, false);
  showSymbolStandard(audiometry::shownSymbolStandard());
  loadSymbolLegends();

  if (state.isNewAudiogram) {
    audiometry::addNewAudiogram(screen_, state);
    for (int kind = 0; kind <= 8; ++kind) {
      audiometry::ClearCrvGrid2Cols(screen_, kind);
      audiometry::ClearCrvGrid1Cols(screen_, kind);
    }
    redrawBoth();
  } else {
    audiometry::AudioOpen(screen_, state);
    for (auto& b : screen_.CrvLblR) b.checked = true;
    for (auto& b : screen_.CrvLblL) b.checked = true;
    redrawBoth();
  }
  showModel();
  audiometry::getAUDControlPanelFromRegistery();
  const auto& panel = audiometry::audiometerPanelSettings();
  state.currentCurveLeft = panel.leftOutputDestination == 2 ? 3 : 0;
  state.currentCurveRight = panel.rightOutputDestination == 2 ? 3 : 0;
  showCurrentCurveMarkers();
  buttonTF_->setVisible(false);
  buttonTF_->setEnabled(false);
  ignoreNextGraphClick_ = true;
  state.loadingInProgress = false;
  settleOnTheAudiograms();
}

void FrmUjoAud::settleOnTheAudiograms() {
  // Half a second after the load the audiograms come to the front, unless
  // the person has gone to a page or started typing by then: on a busy
  // workstation the half second can end after the first click, and the
  // page under the person's keys would go away with the keyboard.
  delete settlingWatch_;
  settlingWatch_ = new FirstActionWatch(this, [this] { timer1_->stop(); });
  timer1_->start();
}

void FrmUjoAud::openOnHandedOverTest(std::int32_t clientCode) {
  audiometry::AudiometryState& state = audiometryState();
  state.currentTestCode = windowHandOver().currentTestCode;
  state.currentClientCode = clientCode;
  state.isNewAudiogram = false;
  state.audiogramStored = false;
  state.newAudiogramPending = false;
  loadSequence();
  showStoredTestTabs();
}

void FrmUjoAud::showStoredTestTabs() {
  crvGrpR_->setVisible(true);
  tabs_->setCurrentIndex(1);
  screen_.CliNo = std::to_string(audiometryState().currentClientCode);
  showModel();
}

void FrmUjoAud::listClientsAids() {
  list2_->clear();
  try {
    auto db = db::currentDatabase();
    const auto rows = db->query(
        "SELECT CliAid.CliAidCode, CliAid.AidSerialNo, HearingAid.AidModel, Manufacturer.ManName FROM CliAid "
        "JOIN HearingAid ON HearingAid.AidCode = CliAid.AidCode "
        "LEFT JOIN Manufacturer ON Manufacturer.ManCode = HearingAid.ManCode WHERE CliAid.CliCode = ? "
        "ORDER BY Manufacturer.ManName, CliAid.AidSerialNo",
        {audiometryState().currentClientCode});
    for (const jet::Row& row : rows) {
      auto* item = new QListWidgetItem(QString::fromStdString(row["ManName"].asText() + " - " +
                                                              row["AidModel"].asText() + " - " +
                                                              row["AidSerialNo"].asText()));
      item->setData(Qt::UserRole, QVariant::fromValue(row["CliAidCode"].asInteger()));
      list2_->addItem(item);
    }
  } catch (const std::exception& e) {
    messageBox(std::string("form_LOAD_ERROR: ") + e.what());
  }
}

void FrmUjoAud::showTestHeader() {
  // The test held and the window's own client, as stored: not a date being
  // typed or refused by the save, nor the client the test menu moved on to.
  // The birth date follows the office's date format as chosen now.
  const auto& state = audiometryState();
  screen_.Text9 = storedDateShown(state.clientBirthDate);
  std::string client = "Client: " + screen_.Text1 + " " + screen_.Text2;
  if (!screen_.Text9.empty()) client += "    D.O.B. :" + screen_.Text9;
  statusBar_->showMessage(QString::fromStdString(client + "   Test Date: " + state.testDateShown +
                                                 ". Time: " + state.testTimeShown));
  nameWindowsClient(this, QString::fromStdString(screen_.Text1 + " " + screen_.Text2));
}

// ---- showing the model -----------------------------------------------------------------

void FrmUjoAud::showModel() {
  // The status line names the test the window holds now: a save, a new test
  // or a save as new changes its date and time.
  showTestHeader();
  for (QLineEdit* edit : findChildren<QLineEdit*>())
    if (const std::string* text = screen_.box(edit->objectName().toStdString())) {
      if (edit->text().toStdString() != *text) edit->setText(QString::fromStdString(*text));
      showOutsideMark(edit);
    }
  if (audNoteTxt_->toPlainText().toStdString() != screen_.AudNoteTxt)
    audNoteTxt_->setPlainText(QString::fromStdString(screen_.AudNoteTxt));
  // A decay not marked shows a dot, so that the button never stands blank.
  for (std::size_t i = 0; i < impDecay_.size(); ++i)
    impDecay_[i]->setText(screen_.impDecay1[i].caption.empty() ? QStringLiteral("\u00B7")
                                                                : QString::fromStdString(screen_.impDecay1[i].caption));
  for (std::size_t k = 0; k < 9; ++k) {
    crvLblR_[k]->setChecked(screen_.CrvLblR[k].checked);
    crvLblL_[k]->setChecked(screen_.CrvLblL[k].checked);
  }
  showGridHeadings();
  selectCode(dbCombo3_, screen_.DBCombo3);
  // The list's first line stands for no audiometer of the office: for a
  // test measured elsewhere, it says so and names the audiometer its source
  // names, what the test's levels are judged by.
  dbCombo4_->setItemText(0, QString::fromStdString(audiometry::audiometerNotListedText(screen_.provenance)));
  selectCode(dbCombo4_, screen_.DBCombo4);
  pic1_->setPixmap(QPixmap::fromImage(print::readNamedPicture(QString::fromStdString(screen_.Pic1))));
  const std::string notShown = audiometry::pointsNotShownLine(audiometryState().pointsNotShown);
  pointsNotShownLbl_->setText(QString::fromStdString(notShown));
  pointsNotShownLbl_->setVisible(!notShown.empty());
}

void FrmUjoAud::showCurrentCurveMarkers() {
  for (QLabel* marker : crShp_) marker->setVisible(false);
  const auto& state = audiometryState();
  if (state.currentCurveRight >= 0 && state.currentCurveRight <= 8)
    crShp_[static_cast<std::size_t>(state.currentCurveRight)]->setVisible(true);
  if (state.currentCurveLeft >= 0 && state.currentCurveLeft <= 8)
    crShp_[static_cast<std::size_t>(9 + state.currentCurveLeft)]->setVisible(true);
}

void FrmUjoAud::redrawEar(int ear) {
  // The colour windows recolour the boxes; the curves take the boxes' colours.
  CheckBoxArray boxes(this, ear == 1 ? "CrvLblR" : "CrvLblL");
  auto& model = ear == 1 ? screen_.CrvLblR : screen_.CrvLblL;
  for (int k = 0; k < 9; ++k) model[static_cast<std::size_t>(k)].colour = boxes.foreColour(k);
  crosshairDrawn_[static_cast<std::size_t>(ear - 1)] = false;
  audiometry::drawAudiometerGraphs(ear, screen_, audiogram(ear)->canvas(), audiometry::currentAudiogramDisplay());
}

void FrmUjoAud::redrawBoth() {
  redrawEar(1);
  redrawEar(2);
}

// ---- commands -----------------------------------------------------------------------------

void FrmUjoAud::setDisplaySwitch(bool& value, const char* onName, const char* offName, bool on, bool redraw) {
  value = on;
  if (auto* entry = findControl<QAction>(this, onName)) entry->setChecked(on);
  if (auto* entry = findControl<QAction>(this, offName)) entry->setChecked(!on);
  if (redraw) redrawBoth();
}

void FrmUjoAud::showSymbolStandard(int standard) {
  if (auto* entry = findControl<QAction>(this, "mnuSymbolsUSA")) entry->setChecked(standard != 2);
  if (auto* entry = findControl<QAction>(this, "mnuSymbolsUK")) entry->setChecked(standard == 2);
}

void FrmUjoAud::loadSymbolLegends() {
  // Each legend on its own: a missing or unreadable file leaves its box as it was.
  for (const audiometry::LegendPicture& legend : audiometry::symbolLegendPictures()) {
    QLabel* box = picture1_[static_cast<std::size_t>(legend.slot)];
    const QPixmap picture(QString::fromStdString(legend.path));
    if (box && !picture.isNull()) box->setPixmap(picture);
  }
}

void FrmUjoAud::prepareaudiosymbols() {
  // The set may have been chosen in the report header settings: tick its entry here too.
  showSymbolStandard(audiometry::shownSymbolStandard());
  loadSymbolLegends();
  // The audiograms keep the symbols they were drawn in until their next redraw.
}

void FrmUjoAud::chooseSymbolSet(int standard) {
  showSymbolStandard(audiometry::chooseSymbolStandard(standard));
  if (shellState().audiogramWindowLoaded) prepareaudiosymbols();
  // An open fitting window shows its audiogram in the new set too; the hook
  // is empty while it is closed.
  if (const auto& reload = reports::fittingSymbolsReload()) reload();
}

namespace {

// The tab each item of the page list (1 to 6) shows.
constexpr int kTabOfItem[] = {0, 0, 1, 2, 3, 5, 4};

}  // namespace

void FrmUjoAud::showPageInList(int tab) {
  for (int item = 1; item <= 6; ++item)
    if (kTabOfItem[item] == tab && tabList_->currentRow() != item - 1) tabList_->setCurrentRow(item - 1);
}

void FrmUjoAud::selectTabFromList(int item) {
  if (item < 1 || item > 6) return;
  // Every caller is a command the person gave (a menu entry, however it was
  // reached, or the page list): the page chosen stays in front of the
  // load's settling.
  timer1_->stop();
  tabList_->setCurrentRow(item - 1);
  tabs_->setCurrentIndex(kTabOfItem[item]);
  if (item == 1) redrawBoth();
}

void FrmUjoAud::applyKeyboardOrder() {
  QStringList order;
  for (const std::string& name : audiometry::audiogramKeyboardOrder()) order << QString::fromStdString(name);
  applyTabTable(this, order);
}

void FrmUjoAud::copyGrid(bool whole) {
  const GridModel* grid = currentGrid_ == 1 ? &screen_.CrvGrid1
                          : currentGrid_ == 2 ? &screen_.CrvGrid2
                          : currentGrid_ == 3 ? &screen_.Grid3
                                              : nullptr;
  if (!grid) return;
  whole ? copyFromMSHFlexGRID(*grid) : copySelectionFromMSHFlexGRID(*grid);
}

bool FrmUjoAud::saveCommand() {
  const bool saved = audiometry::AudioSave(screen_, audiometryState());
  showModel();
  return saved;
}

void FrmUjoAud::newCommand() {
  if (audiometry::Audio_New(screen_, audiometryState())) {
    redrawBoth();
    showModel();
  }
}

void FrmUjoAud::saveAsNewCommand() {
  audiometry::Audio_SaveAsNew(screen_, audiometryState());
  showModel();
}

bool FrmUjoAud::noOutsideValueStops(const char* consequence) {
  return noOutsideValue(audiometry::firstOutsideAudiogramValue(screen_), consequence);
}

void FrmUjoAud::runAudioCommand(const std::string& key) {
  // A command acts on the test as the window shows it once the value being
  // typed has ended.
  settleTyping();
  const std::string word = audiometry::commandWord(key);
  auto& state = audiometryState();
  bool redraw = false;
  if (word == "new") {
    newCommand();
  } else if (word == "open") {
    Audiogram_OpenClientTests(state.currentClientCode);
  } else if (word == "save") {
    saveCommand();
  } else if (word == "target") {
    if (!noOutsideValueStops("No target curve is made")) return;
    TargetForm form(this);
    form.exec();
  } else if (word == "print") {
    if (!noOutsideValueStops("The audiogram is not printed")) return;
    // The reports read this window, as the operator sees it, while the
    // print options are open over it.
    reports::AudiogramReportWindowScope lent([this] {
      const audiometry::AudiogramDisplay display = audiometry::currentAudiogramDisplay();
      return reports::AudiogramReportSource{screen_, dbCombo3_->currentText().toStdString(),
                                            dbCombo4_->currentText().toStdString(), display.showGrid,
                                            !display.showSymbols, audiometry::audiogramSymbolTables(),
                                            audiometryState().currentClientCode,
                                            audiometry::pointsNotShownLine(audiometryState().pointsNotShown)};
    });
    couplerTestState().testState = 1;
    showPrintOptions(this, 1, audiogramPrintView());
  } else if (word == "rcolors") {
    showCurveColourWindow(kScreenAudiogramRight);
  } else if (word == "lcolors") {
    showCurveColourWindow(kScreenAudiogramLeft);
  } else if (word == "delrecurrent") {
    redraw = audiometry::Audio_DelRECurrent(screen_, state);
  } else if (word == "delreall") {
    redraw = audiometry::Audio_DelREAll(screen_, state);
  } else if (word == "dellecurrent") {
    redraw = audiometry::Audio_DelLECurrent(screen_, state);
  } else if (word == "delleall") {
    redraw = audiometry::Audio_DelLEAll(screen_, state);
  } else if (word == "delall" || word == "deletecurves") {
    redraw = audiometry::Audio_DelAll(screen_, state);
  } else if (word == "copyltor") {
    redraw = audiometry::copyLtoR(screen_, state);
  } else if (word == "copyrtol") {
    redraw = audiometry::copyRtoL(screen_, state);
  } else if (word == "check") {
    if (shellTables().autoBaudSearch)
      checkAudiometerConnection();
    else
      checkAudiometerLink();
  } else if (word == "icontrol") {
    // The ribbon's own toggle starts and stops listening.
  } else if (word == "audiometercontrolpanel") {
    windows().show("audSetupFrm");
  } else if (word == "sendaudiogram") {
    if (!noOutsideValueStops("No curve is sent")) return;
    audiometry::sendAudiogramToAnalyzer(screen_, sendEar_, sendCurveKind_);
  } else if (word == "comsetup") {
    if (!windows().show("Ecomset")) showNotInstalled("The communication set-up window");
  } else if (word == "f1help" || word == "help") {
    openHelpGENERAL(this, shellState().helpFilePath, 74);
  } else if (word == "exit") {
    close();
  } else if (word == "refresh") {
    redraw = true;
  } else if (word == "clear") {
    for (int ear : {1, 2}) {
      audiogram(ear)->canvas().clear();
      audiogram(ear)->canvas().setScale(0, audiometry::kAudiogramTop, audiometry::kAudiogramScaleWidth,
                                        audiometry::kAudiogramBottom);
      audiometry::drawAudGrid(audiogram(ear)->canvas(), audiometry::currentAudiogramDisplay());
    }
  } else if (word == "newaidtest") {
    if (list2_->count() == 0) {
      messageBox("There is no hearing aid assigned to this client.");
    } else if (!list2_->currentItem()) {
      messageBox("Please select an hearing aid from the list to open a new test window.");
    } else {
      const auto aid = list2_->currentItem()->data(Qt::UserRole).toLongLong();
      navigator::testMenuState().currentAidCode = aid;
      navigator::ShowInAidOutline(aid);
      navigator::ShowHearingAidTests();
    }
  }
  if (redraw) {
    redrawBoth();
    showModel();
  }
}

bool FrmUjoAud::openStoredTest(std::int32_t testCode) {
  auto& state = audiometryState();
  if (!audiometry::confirmAudiogramClose(screen_, state)) return false;
  state.loadingInProgress = true;
  audiometry::OpenAudiogramTest(screen_, state, testCode);
  state.loadingInProgress = false;
  showModel();
  showCurrentCurveMarkers();
  redrawBoth();
  return true;
}

void FrmUjoAud::curveBoxClicked(int ear, int kind, bool checked) {
  audiometry::curveBoxClick(screen_, audiometryState(), ear, kind, checked);
  if (audiometryState().loadingInProgress) return;
  showModel();
  showCurrentCurveMarkers();
  redrawEar(ear);
}

void FrmUjoAud::graphPressed(int ear, double x, double y, Qt::MouseButton button) {
  if (ignoreNextGraphClick_) {
    ignoreNextGraphClick_ = false;
    return;
  }
  if (button == Qt::LeftButton) {
    // The standard arrow shows until a tone's release gives the crosshair back.
    audiogram(ear)->unsetCursor();
    if (audiometry::enterPressedLevel(screen_, audiometryState(), ear, x, y, audiometry::kAudiogramScaleWidth)) {
      showModel();
      redrawEar(ear);
    }
    return;
  }
  // A tone: one at a time per ear, each ended by its own release.
  const auto side = static_cast<std::size_t>(ear - 1);
  if (toneOn_[side]) return;
  toneOn_[side] = true;
  std::string status;
  stimulus_[side] = audiometry::startTone(audiometryState(), ear, x, y, audiometry::kAudiogramScaleWidth, status);
  (ear == 1 ? showXYR_ : showXYL_)->setText(QString::fromStdString(status));
  if (auto* stim = findControl<QLabel>(this, "stimShape"))
    stim->setStyleSheet(stimulus_[side] ? "background-color: rgb(0, 192, 192);" : "");
  released_[side] = false;
  if (stimulus_[side]) lastStimulus_[side] = stimulus_[side];
  // With the response button on, the patient's switch decides, not the release.
  if (stimulus_[side] && shellTables().patientRspSwitch) {
    startResponseWait(ear);
    return;
  }
  // Otherwise bursts of circles mark the tone at its point until the release.
  if (stimulus_[side]) pressLoopTimer_[side]->start(0);
}

void FrmUjoAud::pressLoopPass(int ear) {
  const auto side = static_cast<std::size_t>(ear - 1);
  if (inPressPass_[side] || closing_ || released_[side] || !stimulus_[side]) return;
  // While a box or a modal window is up the loop only waits its turn.
  if (openMessageBoxCount() > 0 || QApplication::activeModalWidget()) {
    pressLoopTimer_[side]->start(50);
    return;
  }
  inPressPass_[side] = true;
  const audiometry::Stimulus& point = *stimulus_[side];
  const double x = xFromFreqLog125_16000(static_cast<std::int16_t>(audiometry::kAudiogramScaleWidth),
                                         static_cast<std::int16_t>(point.frequency))
                       .value_or(0);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  try {
    audiometry::drawPressBurst(
        audiogram(ear)->canvas(), ear, x, point.level, [this, &unit] { return unit(burstRandom_); },
        [] { programClock().sleep(std::chrono::milliseconds(1)); });
  } catch (const std::exception&) {
    // A burst is only a mark: a failure in one does not end the tone.
  }
  inPressPass_[side] = false;
  // The release (or the window's close) ran while this pass was drawing.
  if (!released_[side] && !closing_) pressLoopTimer_[side]->start(0);
}

void FrmUjoAud::startResponseWait(int ear) {
  const auto side = static_cast<std::size_t>(ear - 1);
  if (waiting_[side]) return;
  // A hand press before any tone of this ear has no stimulus point: nothing to record.
  if (!lastStimulus_[side]) {
    if (auto* button = findControl<QPushButton>(this, ear == 1 ? "btnPressR" : "btnPressL")) button->setChecked(false);
    return;
  }
  if (auto* button = findControl<QPushButton>(this, ear == 1 ? "btnPressR" : "btnPressL")) button->setChecked(true);
  waiting_[side] = true;
  waitStart_[side] = programClock().ticksMs();
  responseTimer_[side]->start();
}

void FrmUjoAud::responseWaitPass(int ear) {
  const auto side = static_cast<std::size_t>(ear - 1);
  if (!waiting_[side] || closing_) return;
  const auto answer = audiometry::pollPatientResponse();
  const bool timedOut = programClock().ticksMs() - waitStart_[side] > audiometry::responseWaitLimitMs(ear);
  if (answer == audiometry::PatientResponse::NotYet && !timedOut && !released_[side]) {
    responseTimer_[side]->start();
    return;
  }
  waiting_[side] = false;
  if (auto* button = findControl<QPushButton>(this, ear == 1 ? "btnPressR" : "btnPressL")) button->setChecked(false);
  if (answer == audiometry::PatientResponse::LinkFailed) {
    // A lost link is no answer of the patient: nothing is recorded.
    (ear == 1 ? showXYR_ : showXYL_)->setText("Audiometer is not found.");
    return;
  }
  audiometry::Stimulus recorded = *lastStimulus_[side];
  recorded.noResponse = answer != audiometry::PatientResponse::Responded;
  audiometry::enterStimulus(screen_, recorded);
  showModel();
  redrawEar(ear);
}

void FrmUjoAud::graphReleased(int ear, Qt::MouseButton button) {
  const auto side = static_cast<std::size_t>(ear - 1);
  if (button == Qt::LeftButton || !toneOn_[side]) return;
  toneOn_[side] = false;
  released_[side] = true;
  pressLoopTimer_[side]->stop();
  if (QFileInfo::exists(QString::fromStdString(shellTables().curAudiogramCross)))
    audiogram(ear)->setCursor(QCursor(QPixmap(QString::fromStdString(shellTables().curAudiogramCross))));
  QApplication::processEvents();
  if (!stimulus_[side]) return;
  audiometry::stopTone();
  released_[side] = true;
  if (auto* stim = findControl<QLabel>(this, "stimShape")) stim->setStyleSheet("");
  const bool waitRecords = waiting_[side];
  if (!waitRecords) audiometry::enterStimulus(screen_, *stimulus_[side]);
  stimulus_[side].reset();
  if (waitRecords) return;
  showModel();
  redrawEar(ear);
}

namespace {

void showStatus(QLabel* label, audiometry::ListeningStatus row) {
  const audiometry::ListeningStatusRow& shown = audiometry::listeningStatusRow(row);
  label->setText(shown.caption);
  label->setStyleSheet(QString("color: rgb(%1, %2, %3);").arg(shown.red).arg(shown.green).arg(shown.blue));
}

}  // namespace

void FrmUjoAud::connectRibbonClicked(bool down) {
  if (!down) {
    stopListening();
    return;
  }
  // A Retry below presses the ribbon again while this call still runs: that
  // press is the next turn of the loop here, not a call inside this one, so
  // an operator who keeps answering Retry never piles calls up.
  if (connecting_) return;
  auto* ribbon = findControl<QPushButton>(this, "IControl");
  connecting_ = true;
  bool started = false;
  for (;;) {
    showStatus(audioStatusLbl_, audiometry::ListeningStatus::RibbonDown);
    QApplication::processEvents();
    started = listening_.start();
    if (started || !ribbon) break;
    // No AU47 or AU49 answers: the ribbon springs back; when nothing answers
    // at all the operator is told as when the audiometer goes while
    // listening, and Retry connects again; an analyzer is named.
    ribbon->setChecked(false);
    if (!listening_.otherInstrument.empty() && !closing_) messageBox(listening_.otherInstrument);
    if (!listening_.noAudiometer || closing_ || !askToConnectAgain() || closing_) break;
    ribbon->setChecked(true);
  }
  connecting_ = false;
  if (!started) return;
  showStatus(audioStatusLbl_, audiometry::ListeningStatus::PassStart);
  listening_.onStatus = [this](audiometry::ListeningStatus row) { showStatus(audioStatusLbl_, row); };
  listenTimer_->start(0);
}

void FrmUjoAud::listeningPass() {
  auto* ribbon = findControl<QPushButton>(this, "IControl");
  if (inPass_ || closing_ || !ribbon || !ribbon->isChecked()) return;
  // While a box or a modal window is up the loop only waits its turn.
  if (openMessageBoxCount() > 0 || QApplication::activeModalWidget()) {
    listenTimer_->start(50);
    return;
  }
  inPass_ = true;
  audiometry::ListeningSwitches switches;
  switches.patientResponse = shellTables().patientRspSwitch;
  switches.noResponseAtMax = shellTables().noRspOnMaxHL;
  switches.eraseOnNoResponse = shellTables().eraseOnNoRsp;
  const auto result = listening_.pass(screen_, audiometryState(), switches);
  inPass_ = false;
  if (result.entered[0] || result.entered[1]) {
    showModel();
    showCurrentCurveMarkers();
    if (result.entered[0]) redrawEar(1);
    if (result.entered[1]) redrawEar(2);
  }
  if (result.stop) {
    ribbon->setChecked(false);
    return;
  }
  if (result.linkLost) {
    // The audiometer is gone: listening ends before the operator is told,
    // and Retry presses the ribbon again.
    ribbon->setChecked(false);
    if (askToConnectAgain() && !closing_) ribbon->setChecked(true);
    return;
  }
  if (ribbon->isChecked()) listenTimer_->start(0);
}

bool FrmUjoAud::askToConnectAgain() {
  return messageBox("Could not communicate with a Yarvix instrument.", BoxButtons::RetryCancel | BoxIcon::Critical,
                    "Communication Error") == BoxAnswer::Retry;
}

void FrmUjoAud::stopListening() {
  listenTimer_->stop();
  showStatus(audioStatusLbl_, audiometry::ListeningStatus::RibbonUp);
}

void FrmUjoAud::chooseCurveToSend(int ear, int kind, const QPoint& at) {
  if (kind < 0 || kind > 4) return;
  sendEar_ = ear;
  sendCurveKind_ = kind;
  static const char* kinds[] = {"AC", "masked AC", "UCL", "BC", "masked BC"};
  if (auto* item = findControl<QAction>(this, "mnuSendAudiogram"))
    item->setText(QString("Send %1 ear %2 audiogram to the analyzer").arg(ear == 1 ? "right" : "left").arg(kinds[kind]));
  if (auto* menu = findChild<QMenu*>("mnuSendCurves")) menu->popup(at);
}

void FrmUjoAud::checkAudiometerLink() {
  const bool present = audiometry::checkAudiometer();
  buttonTF_->setVisible(present);
  buttonTF_->setEnabled(present);
  AudComCont1();
}

void FrmUjoAud::graphMoved(int ear, double x, double y) {
  const auto side = static_cast<std::size_t>(ear - 1);
  // The crosshair keeps off the burst of a tone being presented.
  if (toneOn_[side]) return;
  auto& state = audiometryState();
  QLabel* status = ear == 1 ? showXYR_ : showXYL_;
  status->setVisible(true);
  const std::int32_t level = audiometry::snapLevel(y);
  const std::int32_t frequency = audiometry::snapFrequency(x, audiometry::kAudiogramScaleWidth, state);
  const auto x0 = xFromFreqLog125_16000(static_cast<std::int16_t>(audiometry::kAudiogramScaleWidth),
                                        static_cast<std::int16_t>(frequency))
                      .value_or(0);
  // A move within the same step would draw the very same lines again.
  if (!crosshairDrawn_[side] || crosshair_[side].x != x0 || crosshair_[side].level != level) {
    crosshairDrawn_[side] = true;
    audiometry::drawPointerCrosshair(audiogram(ear)->canvas(), ear, crosshair_[side], frequency, level,
                                     shellTables().showGraphLines);
  }
  status->setText(QString::fromStdString(audiometry::pointerStatusText(frequency, level)));
}

// ---- events ----------------------------------------------------------------------------------

namespace {

// The character code a key gives the typing rules of the grids and boxes:
// Backspace and Enter (either key) by their codes, otherwise the one
// character the key types; 0 for a key that types none. Tab and Shift+Tab
// type nothing: they take the focus on to the next control (the one before),
// from a grid too, as the grids of the older program did (the Right arrow
// moves a cell on).
char typedCharacter(const QKeyEvent& key) {
  if (key.key() == Qt::Key_Backspace) return audiometry::kBackspace;
  if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) return audiometry::kEnter;
  if (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab) return 0;
  // A command key (Ctrl+A, Ctrl+V) types nothing: its control character
  // would be read as a refused key, and the digits after it with it.
  if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return 0;
  // A letter beyond ASCII types none here: the cells and numeric boxes hold
  // ASCII texts, and a list box takes such letters itself.
  const QString text = key.text();
  if (text.size() != 1 || text.at(0).unicode() >= 128 || !text.at(0).isPrint()) return 0;
  return text.at(0).toLatin1();
}

}  // namespace

void FrmUjoAud::keyTypedIn(const QObject* watched) {
  if (watched != refusedIn_) refusingDigits_ = false;
  refusedIn_ = watched;
}

void FrmUjoAud::settleCurveCell(QTableWidget* table, int row, int col) {
  GridModel& model = table == crvGrid2_ ? screen_.CrvGrid2 : table == crvGrid1_ ? screen_.CrvGrid1 : screen_.Grid3;
  const audiometry::AudGrid which = table == crvGrid2_   ? audiometry::AudGrid::CrvGrid2
                                    : table == crvGrid1_ ? audiometry::AudGrid::CrvGrid1
                                                         : audiometry::AudGrid::Grid3;
  const std::string words = audiometry::settleCurveCell(model, which, row, col);
  if (words.empty()) return;
  if (const auto curve = audiometry::columnCurveKind(which, col - model.fixedCols())) redrawEar(curve->ear);
  sayRefusedKey(table, words, table->visualRect(table->model()->index(row, col)));
}

std::vector<QTableWidget*> FrmUjoAud::typingGrids() const {
  std::vector<QTableWidget*> grids{crvGrid2_, crvGrid1_, grid3_};
  grids.insert(grids.end(), impGrid_.begin(), impGrid_.end());
  return grids;
}

void FrmUjoAud::settleTyping() {
  if (!audiometry::settleTypedValues(screen_)) return;
  showModel();
  redrawBoth();
}

bool FrmUjoAud::eventFilter(QObject* watched, QEvent* event) {
  // The audiograms: presses enter values, moves show where the pointer is.
  for (int ear : {1, 2}) {
    if (watched != audiogram(ear)) continue;
    if (event->type() == QEvent::MouseButtonRelease) {
      graphReleased(ear, static_cast<QMouseEvent*>(event)->button());
      return true;
    }
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QWidget* picture = audiogram(ear);
      const double x = mouse->position().x() / std::max(1, picture->width()) * audiometry::kAudiogramScaleWidth;
      const double y = audiometry::kAudiogramTop + mouse->position().y() / std::max(1, picture->height()) *
                                                       (audiometry::kAudiogramBottom - audiometry::kAudiogramTop);
      if (event->type() == QEvent::MouseButtonPress)
        graphPressed(ear, x, y, mouse->button());
      else
        graphMoved(ear, x, y);
      return event->type() == QEvent::MouseButtonPress;
    }
    return false;
  }

  // A right-button press on one of the first five curve boxes picks the curve to send.
  if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    for (int kind = 0; kind < 5; ++kind) {
      for (int ear : {1, 2}) {
        if (watched == (ear == 1 ? crvLblR_ : crvLblL_)[static_cast<std::size_t>(kind)]) {
          chooseCurveToSend(ear, kind, static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
          return true;
        }
      }
    }
  }

  // A cell of a grid clicked, or a grid come back to, is a cell reached:
  // the first key typed there replaces its text.
  for (QTableWidget* grid : typingGrids())
    if (grid && ((watched == grid->viewport() && event->type() == QEvent::MouseButtonPress) ||
        (watched == grid && event->type() == QEvent::FocusIn)))
      replaceOnNextKey_ = true;

  // The three curve grids: a mouse press names the current grid, keys follow the cell notation.
  auto* table = qobject_cast<QTableWidget*>(watched);
  if (table && (table == crvGrid2_ || table == crvGrid1_ || table == grid3_)) {
    if (event->type() == QEvent::Resize) {
      fitGridColumns(table);
      return false;
    }
    GridModel& model = table == crvGrid2_ ? screen_.CrvGrid2 : table == crvGrid1_ ? screen_.CrvGrid1 : screen_.Grid3;
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress)
      currentGrid_ = table == crvGrid1_ ? 1 : table == crvGrid2_ ? 2 : 3;
    // Leaving the grid ends the value typed in its cell.
    if (event->type() == QEvent::FocusOut) settleCurveCell(table, model.row(), model.col());
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      keyTypedIn(watched);
      // The headings and the frequency labels take no typing, nor does a
      // row that stands for no frequency (the spare row under the last):
      // the save stores no point there, and a value shown but never stored
      // would be lost without a word.
      const bool onHeading = model.row() < model.fixedRows() || model.col() < model.fixedCols() ||
                             cellStandsForNoPlace(model, model.row(), model.col());
      const audiometry::AudGrid which = table == crvGrid2_   ? audiometry::AudGrid::CrvGrid2
                                        : table == crvGrid1_ ? audiometry::AudGrid::CrvGrid1
                                                             : audiometry::AudGrid::Grid3;
      const int offset = model.col() - model.fixedCols();
      const std::string before = model.text();
      // A typed curve is drawn at once (its box says it is shown), and a
      // level deleted leaves the audiogram at once.
      const auto showCell = [&] {
        if (model.text() == before) return;
        if (const auto ear = audiometry::showTypedCurve(screen_, which, offset, model.text())) {
          showModel();
          redrawEar(*ear);
        }
      };
      if (key->key() == Qt::Key_Delete) {
        if (onHeading) return true;
        // Delete ends the value: a key refused before it refuses nothing
        // after it.
        model.setText("");
        refusingDigits_ = false;
        replaceOnNextKey_ = false;
        showCell();
        return true;
      }
      const char c = typedCharacter(*key);
      if (c == 0) return false;
      if (onHeading) return true;
      std::string refusal;
      const auto move = audiometry::curveGridKey(
          model, c, audiometry::curveCellField(which, offset, model.row() - model.fixedRows() + 1), replaceOnNextKey_,
          refusingDigits_, &refusal);
      showCell();
      sayRefusedKeyAtCurrentCell(table, refusal);
      if (move == audiometry::CellMove::Down && model.row() + 1 < model.rows()) model.setRow(model.row() + 1);
      if (move == audiometry::CellMove::Right && model.col() + 1 < model.cols()) model.setCol(model.col() + 1);
      return true;
    }
    return false;
  }
  for (std::size_t n = 0; n < impGrid_.size(); ++n) {
    if (watched != impGrid_[n] || event->type() != QEvent::KeyPress) continue;
    // Ctrl+A chooses the cell's whole value: the next key replaces it.
    if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::SelectAll)) {
      replaceOnNextKey_ = true;
      return true;
    }
    const char c = typedCharacter(*static_cast<QKeyEvent*>(event));
    if (c == 0) return false;
    GridModel& model = screen_.ImpGrid[n];
    if (model.row() < model.fixedRows() || model.col() < model.fixedCols()) return true;
    std::string refusal;
    if (audiometry::reflexKey(model, c, replaceOnNextKey_, &refusal) == audiometry::CellMove::Right &&
        model.col() + 1 < model.cols())
      model.setCol(model.col() + 1);
    sayRefusedKeyAtCurrentCell(impGrid_[n], refusal);
    return true;
  }

  // The speech boxes: whole numbers with the sign in front, -99 to 200 on leaving.
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (edit && edit->property("speechTextBox").isValid()) {
    std::string* text = screen_.box(edit->objectName().toStdString());
    if (!text) return false;
    const bool textBox = edit->property("speechTextBox").toBool();
    const NumberField field = audiometry::speechBoxField(edit->objectName().toStdString());
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      // A paste into a numeric box is typing: each character of it read as
      // its key would be, over the selection as the first key goes.
      const bool paste = !textBox && key->matches(QKeySequence::Paste);
      const std::string keys = paste ? QGuiApplication::clipboard()->text().toStdString()
                                     : std::string(1, typedCharacter(*key));
      if (keys.empty() || keys.front() == 0) return paste;
      const char c = keys.front();
      // A list or method box takes its letters as the box itself does (at
      // the caret, over a selection, any letter of the language); only
      // Backspace and Enter follow the speech boxes' own rules.
      if (textBox && c != audiometry::kBackspace && c != audiometry::kEnter) return false;
      keyTypedIn(watched);
      // The selection as the model's text counts it (UTF-8).
      audiometry::TextSelection selected;
      if (edit->hasSelectedText()) {
        selected.start = static_cast<std::size_t>(edit->text().left(edit->selectionStart()).toUtf8().size());
        selected.length = static_cast<std::size_t>(edit->selectedText().toUtf8().size());
      }
      bool down = false;
      std::string refusal;
      for (const char typed : keys) {
        // A line end or other control character pasted types nothing.
        if (paste && static_cast<unsigned char>(typed) < 32) continue;
        std::string said;
        audiometry::speechBoxKey(*text, typed, textBox, down, refusingDigits_, selected, &said, field);
        selected = {};
        if (!said.empty()) refusal = said;
      }
      edit->setText(QString::fromStdString(*text));
      showOutsideMark(edit);
      sayRefusedKey(edit, refusal);
      if (down) focusNextChild();
      return true;
    }
    // Leaving a box ends the value typed there.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) refusingDigits_ = false;
    if (event->type() == QEvent::FocusOut && !textBox) {
      const std::string words = audiometry::speechBoxLeave(*text, field);
      edit->setText(QString::fromStdString(*text));
      showOutsideMark(edit);
      sayRefusedKey(edit, words);
    }
  }
  return false;
}

void FrmUjoAud::keyReleaseEvent(QKeyEvent* event) {
  // Ctrl+1 to Ctrl+4 show the first four tabs; Ctrl+S, Ctrl+E and Ctrl+B
  // are the File entries' own keys, so one press acts once.
  if (event->modifiers() & Qt::ControlModifier) {
    switch (event->key()) {
      case Qt::Key_1:
      case Qt::Key_2:
      case Qt::Key_3:
      case Qt::Key_4:
        tabs_->setCurrentIndex(event->key() - Qt::Key_1);
        return;
      default:
        break;
    }
  }
  QWidget::keyReleaseEvent(event);
}

void FrmUjoAud::closeEvent(QCloseEvent* event) {
  auto& state = audiometryState();
  // Listening stops before anything else.
  if (auto* ribbon = findControl<QPushButton>(this, "IControl")) ribbon->setChecked(false);
  listenTimer_->stop();
  for (std::size_t side = 0; side < 2; ++side) {
    waiting_[side] = false;
    responseTimer_[side]->stop();
  }
  // A tone still sounding ends before anything else.
  for (std::size_t side = 0; side < 2; ++side) {
    pressLoopTimer_[side]->stop();
    released_[side] = true;
    if (toneOn_[side] && stimulus_[side]) audiometry::stopTone();
    toneOn_[side] = false;
    stimulus_[side].reset();
  }
  settleTyping();
  if (!audiometry::confirmAudiogramClose(screen_, state)) {
    event->ignore();
    return;
  }
  audiometry::audiogramClosed(state);
  shellState().audiogramWindowLoaded = false;
  ignoreNextGraphClick_ = false;
  {
    // The choices of the window's menus, kept for its next opening.
    const ShellTables& t = shellTables();
    SettingsKept kept("The audiogram window's display settings");
    WriteIniValues(shellState().settingsFilePath,
                   {{"Audiometric", "Show Graph Lines", t.showGraphLines},
                    {"Audiometric", "Show Graph Symbols", t.showGraphSymbols},
                    {"Audiometric", "No Rsp on Max HL", t.noRspOnMaxHL},
                    {"Audiometric", "Patient Rsp Switch", t.patientRspSwitch},
                    {"Audiometric", "Erase On No Rsp", t.eraseOnNoRsp},
                    {"Audiometric", "Target Conversion Rule", static_cast<int>(t.targetConversionRule)}});
  }
  if (QWidget* menu = windows().find(kTestMenuWindow)) {
    menu->raise();
    menu->activateWindow();
  }
  event->accept();
}

}  // namespace orvalis::ui
