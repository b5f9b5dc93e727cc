/*
 * Shows the platform's clients and sessions and the installed modules, and runs one module at a
 * time beside itself. User actions change the shared MemoryPlatform, then the lists are filled
 * again from it and the store is saved, so the platform and not the widgets holds the truth. The
 * fill methods block the signals of the client and session lists, so that filling does not count
 * as a choice by the user. openModule and closeModule are a pair: the listener and event filter
 * set up by the first are undone by the second. NoahSetupWindow is a separate window for a host
 * that is not set up yet.
 */
#include "HostWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

#include "HostSetup.h"
#include "noah/host/HostHome.h"
#include "noah/host/HostStore.h"
#include "noah/host/ModuleInstallationServer.h"

namespace orvalis::noah {

// The factory is made from the member and not from the parameter, which has been moved from by
// then. Window and module thus work on the same platform.
HostWindow::HostWindow(std::shared_ptr<MemoryPlatform> platform, QWidget* parent)
    : QMainWindow(parent), platform_(std::move(platform)), factory_(platform_) {
  setObjectName("NoahHostWindow");
  setWindowTitle("NOAH 3 (stand-in host)");
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->addWidget(new QLabel("Client:", central));
  clients_ = new QComboBox(central);
  clients_->setObjectName("clients");
  layout->addWidget(clients_);
  layout->addWidget(new QLabel("Sessions:", central));
  sessions_ = new QListWidget(central);
  sessions_->setObjectName("sessions");
  layout->addWidget(sessions_);
  auto* dataButtons = new QHBoxLayout;
  auto* addClientButton = new QPushButton("Add Client...", central);
  addClientButton->setObjectName("addClient");
  auto* addSessionButton = new QPushButton("Add Session with Audiogram", central);
  addSessionButton->setObjectName("addSession");
  dataButtons->addWidget(addClientButton);
  dataButtons->addWidget(addSessionButton);
  layout->addLayout(dataButtons);
  layout->addWidget(new QLabel("Installed modules:", central));
  modules_ = new QListWidget(central);
  modules_->setObjectName("modules");
  layout->addWidget(modules_);
  auto* open = new QPushButton("Open module", central);
  open->setObjectName("openModule");
  layout->addWidget(open);
  setCentralWidget(central);

  // Filled before the handlers are connected, so building the window neither selects a client nor
  // writes the store.
  fillClients();
  fillModules();
  connect(clients_, &QComboBox::currentIndexChanged, this, [this](int index) {
    fillSessions();  // before the module hears of it, so the window shows what the module reads
    // The combo box rows follow platform_->clients one for one, so the index serves for both. An
    // index of -1, when no row is chosen, selects no client.
    platform_->selectClient(index >= 0 && index < static_cast<int>(platform_->clients.size())
                                ? platform_->clients[static_cast<std::size_t>(index)]
                                : nullptr);
    // fillSessions reads the platform's current client, so it has to run after selectClient to
    // list the new client's sessions.
    fillSessions();
    save();
  });
  connect(addClientButton, &QPushButton::clicked, this, [this] {
    QDialog dialog(this);
    dialog.setObjectName("addClientDialog");
    dialog.setWindowTitle("Add Client");
    auto* form = new QFormLayout(&dialog);
    auto* first = new QLineEdit(&dialog);
    first->setObjectName("firstName");
    auto* last = new QLineEdit(&dialog);
    last->setObjectName("lastName");
    auto* number = new QLineEdit(&dialog);
    number->setObjectName("clientNumber");
    form->addRow("First name:", first);
    form->addRow("Last name:", last);
    form->addRow("Client number:", number);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // exec blocks until the dialog is closed; the fields can still be read afterwards because the
    // dialog lives until this handler returns.
    if (dialog.exec() != QDialog::Accepted) return;
    // Trimmed first, so a name of blanks counts as empty. The client number may be left empty.
    if (first->text().trimmed().isEmpty() || last->text().trimmed().isEmpty()) {
      QMessageBox::warning(this, windowTitle(), "A client needs a first and a last name.");
      return;
    }
    addClient(first->text().trimmed().toStdString(), last->text().trimmed().toStdString(),
              number->text().trimmed().toStdString());
  });
  connect(addSessionButton, &QPushButton::clicked, this, [this] {
    if (!platform_->currentClient) {
      QMessageBox::warning(this, windowTitle(), "Choose a client first.");
      return;
    }
    addSessionForCurrentClient();
  });
  connect(sessions_, &QListWidget::currentRowChanged, this, [this](int row) {
    // The row is -1 when nothing is selected, and then the current session stays as it was.
    if (!platform_->currentClient || row < 0) return;
    const auto& list = platform_->currentClient->memorySessions()->list();
    if (row < static_cast<int>(list.size())) platform_->currentSession = list[static_cast<std::size_t>(row)];
    save();
  });
  connect(open, &QPushButton::clicked, this, [this] {
    // Read again at the click, since the list widget holds only display text. fillModules adds
    // rows in this same order, so the row is the index; the bounds check covers no selection and a
    // registry that has become shorter.
    const auto installed = installedModules();
    const int row = modules_->currentRow();
    if (row < 0 || row >= static_cast<int>(installed.size())) return;
    openModule(installed[static_cast<std::size_t>(row)].manufacturerId, installed[static_cast<std::size_t>(row)].localId);
  });
}

// The module works with factory_ and platform_, so it is closed here, before the members are
// destroyed.
HostWindow::~HostWindow() { closeModule(); }

void HostWindow::addClient(const std::string& firstName, const std::string& lastName, const std::string& number) {
  addHostClient(*platform_, firstName, lastName, number);
  // Filling blocks the combo box's signals, so its handler does not run and the save has to be
  // made here.
  fillClients();
  save();
}

// Does nothing without a current client; the button's handler gives the warning before it calls
// this.
void HostWindow::addSessionForCurrentClient() {
  if (!platform_->currentClient) return;
  addAudiogramSession(*platform_, platform_->currentClient);
  fillSessions();
  save();
}

NoahSetupWindow::NoahSetupWindow(std::filesystem::path home, QWidget* parent)
    : QWidget(parent), home_(std::move(home)) {
  setObjectName("NoahSetupWindow");
  setWindowTitle("NOAH 3 (stand-in host)");
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(QString::fromStdString(notInstalledText(home_)), this);
  text->setObjectName("notInstalled");
  // Lets a person copy the commands out of the text.
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(text);
  auto* buttons = new QHBoxLayout;
  auto* setUp = new QPushButton("Set Up NOAH", this);
  setUp->setObjectName("setUp");
  auto* close = new QPushButton("Close", this);
  close->setObjectName("close");
  buttons->addStretch();
  buttons->addWidget(setUp);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  connect(setUp, &QPushButton::clicked, this, [this] {
    // NoahError comes first because its message is read through description(). Other exceptions
    // can come too, such as a file system error when the home folder cannot be made. After either
    // the window stays open for another try, and setUpDone is emitted only on success.
    try {
      setUpHost(home_);
    } catch (const NoahError& e) {
      QMessageBox::warning(this, windowTitle(), QString::fromStdString(e.description()));
      return;
    } catch (const std::exception& e) {
      QMessageBox::warning(this, windowTitle(), QString::fromUtf8(e.what()));
      return;
    }
    emit setUpDone();
  });
}

void HostWindow::fillClients() {
  // Without this, clearing the box, adding the first item and setting the index would each run the
  // handler, which selects a client and saves.
  clients_->blockSignals(true);
  clients_->clear();
  int current = -1;
  for (std::size_t i = 0; i < platform_->clients.size(); ++i) {
    const auto& c = platform_->clients[i]->data;
    clients_->addItem(QString::fromStdString(c.firstName + " " + c.lastName));
    if (platform_->clients[i] == platform_->currentClient) current = static_cast<int>(i);
  }
  // Still -1 when there is no current client, which leaves the box without a choice.
  clients_->setCurrentIndex(current);
  clients_->blockSignals(false);
  // Called directly, as the blocked signals cannot bring it about.
  fillSessions();
}

void HostWindow::fillSessions() {
  // Otherwise clearing and selecting rows would run the handler that sets the current session and
  // saves.
  sessions_->blockSignals(true);
  sessions_->clear();
  if (platform_->currentClient) {
    int row = 0;
    for (const auto& s : platform_->currentClient->memorySessions()->list()) {
      sessions_->addItem(QString("Session %1").arg(s->number()));
      // If no session is the current one, no row is selected here.
      if (s == platform_->currentSession) sessions_->setCurrentRow(row);
      ++row;
    }
  }
  sessions_->blockSignals(false);
}

// Runs once, from the constructor; a module installed later is not in the list until the window is
// made again.
void HostWindow::fillModules() {
  modules_->clear();
  for (const auto& m : installedModules())
    modules_->addItem(QString("%1 (%2/%3)").arg(QString::fromStdString(m.name)).arg(m.manufacturerId).arg(m.localId));
  // Preselects the first module, so that the open button works without a choice.
  if (modules_->count() > 0) modules_->setCurrentRow(0);
}

// Writes the whole store to its default place. A NoahError ends in a warning, and the changes stay
// in memory for the next save to try again.
void HostWindow::save() {
  try {
    saveStore(*platform_);
  } catch (const NoahError& e) {
    QMessageBox::warning(this, windowTitle(), QString::fromStdString(e.description()));
  }
}

bool HostWindow::openModule(std::int16_t manufacturerId, std::int16_t localId) {
  // One module at a time: while one is open, the call succeeds without opening another, whatever
  // ids it is given.
  if (module_) return true;
  try {
    module_ = openInstalledModule(manufacturerId, localId, factory_);
  } catch (const NoahError& e) {
    QString text = QString::fromStdString(e.description()) + QString(" (%1)").arg(e.number());
    // The host installs nothing itself: say where a module comes from. The
    // box does not wrap plain text, so the lines are broken here, the folder
    // on a line of its own.
    if (e.number() == kModuleNotInstalled)
      text += QString("\n\nA module is installed from its own program: for Orvalis,\nTools > NOAH 3 Tools > Install "
                      "NOAH 3 Module,\nwith the same NOAH_HOST_HOME. Then open it again.\n\nNOAH_HOST_HOME now:\n%1")
                  .arg(QString::fromStdString(hostHome().string()));
    // Written before the box is shown, since the box blocks until someone closes it.
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    QMessageBox::warning(this, windowTitle(), text);
    return false;
  }
  // The open module hears of a new current client, as NOAH notifies it.
  clientListener_ = platform_->listenForClientChanges([this] {
    if (module_) module_->document().currentClientChanged();
  });
  // The document may have no window; it then stays open without one, and the placing and event
  // filter are left out.
  moduleWindow_ = module_->document().widget();
  if (moduleWindow_) {
    // Without a parent the widget is a window of its own. Changing the parent hides a widget, so
    // show has to come after it.
    moduleWindow_->setParent(nullptr);
    // Lets eventFilter see the window's close event, which is how a person ends the module.
    moduleWindow_->installEventFilter(this);
    moduleWindow_->show();
    placeModuleWindow();
  }
  return true;
}

void HostWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // A module opened before the host is shown could not be placed, as placeModuleWindow returns
  // while either window is hidden, so it is done again here.
  placeModuleWindow();
}

// The module's window stands beside the host's, the two centred together
// on the screen, or, where the screen is too narrow for both, down and to
// the right of the host's: never exactly over it, so that a person sees that
// a second window has opened and can still reach the host.
void HostWindow::placeModuleWindow() {
  if (!moduleWindow_ || !isVisible() || !moduleWindow_->isVisible()) return;
  // Sizes and positions are taken with the window frames, so that title bars and borders do not
  // overlap.
  const QRect host = frameGeometry();
  // The offscreen platform has no real screen (its stand-in is 800 pixels
  // wide); there the windows are laid out for the 1280 x 800 screen the
  // program's own windows are fitted to, as a person's screen at the least.
  const QScreen* screen = this->screen();
  const QRect area = QGuiApplication::platformName() == QLatin1String("offscreen") || !screen
                         ? QRect(QPoint(0, 0), QSize(1280, 800))
                         : screen->availableGeometry();
  const QSize size = moduleWindow_->frameGeometry().size();
  const int both = host.width() + kModuleGap + size.width();
  QPoint hostAt = host.topLeft(), moduleAt = host.topLeft() + QPoint(kModuleCascade, kModuleCascade);
  // Side by side when both fit. If the two and the gap take 1000 of 1280 pixels, the host starts
  // 140 from the left edge. The taller window sets the top: 600 of 800 gives 100, and one taller
  // than the screen starts at the upper edge, not above it.
  if (both <= area.width()) {
    const int left = area.left() + (area.width() - both) / 2;
    const int top = area.top() + std::max(0, (area.height() - std::max(host.height(), size.height())) / 2);
    hostAt = QPoint(left, top);
    moduleAt = QPoint(left + host.width() + kModuleGap, top);
  } else {
    // Cascaded, and kept on the screen.
    moduleAt.setX(std::clamp(moduleAt.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
    // QRect's bottom is the last pixel inside, hence the + 1: on a screen from 0 to 799, a window
    // 600 high goes no lower than 200. The inner max keeps the upper bound from falling below the
    // lower one, which std::clamp requires; a window too tall for the screen is set at its top
    // edge.
    moduleAt.setY(std::clamp(moduleAt.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
  }
  // The targets are frame corners, while move works with pos(); adding the difference between the
  // two makes the frame land on the target.
  move(hostAt + (pos() - host.topLeft()));
  moduleWindow_->move(moduleAt + (moduleWindow_->pos() - moduleWindow_->frameGeometry().topLeft()));
  // The window just opened is the one in front and the one a person works
  // in. The host's own window comes to the front when it is shown, after
  // this placing; the module's window takes the front back once that has
  // happened.
  moduleWindow_->raise();
  // The module may be closed before the timer fires. The QPointer becomes null when the widget is
  // deleted, so the lambda does not touch a dead window.
  QPointer<QWidget> module = moduleWindow_;
  QTimer::singleShot(0, this, [module] {
    if (!module || !module->isVisible()) return;
    module->raise();
    module->activateWindow();
  });
}

// Takes down what openModule set up, in an order that matters. Listening stops first, so no client
// change reaches a document that is shutting down. The filter is removed and the window pointer
// cleared before the document goes, so a close event during termination is not taken for a
// person's. Without an open module it does nothing, so the destructor can always call it.
void HostWindow::closeModule() {
  if (!module_) return;
  platform_->stopListening(clientListener_);
  clientListener_ = 0;
  if (moduleWindow_) moduleWindow_->removeEventFilter(this);
  moduleWindow_ = nullptr;
  module_->close();
  module_.reset();
  // Saved after the module has terminated, so that what it changed in the platform while closing
  // is kept too.
  save();
  // Comes last, when the window is ready to open another module.
  emit moduleClosed();
}

bool HostWindow::eventFilter(QObject* watched, QEvent* event) {
  // The close button ends the whole module and not just its window. The event is ignored and true
  // returned, so that Qt does not also close the window itself; closeModule shuts the document
  // down in the proper order.
  if (watched == moduleWindow_ && event->type() == QEvent::Close) {
    event->ignore();
    closeModule();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace orvalis::noah
