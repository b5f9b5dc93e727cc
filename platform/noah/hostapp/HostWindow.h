// The stand-in NOAH host's window: the clients and sessions of its store, the
// current client and session chosen from them, the installed modules, and a
// module opened in a window of its own.
#pragma once

#include <QMainWindow>

#include <memory>

#include "noah/MemoryNoah.h"
#include "noah/host/ModuleHost.h"

class QComboBox;
class QListWidget;

namespace orvalis::noah {

class HostWindow : public QMainWindow {
  Q_OBJECT
 public:
  HostWindow(std::shared_ptr<MemoryPlatform> platform, QWidget* parent = nullptr);
  ~HostWindow() override;

  // Opens the module installed under these ids in its own window; false
  // (after a message) when it cannot be opened.
  bool openModule(std::int16_t manufacturerId, std::int16_t localId);
  // Closes the open module: terminate, then the store is saved.
  void closeModule();
  bool moduleOpen() const { return module_ != nullptr; }
  QWidget* moduleWindow() const { return moduleWindow_; }

 signals:
  void moduleClosed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fillClients();
  void fillSessions();
  void fillModules();
  void save();

  std::shared_ptr<MemoryPlatform> platform_;
  MemoryFactory factory_;
  std::unique_ptr<LoadedModule> module_;
  QWidget* moduleWindow_ = nullptr;
  QComboBox* clients_ = nullptr;
  QListWidget* sessions_ = nullptr;
  QListWidget* modules_ = nullptr;
};

}  // namespace orvalis::noah
