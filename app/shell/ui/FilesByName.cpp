/*
 * Sorts entries into drives, folders and files through QFileInfo for their icon and kind, and
 * hands that one shared provider to a modal dialog that returns a single existing path.
 */
#include "shell/ui/FilesByName.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeView>

namespace orvalis::ui {

namespace {

// The style's pictures of a folder, a file and a drive.
class IconsByName : public QFileIconProvider {
 public:
  using QFileIconProvider::icon;
  QIcon icon(const QFileInfo& info) const override {
    // A root is a directory too, so it is tested before isDir.
    if (info.isRoot()) return icon(Drive);
    return icon(info.isDir() ? Folder : File);
  }
  QString type(const QFileInfo& info) const override {
    if (info.isRoot()) return QStringLiteral("Drive");
    if (info.isDir()) return QStringLiteral("Folder");
    const QString suffix = info.suffix();
    // Only the part after the last dot counts: "scan.tar.gz" gives "GZ File".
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
  // A native dialog would ignore the icon provider set next; ReadOnly turns off renaming, deleting
  // and creating folders.
  dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ReadOnly);
  dialog.setIconProvider(&filesByName());
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  if (selectedFilter && !selectedFilter->isEmpty()) dialog.selectNameFilter(*selectedFilter);
  // Sizes, kinds and dates whole beside the names, which take the rest.
  if (auto* details = dialog.findChild<QTreeView*>()) {
    details->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow the call for all columns, which would otherwise undo the stretch of column 0.
    details->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  }
  dialog.resize(760, 480);
  // Cancelling leaves *selectedFilter as the caller set it.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  if (selectedFilter) *selectedFilter = dialog.selectedNameFilter();
  return dialog.selectedFiles().front();
}

}  // namespace orvalis::ui
