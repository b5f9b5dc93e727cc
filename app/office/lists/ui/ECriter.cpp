#include "office/lists/ui/ECriter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "office/lists/ui/FrmList.h"
#include "shell/MessageBox.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/FirstKeyReplaces.h"
#include "shell/ui/KeyboardAccess.h"
#include "shell/ui/MenuEntries.h"

namespace orvalis::ui {

using office::lists::kCriteriaBoxes;
using office::lists::kCriteriaRows;

namespace {
const char* const kCriteriaRibbonLook =
    "QPushButton { background-color: rgb(192, 192, 192); border: 1px solid rgb(128, 128, 128); padding: 3px 12px; }"
    "QPushButton:checked { background-color: rgb(128, 128, 255); border: 2px solid rgb(40, 40, 140);"
    " font-weight: bold; }";
}  // namespace

ECriter::ECriter(QWidget* parent) : QWidget(parent) {
  setWindowTitle("Orvalis - List Criteria");
  auto* layout = new QVBoxLayout(this);
  auto* menus = new QMenuBar(this);
  QMenu* file = menus->addMenu("File");
  addMenuCommand(file, "Exit", "mnuExit", "Ctrl+E", this, [this] { close(); });
  QMenu* tools = menus->addMenu("Tools");
  addMenuCommand(tools, "Apply query", "mnuApply", "Ctrl+A", this, [this] { apply(); });
  addMenuCommand(tools, "Reset criteria", "mnuReset", "Ctrl+R", this, [this] { reset(); });
  layout->setMenuBar(menus);
  heading_ = nameControl(new QLabel("Enter The List Criteria"), "Label7");
  layout->addWidget(heading_);
  auto* grid = new QGridLayout;
  int line = 0;
  for (int r = 0; r < kCriteriaRows; ++r) {
    captions_[static_cast<std::size_t>(r)] = nameControl(new QLabel, "Lsearch", r);
    grid->addWidget(captions_[static_cast<std::size_t>(r)], line, 0);
    for (int i = 0; i < 3; ++i) {
      const int b = r * 3 + i;
      auto* combo = nameControl(new QComboBox, "List1", b);
      for (const char* c : office::lists::kComparisons) combo->addItem(c);
      combo->setToolTip("Comparison");
      auto* edit = nameControl(new QLineEdit, "CSearch", b);
      edit->setToolTip("Value");
      // A value typed after a click replaces the box's (after every click
      // in a row of dates: see showModel).
      firstKeyReplaces(edit);
      // A date in the office's format reads whole in any box ("30/12/2003").
      edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance("00/00/00000") +
                            edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) * 2 + 8);
      comparisons_[static_cast<std::size_t>(b)] = combo;
      values_[static_cast<std::size_t>(b)] = edit;
      grid->addWidget(combo, line, 1 + i * 3);
      grid->addWidget(edit, line, 2 + i * 3);
      if (i < 2) grid->addWidget(nameControl(new QLabel("or"), "Label2", 8 + r * 2 + i), line, 3 + i * 3);
    }
    ++line;
    if (r < kCriteriaRows - 1) {
      auto* pair = new QHBoxLayout;
      auto* andRibbon = nameControl(new QPushButton("AND"), "fchk1", r);
      auto* orRibbon = nameControl(new QPushButton("OR"), "fchk1", r + 5);
      for (QPushButton* b : {andRibbon, orRibbon}) {
        b->setCheckable(true);
        // The pressed ribbon light blue, the released one grey: the
        // chosen join reads as chosen.
        b->setStyleSheet(kCriteriaRibbonLook);
        pair->addWidget(b);
      }
      // The two ribbons of a pair are one choice.
      connect(andRibbon, &QPushButton::clicked, this, [andRibbon, orRibbon] {
        andRibbon->setChecked(true);
        orRibbon->setChecked(false);
      });
      connect(orRibbon, &QPushButton::clicked, this, [andRibbon, orRibbon] {
        orRibbon->setChecked(true);
        andRibbon->setChecked(false);
      });
      ribbons_[static_cast<std::size_t>(r)] = andRibbon;
      ribbons_[static_cast<std::size_t>(r + 5)] = orRibbon;
      pair->addWidget(new QLabel("Select the combination between different fields."));
      grid->addLayout(pair, line++, 1, 1, 8);
    }
  }
  layout->addLayout(grid);
  auto* buttons = new QHBoxLayout;
  auto* resetButton = nameControl(new QPushButton("Reset Criteria"), "SSCommand2");
  resetButton->setToolTip("Resets all the criteria applied to the database, and puts the database in its original state");
  auto* applyButton = nameControl(new QPushButton("Apply Query"), "SSCommand1");
  applyButton->setToolTip("Applies the defined criteria to the database and opens up the resulting record list.");
  auto* exitButton = nameControl(new QPushButton("EXIT"), "cmdexit2");
  exitButton->setToolTip("Go back to previous menu");
  connect(resetButton, &QPushButton::clicked, this, [this] { reset(); });
  connect(applyButton, &QPushButton::clicked, this, [this] { apply(); });
  connect(exitButton, &QPushButton::clicked, this, [this] { close(); });
  buttons->addWidget(resetButton);
  buttons->addWidget(applyButton);
  buttons->addWidget(exitButton);
  layout->addLayout(buttons);
  showModel();
  TAB_Criteria();
  // Escape leaves the criteria as the close box does.
  treatAsDialog(this);
}

void ECriter::TAB_Criteria() {
  QStringList order;
  for (int b = 0; b < static_cast<int>(kCriteriaBoxes); ++b)
    order << controlArrayName("List1", b) << controlArrayName("CSearch", b);
  order << "SSCommand2" << "SSCommand1" << "cmdexit2";
  applyTabTable(this, order);
}

void ECriter::loadFor(FrmList& list) {
  list_ = &list;
  criteria_.load(list.model());
  showModel();
}

void ECriter::showModel() {
  heading_->setText(QString::fromStdString(criteria_.heading));
  for (std::size_t r = 0; r < kCriteriaRows; ++r) {
    const QString caption = QString::fromStdString(criteria_.captions[r]);
    captions_[r]->setText(caption);
    // The three comparisons and values of a row are read with the row's
    // field, for they stand beside one another under one caption.
    for (std::size_t i = 0; i < 3; ++i) {
      setEveryClickReplaces(values_[r * 3 + i], criteria_.isDateRow(r));
      comparisons_[r * 3 + i]->setAccessibleName(QString("%1 comparison %2").arg(caption).arg(i + 1));
      values_[r * 3 + i]->setAccessibleName(QString("%1 value %2").arg(caption).arg(i + 1));
    }
    // A pair of ribbons joins a row's field to the next row's.
    if (r + 1 < kCriteriaRows) {
      const QString next = QString::fromStdString(criteria_.captions[r + 1]);
      ribbons_[r]->setAccessibleName(QString("AND between %1 and %2").arg(caption, next));
      ribbons_[r + 5]->setAccessibleName(QString("OR between %1 and %2").arg(caption, next));
    }
  }
  for (std::size_t b = 0; b < kCriteriaBoxes; ++b) {
    values_[b]->setText(QString::fromStdString(criteria_.values[b]));
    comparisons_[b]->setCurrentIndex(criteria_.comparison[b]);
  }
  for (std::size_t k = 0; k < 5; ++k) {
    ribbons_[k]->setChecked(criteria_.andPair[k]);
    ribbons_[k + 5]->setChecked(!criteria_.andPair[k]);
  }
}

void ECriter::takeControls() {
  for (std::size_t b = 0; b < kCriteriaBoxes; ++b) {
    criteria_.values[b] = values_[b]->text().toStdString();
    criteria_.comparison[b] = std::max(0, comparisons_[b]->currentIndex());
  }
  for (std::size_t k = 0; k < 5; ++k) criteria_.andPair[k] = ribbons_[k]->isChecked();
}

void ECriter::apply() {
  if (!list_) return;
  takeControls();
  criteria_.applyListCriteria(list_->model());
}

void ECriter::reset() {
  if (!list_) return;
  criteria_.resetListCriteria(list_->model());
  showModel();
}

void ECriter::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers() & Qt::ControlModifier && event->key() == Qt::Key_B) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace orvalis::ui
