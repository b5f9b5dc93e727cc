// The focus ring: one frame that Qt keeps around the control it is given
// (moved, resized, hidden and reparented with it), handed each control that
// takes the focus.
#include "shell/ui/FocusRing.h"

#include <QApplication>
#include <QEvent>
#include <QFocusFrame>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleHintReturnMask>

#include "shell/ui/ColourContrast.h"

namespace orvalis::ui {
namespace {

// Two pixels of colour, one pixel away from the control's own edge, so the
// ring is not taken for the control's border.
constexpr int kRingWidth = 2;
constexpr int kRingGap = 1;
constexpr int kRingMargin = kRingWidth + kRingGap;

// The style of the ring alone: how far it stands out from its control, that
// it lies over the controls beside it (it would hide under a neighbour that
// touches its control, and a frame around the control would cut it), and
// that only the band around the control belongs to it.
class RingStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_FocusFrameHMargin || metric == PM_FocusFrameVMargin) return kRingMargin;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* answer) const override {
    if (hint == SH_FocusFrame_AboveWidget) return 1;
    if (hint == SH_FocusFrame_Mask && option) {
      if (auto* mask = qstyleoption_cast<QStyleHintReturnMask*>(answer))
        mask->region = QRegion(option->rect) -
                       QRegion(option->rect.adjusted(kRingMargin, kRingMargin, -kRingMargin, -kRingMargin));
      return 1;
    }
    return QProxyStyle::styleHint(hint, option, widget, answer);
  }
};

class FocusRing : public QFocusFrame {
 public:
  // `style` outlives every ring: a widget's style must stay while it goes.
  FocusRing(QWidget* window, RingStyle* style) : QFocusFrame(window) {
    setObjectName("orvalisFocusRing");
    setStyle(style);
  }

  // Round `control` while it is on the screen. Qt's frame shows itself
  // whenever it is given a control, even one whose page is hidden (where
  // the keyboard may be left for a moment): it would stand round nothing,
  // over the page shown. It comes when the control is shown.
  void follow(QWidget* control) {
    setWidget(control);
    if (control && !control->isVisible()) hide();
  }

 protected:
  // Qt's frame goes when its control's style changes, for a style that
  // draws no frame; the ring's own style always draws it. A window that
  // colours its controls anew as it shows its record (a curve box's
  // caption) would otherwise take the ring off the control that keeps the
  // keyboard.
  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool taken = QFocusFrame::eventFilter(watched, event);
    if (watched == widget() && event->type() == QEvent::StyleChange && widget()->isVisible()) {
      raise();
      show();
    }
    return taken;
  }

  void paintEvent(QPaintEvent*) override {
    if (!widget()) return;
    QPainter painter(this);
    const QColor colour = focusRingColour(palette());
    const QRect outer = rect();
    const QRect inner = outer.adjusted(kRingWidth, kRingWidth, -kRingWidth, -kRingWidth);
    painter.setClipRegion(QRegion(outer) - QRegion(inner));
    painter.fillRect(outer, colour);
  }
};

// The control the ring goes round: the focused widget, or the control
// whose inner part it is (a spin box's line, a scroll area's page).
QWidget* ringedControl(QWidget* focus) {
  QWidget* w = focus;
  while (w && w->objectName().startsWith("qt_") && w->parentWidget() && !w->parentWidget()->isWindow())
    w = w->parentWidget();
  if (!w || w->isWindow()) return nullptr;
  return w;
}

}  // namespace

QColor focusRingColour(const QPalette& palette) {
  // A mark stands out from 3; a little more, so that it is seen at a glance.
  constexpr double kClear = 4.5;
  const QColor background = palette.color(QPalette::Active, QPalette::Window);
  QColor ring = palette.color(QPalette::Active, QPalette::Highlight);
  const bool darkWindow = contrastRatio(background, Qt::black) < contrastRatio(background, Qt::white);
  for (int step = 0; step < 12 && contrastRatio(ring, background) < kClear; ++step)
    ring = darkWindow ? ring.lighter(120) : ring.darker(120);
  return ring;
}

void showFocusRing() {
  static bool installed = false;
  if (installed || !qApp) return;
  installed = true;
  // The ring is a child of the window it shows in and goes with it; the
  // next control to take the focus gets a new one.
  static QPointer<FocusRing> ring;
  static auto* style = new RingStyle;
  style->setParent(qApp);
  QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
    QWidget* control = ringedControl(now);
    if (!ring) {
      if (!control) return;
      ring = new FocusRing(control->window(), style);
    }
    ring->follow(control);
  });
}

}  // namespace orvalis::ui
