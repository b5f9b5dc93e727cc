#include "shell/ui/FilesByName.h"

#include <QFileDialog>
#include <QFileInfo>

namespace orvalis::ui {

namespace {

class IconsByName : public QAbstractFileIconProvider {
 public:
  using QAbstractFileIconProvider::icon;
  QIcon icon(const QFileInfo& info) const override {
    if (info.isRoot()) return icon(Drive);
    return icon(info.isDir() ? Folder : File);
  }
  QString type(const QFileInfo& info) const override {
    if (info.isRoot()) return QStringLiteral("Drive");
    if (info.isDir()) return QStringLiteral("Folder");
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? QStringLiteral("File") : suffix.toUpper() + QStringLiteral(" File");
  }
};

}  // namespace

QAbstractFileIconProvider& filesByName() {
  static IconsByName icons;
  return icons;
}

QString chooseFileToOpen(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                         QString* selectedFilter) {
  QFileDialog dialog(parent, title, folder, filter);
  dialog.setObjectName("OpenFileDialog");
  dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ReadOnly);
  dialog.setIconProvider(&filesByName());
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  if (selectedFilter && !selectedFilter->isEmpty()) dialog.selectNameFilter(*selectedFilter);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  if (selectedFilter) *selectedFilter = dialog.selectedNameFilter();
  return dialog.selectedFiles().front();
}

}  // namespace orvalis::ui
