// Screen pointer codes on QGuiApplication's override cursor.
#include "shell/ui/OverrideCursorSink.h"

#include <QCursor>
#include <QGuiApplication>

namespace orvalis::ui {

Qt::CursorShape cursorShapeFor(std::int16_t code) {
  switch (code) {
    case 2:
      return Qt::CrossCursor;
    case 3:
      return Qt::IBeamCursor;
    case 5:
    case 15:
      return Qt::SizeAllCursor;
    case 6:
      return Qt::SizeBDiagCursor;
    case 7:
      return Qt::SizeVerCursor;
    case 8:
      return Qt::SizeFDiagCursor;
    case 9:
      return Qt::SizeHorCursor;
    case 10:
      return Qt::UpArrowCursor;
    case kPointerHourglass:
      return Qt::WaitCursor;
    case 12:
      return Qt::ForbiddenCursor;
    case 13:
      return Qt::BusyCursor;
    case 14:
      return Qt::WhatsThisCursor;
    default:
      return Qt::ArrowCursor;
  }
}

void OverrideCursorSink::setPointer(std::int16_t code) {
  code_ = code;
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  if (code == kPointerDefault) {
    if (overriding_) QGuiApplication::restoreOverrideCursor();
    overriding_ = false;
    return;
  }
  QCursor cursor(cursorShapeFor(code));
  if (overriding_) {
    QGuiApplication::changeOverrideCursor(cursor);
  } else {
    QGuiApplication::setOverrideCursor(cursor);
    overriding_ = true;
  }
}

}  // namespace orvalis::ui
