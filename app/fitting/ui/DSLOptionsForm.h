// The "DSL/NAL Settings" window `DSLOptionsForm` in Qt over the settings
// model: three tabs of per-ear image lists, NAL options and general options,
// the groups outside the tabs, the two command buttons and the menus. Opened
// modally from the fitting window; every control under its given name.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "fitting/DslOptions.h"

class QTabWidget;
class QLineEdit;

namespace orvalis::ui {

class DSLOptionsForm : public QDialog {
  Q_OBJECT

 public:
  explicit DSLOptionsForm(QWidget* parent = nullptr);
  ~DSLOptionsForm() override;
  // Shows the model's state in the widgets.
  void showModel();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* buildDslTab();
  QWidget* buildNalTab();
  QWidget* buildGeneralTab();
  void buildOutside(QWidget* parent, int top);
  // One ear's image list under its given name: a pick goes to the list's
  // handler, and the list is shown afresh with the window.
  void addOptionList(QWidget* parent, int ear, OptionList which, int x, int y, int width);
  void userAction(const std::function<void()>& action);

  QTabWidget* tabs_ = nullptr;
  QLineEdit* ctBox_ = nullptr;
  QWidget* panel_ = nullptr;
  std::vector<std::function<void()>> refreshers_;
  bool showing_ = false;
};

// Opens the window modally over the fitting window.
void openDSLOptionsForm(QWidget* parent);

}  // namespace orvalis::ui
