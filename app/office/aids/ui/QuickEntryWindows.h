// The quick entry windows `ClientQuickFrm` and `AidQuickFrm`: a client in a
// few boxes, then its hearing aids. The client window hands its saved
// client to the aid window, which lists the client's aids back in the
// client window's `List1` after every save.
#pragma once

#include <QWidget>
#include <map>
#include <memory>

#include "jet/Connection.h"
#include "office/aids/QuickAidEntry.h"
#include "office/aids/QuickClientEntry.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace orvalis::ui {

class DatePicker;

// What the quick client window hands the quick aid window when it opens it.
struct QuickAidHandOver {
  bool aidFromQuickClient = false;
  std::int64_t aidClientCode = 0;
  std::string firstName;
  std::string lastName;
};
QuickAidHandOver& quickAidHandOver();

class ClientQuickFrm : public QWidget {
  Q_OBJECT
 public:
  static constexpr const char* kWindowName = "ClientQuickFrm";
  explicit ClientQuickFrm(std::shared_ptr<jet::Connection> db, QWidget* parent = nullptr);
  office::QuickClientEntry& entry() { return entry_; }
  office::QuickClientValues values() const;
  void fillAidList();

  void QuickClientNew();
  void ClientSave();
  void addAidtoQuickClient();
  void openQuickClientTest();
  // The window's tab order.
  void TAB_QuickClient();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // The save step before New, Add Aid and Exit; false to stop there.
  bool settle(bool askForNew, bool withCancel);
  bool saveEntry(const office::QuickClientValues& values);

  std::shared_ptr<jet::Connection> db_;
  office::QuickClientEntry entry_;
  std::map<std::string, QLineEdit*> boxes_;
  DatePicker* birth_;
  QListWidget* aids_;
};

class AidQuickFrm : public QWidget {
  Q_OBJECT
 public:
  static constexpr const char* kWindowName = "AidQuickFrm";
  explicit AidQuickFrm(std::shared_ptr<jet::Connection> db, QWidget* parent = nullptr);
  office::QuickAidEntry& entry() { return entry_; }
  office::QuickAidValues values() const;

  void aidNew();
  void aidSave();
  void removeClient();
  void openQuickAidTest();
  // The window's tab order.
  void TAB_QuickAid();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  bool settle(bool withCancel);
  void showClient(const std::string& label);
  // The manufacturer and model lists read again, keeping what is typed.
  void refreshMakersAndModels();

  std::shared_ptr<jet::Connection> db_;
  office::QuickAidEntry entry_;
  std::map<std::string, QComboBox*> combos_;
  QLineEdit* serial_;
  QPlainTextEdit* comment_;
  DatePicker* warranty_;
  DatePicker* purchase_;
  QLabel* status_;
  QPushButton* attach_;
  QAction* removeClient_ = nullptr;
};

}  // namespace orvalis::ui
