// Curve boxes of a Qt window.
#include "shell/colourwindows/WidgetCurveBoxes.h"

#include <QTabWidget>

#include "shell/colourwindows/QtColours.h"
#include "shell/helpers/NumberedError.h"
#include "shell/ui/ControlNames.h"

namespace orvalis::ui {

namespace {
// Control arrays of curve boxes are small; elements are looked for up to here.
constexpr int kMaxArrayElements = 64;
}  // namespace

// Looks the box up by name on each call instead of keeping a pointer, so boxes added or removed
// later are noticed. The guarded window pointer turns null when the window is destroyed, and the
// answer is then null too.
QAbstractButton* CheckBoxArray::box(int index) const {
  if (!window_ || index < 0) return nullptr;
  return findControl<QAbstractButton>(window_.data(), name_, index);
}

// For the accessors that need a box: a missing one raises error 340 instead of returning null.
// Callers unsure of an index ask has() first.
QAbstractButton* CheckBoxArray::required(int index) const {
  QAbstractButton* found = box(index);
  if (!found)
    throw NumberedError(340, "Control array element " + controlArrayName(name_, index).toStdString() +
                                 " doesn't exist");
  return found;
}

// One more than the highest index found, not the number of boxes: with only boxes 0 and 3 the
// count is 4, and has(1) is still false.
int CheckBoxArray::count() const {
  int count = 0;
  for (int i = 0; i < kMaxArrayElements; ++i)
    if (box(i)) count = i + 1;
  return count;
}

std::string CheckBoxArray::caption(int index) const { return required(index)->text().toStdString(); }

void CheckBoxArray::setCaption(int index, const std::string& caption) {
  required(index)->setText(QString::fromStdString(caption));
}

bool CheckBoxArray::visible(int index) const {
  // The box's own flag: hidden only when the window hid it, not because its
  // window or tab page is not showing.
  QAbstractButton* b = required(index);
  return !(b->testAttribute(Qt::WA_WState_ExplicitShowHide) && b->testAttribute(Qt::WA_WState_Hidden));
}

ColourValue CheckBoxArray::foreColour(int index) const { return ui::foreColour(required(index)); }

void CheckBoxArray::setForeColour(int index, ColourValue colour) { ui::setForeColour(required(index), colour); }

std::string CheckBoxArray::tag(int index) const { return required(index)->property("Tag").toString().toStdString(); }

WidgetCurveBoxOwner::WidgetCurveBoxOwner(QWidget* window, std::string windowName)
    : window_(window), windowName_(std::move(windowName)) {
  registerCurveBoxOwner(windowName_, this);
  if (window)
    QObject::connect(window, &QObject::destroyed, [name = windowName_, self = this] {
      unregisterCurveBoxOwner(name, self);
    });
}

WidgetCurveBoxOwner::~WidgetCurveBoxOwner() { unregisterCurveBoxOwner(windowName_, this); }

CurveBoxes* WidgetCurveBoxOwner::curveBoxes(const std::string& arrayName) {
  if (!window_) return nullptr;
  auto& array = arrays_[arrayName];
  // The array is made at the first request and kept, so later calls return the same object, which
  // this owner owns. Its boxes are counted anew each time: a name without boxes gives null now but
  // can give the array later.
  if (!array) array = std::make_unique<CheckBoxArray>(window_.data(), QString::fromStdString(arrayName));
  return array->count() > 0 ? array.get() : nullptr;
}

int WidgetCurveBoxOwner::currentTab() const {
  auto* tabs = window_ ? findControl<QTabWidget>(window_.data(), "SSTab1") : nullptr;
  return tabs ? tabs->currentIndex() : 0;
}

}  // namespace orvalis::ui
