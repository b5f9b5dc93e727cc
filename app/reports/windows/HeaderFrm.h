// `HeaderFrm`, "Set Printer Header": the header lines, logos, paper size and
// symbol standard of the printed reports, over the plain header settings.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "reports/header/HeaderSettings.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace orvalis::ui {

class HeaderFrm : public QDialog {
  Q_OBJECT
 public:
  explicit HeaderFrm(QWidget* parent = nullptr);

  const reports::HeaderFormState& state() const { return state_; }
  // Save (`SSCommand1`, File > Save, Ctrl+S).
  bool save();
  // "..." or a picture box of a slot: the slot chosen, then a picture picked.
  void pickLogo(int slot);

  // Where a logo picture is picked; tests put in their own.
  static std::function<std::optional<std::string>(QWidget*)>& picturePicker();

 private:
  void showState();
  void showPicture(int slot);
  reports::HeaderFormState state_;
  bool loading_ = true;
  QTabWidget* tabs_;
  QCheckBox* enableHeader_;
  QCheckBox* enableLogo_;
  std::array<QLineEdit*, 3> lines_{};
  std::array<QLineEdit*, 3> paths_{};
  std::array<QRadioButton*, 3> slots_{};
  std::array<QLabel*, 3> pictures_{};
  std::array<QRadioButton*, 2> paper_{};
  std::array<QRadioButton*, 2> symbols_{};
};

}  // namespace orvalis::ui
