// The client services window `CliServicesForm`: the account list of one
// client with its totals, over the ClientServices model.
#pragma once

#include <QDialog>
#include <memory>

#include "office/services/ClientServices.h"

class QLabel;
class QTreeWidget;

namespace orvalis::ui {

class CliServicesForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* kWindowName = "CliServicesForm";

  CliServicesForm(std::shared_ptr<jet::Connection> db, office::ServicesClient client, QWidget* parent = nullptr);
  office::ClientServices& model() { return *model_; }
  // Shows the list and totals as the model holds them.
  void showModel();

 public slots:
  // Every way out (Back, Exit, Escape, the title bar's close box) leaves as
  // Exit does: the Office Manager's balance shows the account as it is now.
  void reject() override;

 private:
  void openEntry();
  void runExit();

  std::unique_ptr<office::ClientServices> model_;
  QTreeWidget* list_ = nullptr;
  QLabel* total_ = nullptr;
  QLabel* balance_ = nullptr;
  QLabel* status_ = nullptr;
};

}  // namespace orvalis::ui
