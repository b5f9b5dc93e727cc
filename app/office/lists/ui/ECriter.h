// The list criteria builder `ECriter` ("Orvalis - List Criteria"): six rows
// of three comparisons and values, a pair of AND/OR ribbons between each
// two rows, Apply Query and Reset Criteria on the records list it serves.
#pragma once

#include <QPointer>
#include <QWidget>
#include <array>

#include "office/lists/CriteriaBuilder.h"

class QComboBox;
class QLineEdit;
class QLabel;
class QPushButton;

namespace orvalis::ui {

class FrmList;

class ECriter : public QWidget {
  Q_OBJECT
 public:
  static constexpr const char* kWindowName = "ECriter";
  explicit ECriter(QWidget* parent = nullptr);

  // The window's load on the records list.
  void loadFor(FrmList& list);
  office::lists::CriteriaBuilder& model() { return criteria_; }
  void apply();
  void reset();
  // The window's tab order.
  void TAB_Criteria();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void takeControls();
  void showModel();

  office::lists::CriteriaBuilder criteria_;
  QPointer<FrmList> list_;
  QLabel* heading_ = nullptr;
  std::array<QLabel*, office::lists::kCriteriaRows> captions_{};
  std::array<QComboBox*, office::lists::kCriteriaBoxes> comparisons_{};
  std::array<QLineEdit*, office::lists::kCriteriaBoxes> values_{};
  std::array<QPushButton*, 10> ribbons_{};
};

}  // namespace orvalis::ui
