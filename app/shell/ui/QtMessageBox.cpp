// Program boxes as QMessageBox.
#include "shell/ui/QtMessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTextDocument>

#include "shell/ui/FocusComesBack.h"

namespace orvalis::ui {

QMessageBox::Icon qtIconFor(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::Critical:
      return QMessageBox::Critical;
    case BoxIcon::Question:
      return QMessageBox::Question;
    case BoxIcon::Exclamation:
      return QMessageBox::Warning;
    case BoxIcon::Information:
      return QMessageBox::Information;
    case BoxIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButton qtButtonFor(BoxAnswer answer) {
  switch (answer) {
    case BoxAnswer::OK:
      return QMessageBox::Ok;
    case BoxAnswer::Cancel:
      return QMessageBox::Cancel;
    case BoxAnswer::Abort:
      return QMessageBox::Abort;
    case BoxAnswer::Retry:
      return QMessageBox::Retry;
    case BoxAnswer::Ignore:
      return QMessageBox::Ignore;
    case BoxAnswer::Yes:
      return QMessageBox::Yes;
    case BoxAnswer::No:
      return QMessageBox::No;
  }
  return QMessageBox::Ok;
}

namespace {

// Whether a text holds a word (a path, most often) too long for a line.
bool hasOverlongWord(const QString& text) {
  constexpr int kLongestWord = 40;
  int run = 0;
  for (const QChar c : text) {
    run = c.isSpace() ? 0 : run + 1;
    if (run > kLongestWord) return true;
  }
  return false;
}

}  // namespace

QMessageBox* buildQtMessageBox(const MessageBoxRequest& request, QWidget* parent) {
  auto* box = new QMessageBox(parent);
  box->setObjectName("orvalisMessageBox");
  box->setWindowTitle(QString::fromStdString(request.title));
  const QString text = QString::fromStdString(request.text);
  if (hasOverlongWord(text)) {
    // A box breaks a word wider than itself only in rich text: as plain
    // text the word runs past the box's edge and the lines after it are cut
    // off at the bottom.
    box->setTextFormat(Qt::RichText);
    box->setText(Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal));
  } else {
    box->setText(text);
  }
  box->setIcon(qtIconFor(request.style.icon));
  box->setWindowModality(Qt::ApplicationModal);
  int count = boxButtonCount(request.style.buttons);
  QAbstractButton* escape = nullptr;
  for (int position = 1; position <= count; ++position) {
    BoxAnswer answer = boxButtonAnswer(request.style.buttons, position);
    QPushButton* button = box->addButton(qtButtonFor(answer));
    button->setObjectName(QString::fromLatin1(boxAnswerCaption(answer)));
    button->setProperty("answer", static_cast<int>(answer));
    if (position ==
        (request.style.defaultButton >= 1 && request.style.defaultButton <= count ? request.style.defaultButton : 1))
      box->setDefaultButton(button);
    if (answer == BoxAnswer::Cancel || (count == 1 && answer == BoxAnswer::OK)) escape = button;
  }
  // Yes/No and Abort/Retry/Ignore boxes must be answered with a button.
  box->setEscapeButton(escape);
  return box;
}

namespace {

// The window a box is put to the person in front of: the window in front
// (a window a command has just opened, before the display has given it the
// keyboard, not the one behind it), else the one whose control has the
// focus. As the box's parent it takes the keyboard back when the box goes
// (FocusComesBack).
QWidget* openerOfBox() {
  if (QWidget* front = windowInFront()) return front;
  if (QWidget* focus = QApplication::focusWidget()) return focus->window();
  return nullptr;
}

}  // namespace

BoxAnswer QtMessageBoxResponder::respond(const MessageBoxRequest& request) {
  QPointer<QMessageBox> box = buildQtMessageBox(request, openerOfBox());
  box->exec();
  BoxAnswer answer = defaultAnswer(request.style);
  if (box) {
    if (QAbstractButton* clicked = box->clickedButton()) {
      bool ok = false;
      int value = clicked->property("answer").toInt(&ok);
      if (ok) answer = static_cast<BoxAnswer>(value);
    }
    delete box;
  }
  return answer;
}

}  // namespace orvalis::ui
