// Control names. Every control carries its given name as its objectName
// ("SSCommand1", "mnuExit", "grdCurve"); an element of a control array
// carries "Name(i)". Tests and people find controls by these names.
#pragma once

#include <QObject>
#include <QString>

namespace orvalis::ui {

// "Name(i)".
QString controlArrayName(const QString& name, int index);

template <class C>
C* nameControl(C* control, const QString& name) {
  control->setObjectName(name);
  return control;
}

template <class C>
C* nameControl(C* control, const QString& name, int index) {
  control->setObjectName(controlArrayName(name, index));
  return control;
}

// The control of that name anywhere inside `window`, or nullptr.
template <class C = QObject>
C* findControl(const QObject* window, const QString& name) {
  return window ? window->findChild<C*>(name) : nullptr;
}

template <class C = QObject>
C* findControl(const QObject* window, const QString& name, int index) {
  return findControl<C>(window, controlArrayName(name, index));
}

}  // namespace orvalis::ui
