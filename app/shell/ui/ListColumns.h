// The columns of a list of stored tests (or any list of a few columns), sized
// once it is filled.
#pragma once

class QTreeWidget;

namespace orvalis::ui {

// Each column an equal share of the list's width, and never narrower than
// its heading and what its rows show: a date and a twelve-hour time cut to
// "..." no longer tells morning from evening.
void fitColumnsToContents(QTreeWidget* list);

}  // namespace orvalis::ui
