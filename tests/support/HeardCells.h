// A grid's cell as a screen reader hears it: the cell's name (its text, or
// its place and text where the cell says its own), its description, and the
// row and column headings the toolkit hands the reader as the cell's header cells. Read
// in-process through the same accessibility interfaces the desktop's bridge
// reads.
#pragma once

#include <QAccessible>
#include <QAccessibleInterface>
#include <QStringList>
#include <QTableWidget>
#include <string>

namespace orvalis::testing {

struct HeardCell {
  QString name;
  QString rowHeading;
  QString columnHeading;
  // What a reader says after it: the words of a refusal or of a value past
  // its field, and the ear of a grid that exists for one.
  QString description;

  // As a reader says it when it arrives on the cell: "250 Hz, AC Threshold
  // (HL), 30".
  std::string spoken() const {
    QStringList parts;
    for (const QString& part : {rowHeading, columnHeading, name})
      if (!part.isEmpty()) parts << part;
    return parts.join(", ").toStdString();
  }
};

namespace heard_detail {

// The header cells the toolkit makes for one reading: the first one's name;
// each is let go after, as the desktop's bridge lets go what it was given.
inline QString firstName(const QList<QAccessibleInterface*>& cells) {
  QString name = cells.isEmpty() ? QString() : cells.front()->text(QAccessible::Name);
  for (QAccessibleInterface* cell : cells) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cell));
  return name;
}

}  // namespace heard_detail

inline HeardCell heardCell(QTableWidget* table, int row, int col) {
  HeardCell heard;
  QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(table);
  if (!grid || !grid->tableInterface()) return heard;
  QAccessibleInterface* cell = grid->tableInterface()->cellAt(row, col);
  if (!cell || !cell->tableCellInterface()) return heard;
  heard.name = cell->text(QAccessible::Name);
  heard.description = cell->text(QAccessible::Description);
  heard.rowHeading = heard_detail::firstName(cell->tableCellInterface()->rowHeaderCells());
  heard.columnHeading = heard_detail::firstName(cell->tableCellInterface()->columnHeaderCells());
  return heard;
}

// The cell the keyboard is on.
inline HeardCell heardCurrentCell(QTableWidget* table) {
  return heardCell(table, table->currentRow(), table->currentColumn());
}

}  // namespace orvalis::testing
