// The repair records window `AidRepairFrm` over a RepairBook: the aid it was
// opened for stays its aid, whatever the Office Manager selects meanwhile.
#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>

#include "office/OfficeManager.h"
#include "office/aids/RepairRecords.h"

class QAction;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QToolBar;

namespace orvalis::ui {

class DatePicker;

class AidRepairFrm : public QWidget {
  Q_OBJECT
 public:
  static constexpr const char* kWindowName = "AidRepairFrm";
  // Null when the Office Manager has no aid selected (its message shown).
  static AidRepairFrm* open(office::OfficeManager& office);
  // The records list's Open on a repair row: the window on the aid the
  // Office Manager now has selected, moved to that repair and in front.
  static AidRepairFrm* openOnRepair(office::OfficeManager& office, std::int64_t repCode);

  AidRepairFrm(office::OfficeManager& office, std::int64_t cliAidCode, QWidget* parent = nullptr);
  office::RepairBook& book() { return *book_; }
  void runRepairCommand(const QString& key);
  void showBook();
  // The window's tab order.
  void TAB_AidRepairFrm();

 protected:
  // Exit, Escape and the title bar's close box all close the window: what
  // it holds unsaved is asked about first.
  void closeEvent(QCloseEvent* event) override;

 private:
  office::RepairEntry entered() const;
  // Saves what the boxes hold; true when it wrote. A refused save leaves the
  // typing on screen for the person to mend.
  bool saveEntered();
  // Before the shown repair is left (closed, moved from, replaced by a new
  // one): a new repair entered or a stored one changed is asked about, and
  // Yes saves it. False when the window is to stay on it.
  bool mayLeaveShownRepair();
  void fillCompanies();
  // listRepairRecords: the aid's repairs in the records list.
  void listRepairRecords();

  office::OfficeManager& office_;
  std::unique_ptr<office::RepairBook> book_;
  DatePicker* sent_;
  DatePicker* back_;
  QPlainTextEdit* comment_;
  QComboBox* company_;
  QAction* newAction_;
  QAction* newButton_;
};

}  // namespace orvalis::ui
