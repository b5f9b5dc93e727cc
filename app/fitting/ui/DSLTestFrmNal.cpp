// The fitting window's NAL controls: the NAL tab's view frames, curve boxes,
// lists and graph title, the outputs panel of the parameter page and the 2cc
// spin buttons of the derivation page. Each hands the operator's action to the
// NAL handlers and shows the model again.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include <tuple>

#include "DSLTestFrm.h"
#include "fitting/DslSpinners.h"
#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/NalTabControls.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/TypedNumberBox.h"

namespace orvalis::ui {

namespace {

// Model texts are std::string and are read here as UTF-8, which is how QString::fromStdString
// takes them.
QString q(const std::string& text) { return QString::fromStdString(text); }

// A text colour of the program's form (red + 256 green + 65536 blue).
QString colourStyle(std::int32_t value) {
  // The cast to unsigned keeps the shifts below on plain bits. Red sits in the lowest byte: 33023
  // is 0x0080FF and gives rgb(255, 128, 0). Bits above the lowest 24 are dropped.
  const auto colour = static_cast<std::uint32_t>(value);
  return QString("color: rgb(%1, %2, %3);").arg(colour & 0xFF).arg((colour >> 8) & 0xFF).arg((colour >> 16) & 0xFF);
}

// The label belongs to `parent`, which deletes it. Its height is fixed at one line of 18 pixels,
// so a caption that wraps needs a new geometry from the caller.
QLabel* label(QWidget* parent, const QString& text, int x, int y, int w = 200) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(x, y, w, 18);
  return l;
}

}  // namespace

// The callers put their writes to the model inside `action`, not before the call. While the
// handlers are off, the click therefore changes nothing in the model and the window is not shown
// again. An action that throws also skips showModel().
void DSLTestFrm::nalAction(const std::function<void()>& action) {
  if (handlersOff()) return;
  action();
  showModel();
}

// The page must already hold the boxes tTxtInput_HA and tTxtReserveGain: they are looked up by
// name at the end and used at once.
void DSLTestFrm::buildSpinners(QWidget* page) {
  FittingWindowModel& w = fittingWindowModel();
  struct Spin {
    const char* name;
    const char* caption;
    int y;
    void (*down)();
    void (*up)();
  } spins[] = {{"SpinButton5", "Input (dB)", 20, &SpinButton5_SpinDown, &SpinButton5_SpinUp},
               {"SpinButton6", "Reserve Gain (dB)", 50, &SpinButton6_SpinDown, &SpinButton6_SpinUp}};
  for (const Spin& spin : spins) {
    // Both holders contain buttons named SpinUp and SpinDown, so the holder's own name is what
    // tells the two pairs apart. Two arrows of 11 pixels fill its height of 22.
    auto* holder = nameControl(new QWidget(page), spin.name);
    holder->setGeometry(872, spin.y, 18, 22);
    auto* up = nameControl(new QToolButton(holder), "SpinUp");
    up->setArrowType(Qt::UpArrow);
    up->setGeometry(0, 0, 18, 11);
    auto* down = nameControl(new QToolButton(holder), "SpinDown");
    down->setArrowType(Qt::DownArrow);
    down->setGeometry(0, 11, 18, 11);
    // The arrows say which value they move, to a screen reader too.
    up->setToolTip(QString(spin.caption) + " up");
    down->setToolTip(QString(spin.caption) + " down");
    // The handler is copied into the lambda because `spins` is a local table that is gone when the
    // button is clicked.
    connect(up, &QToolButton::clicked, this, [this, handler = spin.up] { nalAction(handler); });
    connect(down, &QToolButton::clicked, this, [this, handler = spin.down] { nalAction(handler); });
  }
  // The boxes take typed numbers; what is typed is read as the box is left
  // (eventFilter), or by the refresh, save or print that comes first.
  inputBox_ = findControl<QLineEdit>(page, "tTxtInput_HA");
  reserveBox_ = findControl<QLineEdit>(page, "tTxtReserveGain");
  for (auto [box, model, field] : {std::tuple{inputBox_, &w.tTxtInput_HA, &inputLevelField},
                                   std::tuple{reserveBox_, &w.tTxtReserveGain, &reserveGainField}}) {
    takeTypedNumbers(box, field);
    box->installEventFilter(this);
    // textEdited comes from the operator's typing and not from setText, so text written by the
    // program does not set Typed. This goes straight to the model without nalAction: showing the
    // whole window again at each key would disturb the box being typed in.
    connect(box, &QLineEdit::textEdited, this, [model](const QString& text) {
      model->Text = text.toStdString();
      model->Typed = true;
    });
  }
}

// The widgets are built once. What can change later is put into closures in nalRefreshers_, which
// read the model afresh when they run. They hold references into the fitting window model, so the
// model's controls must stay at their addresses as long as this window lives.
void DSLTestFrm::buildNalPage(QWidget* p) {
  FittingWindowModel& w = fittingWindowModel();
  auto* axis = nameControl(new QLabel(p), "NALGraphLabel");
  axis->setGeometry(4, 2, 90, 16);
  nalRefreshers_.push_back([axis] { axis->setText(q(fittingWindowModel().NALGraphLabel.Caption)); });

  // One frame per view, all in one place; the model says which shows.
  struct FrameOfView {
    int frame;
    NalFamily family;
  };
  // `index` serves twice: it is part of the control's name and it is the argument the handler
  // gets. `box` is the model's own control, so the reference captured below stays good after this
  // function returns.
  auto addCheck = [&](QWidget* parent, const char* name, int index, CheckControl& box, int x, int y,
                      std::function<void(int)> handler) {
    auto* check = nameControl(new QCheckBox(q(box.Caption), parent), name, index);
    check->setGeometry(x, y, 70, 20);
    // clicked is not emitted by setChecked, so the refresher below can set the tick without
    // running the handler again.
    connect(check, &QCheckBox::clicked, this, [this, &box, handler, index](bool on) {
      nalAction([&] {
        // The new state goes into the model first, since the handler is given the index and not
        // the state.
        box.Value = on;
        handler(index);
      });
    });
    nalRefreshers_.push_back([check, &box] {
      check->setChecked(box.Value);
      check->setVisible(box.Visible);
      check->setStyleSheet(colourStyle(box.ForeColor));
    });
  };
  auto addList = [&](QWidget* parent, const char* name, int index, ListControl& list, int x, int y, int width,
                     std::function<void(int)> handler) {
    auto* combo = nameControl(new QComboBox(parent), name, index);
    combo->setGeometry(x, y, width, 22);
    // activated reports the operator's choice, also when the same entry is chosen again. Filling
    // the box or setting its row from the program does not emit it, so showList cannot start the
    // handler.
    connect(combo, qOverload<int>(&QComboBox::activated), this, [this, &list, handler, index](int item) {
      nalAction([&] {
        list.ListIndex = item;
        // ListIndex and Text are kept in step. A row outside the list, such as -1, leaves the text
        // empty instead of reading past the items.
        list.Text = item >= 0 && item < list.ListCount() ? list.items[static_cast<std::size_t>(item)] : "";
        handler(index);
      });
    });
    nalRefreshers_.push_back([this, combo, &list] {
      showList(combo, list);
      combo->setEnabled(list.Enabled);
    });
  };
  // A mark has no handler. It is a fixed triangle whose visibility follows the model.
  auto addMark = [&](QWidget* parent, const char* name, int index, MarkerControl& mark, int y) {
    auto* l = nameControl(new QLabel(QStringLiteral("\u25B6"), parent), name, index);
    l->setGeometry(2, y, 14, 20);
    nalRefreshers_.push_back([l, &mark] { l->setVisible(mark.Visible); });
  };
  for (int i = 0; i < 5; ++i) {
    auto* frame = nameControl(new QGroupBox(q(w.NALTargetFrame[static_cast<std::size_t>(i)].Caption), p),
                              "NALTargetFrame", i);
    frame->setGeometry(600, 4, 330, 200);
    nalFrames_.push_back(frame);
    label(frame, "Targets", 16, 18, 60);
    label(frame, "Meas.", 86, 18, 60);
    label(frame, "Type", 160, 18, 60);
    label(frame, "Amplitude", 260, 18, 60);
    // Frames 0 to 2 share one layout and differ in their names, model arrays and handlers. Each
    // choice below must pick the same view for the same `i`, or a box would show one view's
    // control and run another's handler.
    if (i <= 2) {
      const char* box = i == 0 ? "NALCrv2cc" : i == 1 ? "NALCrvRA" : "NALCrvRI";
      const char* mark = i == 0 ? "NALCrvMark2cc" : i == 1 ? "NALCrvMarkRA" : "NALCrvMarkRI";
      const char* type = i == 0 ? "NALTargetTyp2cc" : i == 1 ? "NALTargetTypRA" : "NALTargetTypRI";
      const char* source = i == 0 ? "NALTargetSrc2cc" : i == 1 ? "NALTargetSrcRA" : "NALTargetSrcRI";
      // These point to the first element of the model's arrays, and nothing checks the index
      // afterwards. The rows below reach boxes 0 to 5, and 0 to 7 for frame 1, so the arrays must
      // be at least that long.
      CheckControl* boxes = i == 0 ? w.NALCrv2cc.data() : i == 1 ? w.NALCrvRA.data() : w.NALCrvRI.data();
      MarkerControl* marks = i == 0 ? w.NALCrvMark2cc.data() : i == 1 ? w.NALCrvMarkRA.data() : w.NALCrvMarkRI.data();
      ListControl* types = i == 0 ? w.NALTargetTyp2cc.data() : i == 1 ? w.NALTargetTypRA.data() : w.NALTargetTypRI.data();
      ListControl* sources = i == 0 ? w.NALTargetSrc2cc.data() : i == 1 ? w.NALTargetSrcRA.data() : w.NALTargetSrcRI.data();
      void (*checkHandler)(int) = i == 0 ? &NALCrv2cc_Click : i == 1 ? &NALCrvRA_Click : &NALCrvRI_Click;
      void (*typeHandler)(int) = i == 0 ? &NALTargetTyp2cc_Click : i == 1 ? &NALTargetTypRA_Click : &NALTargetTypRI_Click;
      void (*sourceHandler)(int) = i == 0 ? &NALTargetSrc2cc_Click : i == 1 ? &NALTargetSrcRA_Click : &NALTargetSrcRI_Click;
      const int rows = i == 1 ? 4 : 3;
      for (int n = 0; n < rows; ++n) {
        // Rows stand 34 pixels apart, at 40, 74, 108 and, for frame 1, 142.
        const int y = 40 + 34 * n;
        if (n < 3) {
          // The left column takes box n and the right column box n + 3, so row 1 holds boxes 1 and
          // 4.
          addCheck(frame, box, n, boxes[n], 16, y, checkHandler);
          addCheck(frame, box, n + 3, boxes[n + 3], 86, y, checkHandler);
        } else {
          // The fourth row breaks the pattern on its left side: box 3 is already the right box of
          // row 0, so box 7 stands there, while 3 + 3 = 6 still stands on the right.
          addCheck(frame, box, 6, boxes[6], 86, y, checkHandler);
          // "REUG": built for the colour windows, which colour it; it draws nothing.
          addCheck(frame, box, 7, boxes[7], 16, y, [](int) {});
        }
        addMark(frame, mark, n, marks[n], y);
        addList(frame, type, n, types[n], 156, y, 96, typeHandler);
        addList(frame, source, n, sources[n], 258, y, 60, sourceHandler);
      }
    } else {
      const bool coupler = i == 3;
      const char* box = coupler ? "NALCrvSPLc" : "NALCrvSPLre";
      CheckControl* boxes = coupler ? w.NALCrvSPLc.data() : w.NALCrvSPLre.data();
      void (*checkHandler)(int) = coupler ? &NALCrvSPLc_Click : &NALCrvSPLre_Click;
      // Here the boxes run down the columns: 0 and 1 stand on the left at 40 and 74, 2 and 3 on
      // the right at the same heights.
      for (int n = 0; n < 4; ++n) addCheck(frame, box, n, boxes[n], n < 2 ? 16 : 86, 40 + (n % 2) * 34, checkHandler);
      addMark(frame, coupler ? "NALCrvMarkSSPL" : "NALCrvMarkRESR", 0,
              coupler ? w.NALCrvMarkSSPL[0] : w.NALCrvMarkRESR[0], 40);
      // The two handlers take no index, so small lambdas drop it. Two lambdas have different
      // types, and wrapping one in std::function gives the conditional a common type.
      addList(frame, coupler ? "NALTargetTypSPLc" : "NALTargetTypSPLre", 0,
              coupler ? w.NALTargetTypSPLc[0] : w.NALTargetTypSPLre[0], 156, 40, 96,
              coupler ? [](int) { NALTargetTypSPLc_Click(); } : std::function<void(int)>([](int) { NALTargetTypSPLre_Click(); }));
    }
  }
  // The view: quantity and place, two groups of options.
  auto* quantity = nameControl(new QGroupBox(p), "NALQuantityFrame");
  quantity->setGeometry(600, 208, 330, 34);
  auto* place = nameControl(new QGroupBox(p), "NALPlaceFrame");
  place->setGeometry(600, 244, 330, 34);
  for (int i = 0; i < 5; ++i) {
    QGroupBox* group = i < 3 ? quantity : place;
    auto* option = nameControl(new QRadioButton(q(w.NALTargetOpt[static_cast<std::size_t>(i)].Caption), group),
                               "NALTargetOpt", i);
    option->setGeometry(8 + 106 * (i < 3 ? i : i - 3), 8, 104, 20);
    connect(option, &QRadioButton::clicked, this, [this, i](bool on) {
      nalAction([&] {
        auto& opt = fittingWindowModel().NALTargetOpt;
        // The click rewrites its own group and leaves the other alone. For i = 4 the range is 3 to
        // 4: option 3 becomes false, option 4 takes `on`, and options 0 to 2 keep their values.
        const int from = i < 3 ? 0 : 3, to = i < 3 ? 2 : 4;
        for (int k = from; k <= to; ++k) opt[static_cast<std::size_t>(k)].Value = k == i && on;
        NALTargetOpt_Click(i, on);
      });
    });
    nalRefreshers_.push_back([option, i] {
      const OptionControl& model = fittingWindowModel().NALTargetOpt[static_cast<std::size_t>(i)];
      // Qt does not let the checked button of an exclusive group be unchecked by itself. Exclusion
      // is lifted while the model's value is set, so that the order of the refreshers does not
      // matter and a group with no option chosen can be shown too.
      option->setAutoExclusive(false);
      option->setChecked(model.Value);
      option->setAutoExclusive(true);
      option->setEnabled(model.Enabled);
    });
  }
}

void DSLTestFrm::buildNalPanel(QWidget* p) {
  FittingWindowModel& w = fittingWindowModel();
  auto* outputs = nameControl(new QGroupBox("NAL/NL1 Outputs", p), "NALOutputsFrame");
  outputs->setGeometry(4, 4, 500, 250);
  for (auto [text, x] : {std::pair{"Test Frequency", 10}, {"Comp. Threshold", 100}, {"Comp. Ratio", 190}}) {
    auto* heading = label(outputs, text, x, 16, 80);
    heading->setWordWrap(true);
    // label() gave a height of one line. The wrapped heading needs 30 pixels.
    heading->setGeometry(x, 16, 80, 30);
  }
  label(outputs, "Gain At (dB)", 330, 2, 90);
  for (int k = 0; k < 3; ++k) {
    auto* level = nameControl(new QComboBox(outputs), "NALTstdBList", k);
    // The lists stand at 270, 346 and 422, which is where the gain boxes stand below them: 266,
    // 342 and 418 inside a channel frame that itself begins at 4.
    level->setGeometry(270 + 76 * k, 22, 70, 22);
    // The three levels head the gain columns under "Gain At (dB)".
    level->setAccessibleName("Gain At (dB) " + QString::number(k + 1));
    ListControl& list = w.NALTstdBList[static_cast<std::size_t>(k)];
    connect(level, qOverload<int>(&QComboBox::activated), this, [this, &list, k](int item) {
      nalAction([&] {
        list.ListIndex = item;
        list.Text = list.items[static_cast<std::size_t>(item)];
        NALTstdBList_Click(k);
      });
    });
    nalRefreshers_.push_back([this, level, &list] { showList(level, list); });
  }
  // These boxes show results and take no input, so they have a refresher but no connection. Text
  // and visibility both come from the model.
  auto readOnly = [&](QWidget* parent, const char* name, int index, TextControl& box, int x, int y, int width) {
    auto* edit = nameControl(new QLineEdit(parent), name, index);
    edit->setReadOnly(true);
    edit->setGeometry(x, y, width, 22);
    nalRefreshers_.push_back([edit, &box] {
      edit->setText(q(box.Text));
      edit->setVisible(box.Visible);
    });
  };
  for (int k = 0; k < 4; ++k) {
    const auto i = static_cast<std::size_t>(k);
    auto* channel = nameControl(new QGroupBox(q(w.NALChannels[i].Caption), outputs), "NALChannels", k);
    // The four frames begin at 48, 88, 128 and 168. The last ends at 206, just above the cross
    // over frame at 210.
    channel->setGeometry(4, 48 + 40 * k, 490, 38);
    auto* frequency = nameControl(new QComboBox(channel), "NALtstFreq", k);
    frequency->setGeometry(6, 12, 80, 22);
    ListControl& list = w.NALtstFreq[i];
    connect(frequency, qOverload<int>(&QComboBox::activated), this, [this, &list, k](int item) {
      nalAction([&] {
        list.ListIndex = item;
        list.Text = list.items[static_cast<std::size_t>(item)];
        NALtstFreq_Click(k);
      });
    });
    readOnly(channel, "NALtstCompTh", k, w.NALtstCompTh[i], 96, 12, 80);
    readOnly(channel, "NALTstCompRt", k, w.NALTstCompRt[i], 186, 12, 70);
    readOnly(channel, "NALtstGainAt1", k, w.NALtstGainAt1[i], 266, 12, 70);
    readOnly(channel, "NALtstGainAt2", k, w.NALtstGainAt2[i], 342, 12, 70);
    readOnly(channel, "NALtstGainAt3", k, w.NALtstGainAt3[i], 418, 12, 66);
    // A gain is read with the level its column shows and its channel ("Gain
    // At 65 dB (Channel 2)"), as the eye reads it off the headings.
    nalRefreshers_.push_back([outputs, channel, i] {
      const char* gains[] = {"NALtstGainAt1", "NALtstGainAt2", "NALtstGainAt3"};
      for (int g = 0; g < 3; ++g) {
        // The level is read from the list widget, not from the model. The refreshers that fill the
        // three lists were added before this one, so running them in that order gives the new
        // level. With no level shown, the second column is called "Gain At (dB) 2", the same name
        // its list has.
        auto* levels = findControl<QComboBox>(outputs, "NALTstdBList", g);
        const QString level = levels ? levels->currentText().trimmed() : QString();
        const QString at = level.isEmpty() ? "Gain At (dB) " + QString::number(g + 1) : "Gain At " + level + " dB";
        if (auto* gain = findControl<QLineEdit>(channel, gains[g], static_cast<int>(i)))
          gain->setAccessibleName(at + " (" + channel->title().trimmed() + ")");
      }
    });
    // Hiding the channel's frame hides the boxes in it as well, whatever their own visibility is.
    nalRefreshers_.push_back([this, channel, frequency, &list, i] {
      showList(frequency, list);
      channel->setVisible(fittingWindowModel().NALChannels[i].Visible);
    });
  }
  auto* crossOver = nameControl(new QGroupBox(outputs), "NALCFFrame");
  crossOver->setGeometry(4, 210, 490, 36);
  auto* crossLabel = nameControl(new QLabel(q(w.NALCFLabel.Caption), crossOver), "NALCFLabel");
  crossLabel->setGeometry(6, 10, 110, 20);
  for (int k = 0; k < 3; ++k) {
    readOnly(crossOver, "NALtstCrossOver", k, w.NALtstCrossOver[static_cast<std::size_t>(k)], 120 + 90 * k, 8, 80);
    // The one caption heads the row of three frequencies: each is read by
    // it and its place ("Cross Over Freq. 2").
    QString caption = q(w.NALCFLabel.Caption).trimmed();
    while (caption.endsWith(':')) caption.chop(1);
    // readOnly returns nothing, so the box it has just made is found again by its name and index.
    findControl<QLineEdit>(crossOver, "NALtstCrossOver", k)->setAccessibleName(caption + ' ' + QString::number(k + 1));
  }
  // The frame and its caption have separate flags in the model: the caption can be hidden while
  // the frame shows, but not the other way round.
  nalRefreshers_.push_back([crossOver, crossLabel] {
    crossOver->setVisible(fittingWindowModel().NALCFFrame.Visible);
    crossLabel->setVisible(fittingWindowModel().NALCFLabel.Visible);
  });

  auto* conditions = nameControl(new QGroupBox(p), "NALConditionsFrame");
  conditions->setGeometry(510, 4, 270, 250);
  // Options 0 and 1 form one choice and options 2 to 5 another. The second frame begins at 54,
  // below the first, which ends at 50.
  buildNalOptionFrame(conditions, "Output Conditions", 0, 2, 4, 4);
  buildNalOptionFrame(conditions, "", 2, 4, 4, 54);
}

void DSLTestFrm::buildNalOptionFrame(QWidget* parent, const char* caption, int first, int count, int x, int y) {
  FittingWindowModel& w = fittingWindowModel();
  auto* box = new QGroupBox(caption, parent);
  box->setGeometry(x, y, 262, 46);
  for (int n = 0; n < count; ++n) {
    const int index = first + n;
    auto* option = nameControl(new QRadioButton(q(w.NALOption[static_cast<std::size_t>(index)].Caption), box),
                               "NALOption", index);
    // Four options get 64 pixels each and end at 260, within the frame's 262. Two options stand
    // 120 apart.
    option->setGeometry(4 + (count == 4 ? 64 : 120) * n, 20, count == 4 ? 64 : 118, 20);
    connect(option, &QRadioButton::clicked, this, [this, first, count, index](bool on) {
      // A click that does not turn the option on is dropped, so the loop below can set the clicked
      // option to true without looking at `on`.
      if (!on) return;
      nalAction([&] {
        auto& opt = fittingWindowModel().NALOption;
        // Only this frame's share of NALOption is rewritten. With first = 2 and count = 4, a click
        // on option 3 sets it true and 2, 4 and 5 false, while 0 and 1 stay as they are.
        for (int k = first; k < first + count; ++k) opt[static_cast<std::size_t>(k)].Value = k == index;
        NALOption_Click(index);
      });
    });
    nalRefreshers_.push_back([option, index] {
      // Exclusion is off while the value is set, as for NALTargetOpt, so that a checked option can
      // be cleared from the model.
      option->setAutoExclusive(false);
      option->setChecked(fittingWindowModel().NALOption[static_cast<std::size_t>(index)].Value);
      option->setAutoExclusive(true);
    });
  }
}

}  // namespace orvalis::ui
