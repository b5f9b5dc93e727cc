// The Office Manager window `frmdataenter`: the record-kind list, the five
// tabs of record controls, the toolbar, menus and status bar. It shows the
// OfficeManager model, writes the operator's typing back into it and hands
// every command to it; the model calls back when the window is to show it again.
#pragma once

#include <QMainWindow>
#include <array>
#include <map>
#include <memory>
#include <string>

#include "office/OfficeManager.h"
#include "shell/ui/OfficeEntry.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;
class QGridLayout;

namespace orvalis::ui {

class DatePicker;
class GenderRibbons;
class PictureBox;
class SocialSecurityBox;

class FrmDataEnter : public QMainWindow, public OfficeManagerEntry {
  Q_OBJECT
 public:
  static constexpr const char* kWindowName = kOfficeManagerWindow;

  explicit FrmDataEnter(std::shared_ptr<jet::Connection> db, QWidget* parent = nullptr);
  ~FrmDataEnter() override;

  office::OfficeManager& model() { return *model_; }
  // The window's load (the model's, then the controls shown).
  bool loadWindow();
  // Shows every control as the model holds it.
  void showModel();

  // The picture of the shown tab (client or personnel) from the file dialog.
  void choosePictureFile();

  bool openOnRecord(int tab, std::int64_t key, std::optional<std::int64_t> cliAidCode) override;
  void beginNewClient() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Drops of an aid dragged from the other aid list.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Controls made by name, each writing the operator's changes to the model.
  QLineEdit* line(const std::string& name, int maxLength = 0);
  QPlainTextEdit* memo(const std::string& name);
  QComboBox* combo(const std::string& name, bool editable = true);
  DatePicker* picker(const std::string& name);
  SocialSecurityBox* socSec(const std::string& name);
  QListWidget* list(const std::string& name);
  QAction* command(const QString& word);

  void buildWindow();
  void buildMenus();
  void buildToolbar();
  QWidget* buildClientPage();
  QWidget* buildModelPage();
  QWidget* buildManufacturerPage();
  QWidget* buildInstrumentPage();
  QWidget* buildPersonnelPage();
  void showPicture(PictureBox* box, const std::string& tag, const std::string& panel);
  void toTab(int tab);
  // The tab order of the record controls, tab by tab.
  void TAB_frmdataenter();

  std::unique_ptr<office::OfficeManager> model_;
  std::map<std::string, QLineEdit*> lines_;
  std::map<std::string, QPlainTextEdit*> memos_;
  std::map<std::string, QComboBox*> combos_;
  std::map<std::string, DatePicker*> pickers_;
  std::map<std::string, SocialSecurityBox*> socSecs_;
  std::map<std::string, QListWidget*> lists_;
  GenderRibbons* clientRibbons_ = nullptr;
  GenderRibbons* personnelRibbons_ = nullptr;
  PictureBox* clientPicture_ = nullptr;
  PictureBox* personnelPicture_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  std::array<QLabel*, 4> panels_{};
  QAction* newButton_ = nullptr;
  QAction* deleteButton_ = nullptr;
  QAction* mnuNew_ = nullptr;
  bool syncing_ = false;
  bool closing_ = false;
};

}  // namespace orvalis::ui
