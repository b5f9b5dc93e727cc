// The stand-in NOAH host's window: the clients and sessions of its store, the
// current client and session chosen from them, the installed modules, and a
// module opened in a window of its own.
#pragma once

#include <QMainWindow>

#include <memory>
#include <string>

#include "noah/MemoryNoah.h"
#include "noah/host/ModuleHost.h"

class QComboBox;
class QLabel;
class QListWidget;

namespace orvalis::noah {

// What the host shows when NOAH is not installed in its home folder: why,
// and how to set it up, with a button that does it.
class NoahSetupWindow : public QWidget {
  Q_OBJECT
 public:
  explicit NoahSetupWindow(std::filesystem::path home, QWidget* parent = nullptr);

 signals:
  // The profile and store were made; the host can start.
  void setUpDone();

 private:
  std::filesystem::path home_;
};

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
  // Adds a client (the window's "Add Client" asks for the names) and a
  // session with an audiogram for the current client; both are saved.
  void addClient(const std::string& firstName, const std::string& lastName, const std::string& number);
  void addSessionForCurrentClient();
  QWidget* moduleWindow() const { return moduleWindow_; }

 signals:
  void moduleClosed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  static constexpr int kModuleGap = 8;
  static constexpr int kModuleCascade = 40;
  void placeModuleWindow();
  void fillClients();
  void fillSessions();
  void fillModules();
  void save();

  std::shared_ptr<MemoryPlatform> platform_;
  MemoryFactory factory_;
  std::unique_ptr<LoadedModule> module_;
  int clientListener_ = 0;
  QWidget* moduleWindow_ = nullptr;
  QComboBox* clients_ = nullptr;
  QListWidget* sessions_ = nullptr;
  QListWidget* modules_ = nullptr;
};

}  // namespace orvalis::noah
