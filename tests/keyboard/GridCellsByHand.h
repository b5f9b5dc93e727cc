// A grid cell worked as a person works it, and read as a person and a screen
// reader read it: its text and the words of its mark.
#pragma once

#include <QTableWidget>
#include <QTest>
#include <string>

#include "ProgramFixture.h"

namespace orvalis::testing {

// The cell clicked and the keys typed there.
inline void typeInGridCell(QTableWidget* grid, int row, int col, const std::string& keys) {
  grid->setFocus(Qt::MouseFocusReason);
  QTableWidgetItem* item = grid->item(row, col);
  ASSERT_NE(item, nullptr) << row << "," << col;
  grid->scrollToItem(item);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(item).center());
  for (char c : keys) QTest::keyClick(grid, c);
  flushDeletes();
}
inline std::string gridCellText(QTableWidget* grid, int row, int col) {
  QTableWidgetItem* item = grid->item(row, col);
  return item ? item->text().toStdString() : std::string();
}
// What the cell's mark says of a value past its field; empty where none.
inline std::string gridCellMark(QTableWidget* grid, int row, int col) {
  QTableWidgetItem* item = grid->item(row, col);
  return item ? item->data(Qt::AccessibleDescriptionRole).toString().toStdString() : std::string();
}

}  // namespace orvalis::testing
