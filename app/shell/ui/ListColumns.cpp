#include "shell/ui/ListColumns.h"

#include <QTreeWidget>
#include <algorithm>

namespace orvalis::ui {

void fitColumnsToContents(QTreeWidget* list) {
  const int columns = list->columnCount();
  if (columns <= 0) return;
  const int share = list->viewport()->width() / columns;
  for (int c = 0; c < columns; ++c) {
    list->resizeColumnToContents(c);
    list->setColumnWidth(c, std::max(share, list->columnWidth(c)));
  }
}

}  // namespace orvalis::ui
