#include "HostWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "noah/host/HostStore.h"
#include "noah/host/ModuleInstallationServer.h"

namespace orvalis::noah {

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
  layout->addWidget(new QLabel("Installed modules:", central));
  modules_ = new QListWidget(central);
  modules_->setObjectName("modules");
  layout->addWidget(modules_);
  auto* open = new QPushButton("Open module", central);
  open->setObjectName("openModule");
  layout->addWidget(open);
  setCentralWidget(central);

  fillClients();
  fillModules();
  connect(clients_, &QComboBox::currentIndexChanged, this, [this](int index) {
    platform_->currentClient = index >= 0 && index < static_cast<int>(platform_->clients.size())
                                   ? platform_->clients[static_cast<std::size_t>(index)]
                                   : nullptr;
    platform_->currentSession = nullptr;
    fillSessions();
    save();
  });
  connect(sessions_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!platform_->currentClient || row < 0) return;
    const auto& list = platform_->currentClient->memorySessions()->list();
    if (row < static_cast<int>(list.size())) platform_->currentSession = list[static_cast<std::size_t>(row)];
    save();
  });
  connect(open, &QPushButton::clicked, this, [this] {
    const auto installed = installedModules();
    const int row = modules_->currentRow();
    if (row < 0 || row >= static_cast<int>(installed.size())) return;
    openModule(installed[static_cast<std::size_t>(row)].manufacturerId, installed[static_cast<std::size_t>(row)].localId);
  });
}

HostWindow::~HostWindow() { closeModule(); }

void HostWindow::fillClients() {
  clients_->blockSignals(true);
  clients_->clear();
  int current = -1;
  for (std::size_t i = 0; i < platform_->clients.size(); ++i) {
    const auto& c = platform_->clients[i]->data;
    clients_->addItem(QString::fromStdString(c.firstName + " " + c.lastName));
    if (platform_->clients[i] == platform_->currentClient) current = static_cast<int>(i);
  }
  clients_->setCurrentIndex(current);
  clients_->blockSignals(false);
  fillSessions();
}

void HostWindow::fillSessions() {
  sessions_->blockSignals(true);
  sessions_->clear();
  if (platform_->currentClient) {
    int row = 0;
    for (const auto& s : platform_->currentClient->memorySessions()->list()) {
      sessions_->addItem(QString("Session %1").arg(s->number()));
      if (s == platform_->currentSession) sessions_->setCurrentRow(row);
      ++row;
    }
  }
  sessions_->blockSignals(false);
}

void HostWindow::fillModules() {
  modules_->clear();
  for (const auto& m : installedModules())
    modules_->addItem(QString("%1 (%2/%3)").arg(QString::fromStdString(m.name)).arg(m.manufacturerId).arg(m.localId));
  if (modules_->count() > 0) modules_->setCurrentRow(0);
}

void HostWindow::save() {
  try {
    saveStore(*platform_);
  } catch (const NoahError& e) {
    QMessageBox::warning(this, windowTitle(), QString::fromStdString(e.description()));
  }
}

bool HostWindow::openModule(std::int16_t manufacturerId, std::int16_t localId) {
  if (module_) return true;
  try {
    module_ = openInstalledModule(manufacturerId, localId, factory_);
  } catch (const NoahError& e) {
    QMessageBox::warning(this, windowTitle(),
                         QString::fromStdString(e.description()) + QString(" (%1)").arg(e.number()));
    return false;
  }
  moduleWindow_ = module_->document().widget();
  if (moduleWindow_) {
    moduleWindow_->setParent(nullptr);
    moduleWindow_->installEventFilter(this);
    moduleWindow_->show();
  }
  return true;
}

void HostWindow::closeModule() {
  if (!module_) return;
  if (moduleWindow_) moduleWindow_->removeEventFilter(this);
  moduleWindow_ = nullptr;
  module_->close();
  module_.reset();
  save();
  emit moduleClosed();
}

bool HostWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == moduleWindow_ && event->type() == QEvent::Close) {
    event->ignore();
    closeModule();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace orvalis::noah
