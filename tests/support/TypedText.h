// Typing any letter into a window, as a keyboard that has it does: one key
// press and release per character, carrying that character. (QTest's
// keyClicks takes the characters of ASCII only.)
#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

namespace orvalis::testing {

inline void typeText(QWidget* widget, const QString& text) {
  for (const QChar ch : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

}  // namespace orvalis::testing
