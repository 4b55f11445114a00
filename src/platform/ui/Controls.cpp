// Buttons, toggles, pickers, menus, progress views and the hosted native
// controls (text fields, text editor, date picker, slider).
#include "Primitives.h"

#include "foundation/Calendar.h"
#include "foundation/MainQueue.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSlider>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

using namespace detail;

struct Pressed : NodeLocal {
  bool pressed = false;
};

const ButtonStyle& automaticStyle() {
  static const ButtonStyle style = ButtonStyle::automatic();
  return style;
}

class ButtonPrimitive final : public Primitive {
public:
  ButtonPrimitive(std::function<void()> action, Element label, ButtonRole role)
      : action_(std::move(action)), label_(std::move(label)), role_(role) {}
  QString role() const override { return QStringLiteral("button"); }
  // A click anywhere in the button presses it, also between the parts of its
  // label (an icon over a caption) where nothing is drawn.
  bool paintsContent() const override { return true; }
  std::vector<Element> evaluate(Node& node, const std::vector<Element>&) const override {
    const ButtonStyle& style =
        node.environment().buttonStyle ? *node.environment().buttonStyle : automaticStyle();
    bool pressed = node.hasLocal() && node.local<Pressed>().pressed;
    return {style.makeBody({label_, pressed, role_})};
  }
  bool tap(Node& node, int count) const override {
    if (!node.environment().isEnabled) return true;
    if (count != 1) return true;
    auto keep = node.element().primitivePointer(); // closing a menu ends the node
    activate(node);
    return true;
  }
  void activate(Node& node) const {
    auto action = action_;
    if (node.surface().kind() == Surface::Kind::menu) node.surface().dismiss(); // may end `node`
    if (action) action();
  }

private:
  std::function<void()> action_;
  Element label_;
  ButtonRole role_;
};

Element pressedLook(Element body, bool pressed, double dimmed) { return body.opacity(pressed ? dimmed : 1); }

class TogglePrimitive final : public Primitive {
public:
  TogglePrimitive(QString title, Binding<bool> isOn) : title_(std::move(title)), isOn_(std::move(isOn)) {}
  QString role() const override { return QStringLiteral("toggle"); }
  QString label() const override { return title_; }
  QString value() const override { return isOn_.get() ? QStringLiteral("1") : QStringLiteral("0"); }
  bool paintsContent() const override { return true; }
  std::vector<Element> evaluate(Node&, const std::vector<Element>&) const override {
    bool on = isOn_.get();
    Element knob = Circle().fill(Color::white).frame(FixedFrame{27, 27}).shadow(Color::black.opacity(0.2), 2);
    Element track = Capsule().fill(on ? Color::green : Color::rgb(233, 233, 234)).frame(FixedFrame{51, 31});
    Element control = ZStack(on ? Alignment::trailing : Alignment::leading, {track, knob.padding(2)});
    if (title_.isEmpty()) return {control};
    return {HStack({Text(title_), Spacer(), control})};
  }
  bool tap(Node& node, int count) const override {
    if (node.environment().isEnabled && count == 1) isOn_.set(!isOn_.get());
    return true;
  }

private:
  QString title_;
  Binding<bool> isOn_;
};

class MenuPrimitive final : public Primitive {
public:
  MenuPrimitive(Element label, std::vector<Element> items)
      : label_(std::move(label)), items_(std::move(items)) {}
  QString role() const override { return QStringLiteral("menu"); }
  bool paintsContent() const override { return true; }
  std::vector<Element> evaluate(Node&, const std::vector<Element>&) const override { return {label_}; }
  bool tap(Node& node, int count) const override {
    if (!node.environment().isEnabled || count != 1) return true;
    Runtime& runtime = node.runtime();
    if (runtime.surfacePresentedBy(node, Surface::Kind::menu)) return true;
    auto weak = node.weak();
    auto close = [weak] {
      if (auto token = weak.lock(); token && token->node)
        if (Surface* open = token->node->runtime().surfacePresentedBy(*token->node, Surface::Kind::menu))
          token->node->runtime().closeSurface(*open);
    };
    Element content =
        VStack(HorizontalAlignment::leading, 4, items_).padding(8).buttonStyle(ButtonStyle::plain());
    Surface& surface = runtime.openSurface(node, Surface::Kind::menu,
                                           content.background(Color::white).cornerRadius(8), close);
    runtime.configureSurface(surface, {}, {}, node.frame().bottomLeft(), nullptr);
    runtime.setNeedsLayout();
    return true;
  }

private:
  Element label_;
  std::vector<Element> items_;
};

class PickerPrimitive final : public Primitive {
public:
  PickerPrimitive(QString title, Binding<int> selection, std::vector<QString> titles, PickerStyle style)
      : title_(std::move(title)), selection_(std::move(selection)), titles_(std::move(titles)),
        style_(style) {}
  QString role() const override { return QStringLiteral("picker"); }
  QString label() const override { return title_; }
  QString value() const override {
    const int selected = selection_.get();
    return selected >= 0 && selected < int(titles_.size()) ? titles_[size_t(selected)] : QString();
  }
  std::vector<Element> evaluate(Node&, const std::vector<Element>&) const override {
    int selected = selection_.get();
    auto selection = selection_;
    if (style_ == PickerStyle::segmented) {
      std::vector<Element> segments;
      for (size_t i = 0; i < titles_.size(); ++i) {
        bool isSelected = int(i) == selected;
        Element segment = Text(titles_[i])
                              .font(Font::footnote)
                              .padding(horizontalEdges, 10)
                              .padding(verticalEdges, 4)
                              .frame(FlexibleFrame{.maxWidth = infinity})
                              .background(isSelected ? Element(RoundedRectangle(6).fill(Color::white))
                                                     : Element(Color::clear))
                              .contentShape();
        segments.push_back(
            Button([selection, i] { selection.set(int(i)); }, segment).buttonStyle(ButtonStyle::plain()));
      }
      return {HStack(VerticalAlignment::center, 0, segments)
                  .padding(2)
                  .background(RoundedRectangle(8).fill(Color::gray.opacity(0.2)))};
    }
    std::vector<Element> options;
    for (size_t i = 0; i < titles_.size(); ++i)
      options.push_back(
          Button([selection, i] { selection.set(int(i)); },
                 HStack({SymbolImage("checkmark").opacity(int(i) == selected ? 1 : 0), Text(titles_[i])})));
    QString current =
        selected >= 0 && size_t(selected) < titles_.size() ? titles_[size_t(selected)] : QString();
    Element label =
        HStack(VerticalAlignment::center, 4, {Text(current), SymbolImage("chevron.down").font(Font::caption)})
            .padding(horizontalEdges, 8)
            .padding(verticalEdges, 3)
            .background(RoundedRectangle(6).fill(Color::white))
            .overlay(RoundedRectangle(6).stroke(Color::separator));
    return {Menu(label, options)};
  }

private:
  QString title_;
  Binding<int> selection_;
  std::vector<QString> titles_;
  PickerStyle style_;
};

class ProgressPrimitive final : public Primitive {
public:
  ProgressPrimitive(std::optional<double> fraction, QString title)
      : fraction_(fraction), title_(std::move(title)) {}
  QString role() const override { return QStringLiteral("progress"); }
  QString label() const override { return title_; }
  bool paintsContent() const override { return true; }
  QSizeF sizeThatFits(Node&, Proposal p) const override {
    if (!fraction_) return {20, 20};
    return {p.width && !std::isinf(*p.width) ? *p.width : 100, 4};
  }
  void paint(Node& node, QPainter& painter) const override {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF& frame = node.frame();
    if (fraction_) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(Color::gray.opacity(0.25).value);
      painter.drawRoundedRect(frame, 2, 2);
      painter.setBrush(Color::blue.value);
      painter.drawRoundedRect(
          QRectF(frame.topLeft(), QSizeF(frame.width() * std::clamp(*fraction_, 0.0, 1.0), frame.height())),
          2, 2);
    } else {
      painter.setPen(QPen(Color::gray.value, 2.5, Qt::SolidLine, Qt::RoundCap));
      painter.drawArc(frame.adjusted(2, 2, -2, -2), 90 * 16, -270 * 16);
    }
    painter.restore();
  }

private:
  std::optional<double> fraction_;
  QString title_;
};

// --- hosted native widgets ------------------------------------------------

// The node a borrowed widget was last handed to: only that node lets it go.
const char* const borrowingNode = "orvelBorrowingNode";
// The node that placed a widget last, for the renderer to find its view.
const char* const placingNode = "orvelPlacingNode";

struct HostedLocal : NodeLocal {
  QPointer<QWidget> widget;
  std::shared_ptr<void> binding; // the latest binding, for the widget's signals
  bool applying = false;         // set while the binding's value is copied in
  bool borrowed = false;         // someone else owns the widget
  quintptr node = 0;
  // Text inputs: the text the widget holds, and the kind and font its size
  // was last measured for (whether the last evaluation kept that size).
  QString shownText;
  std::optional<std::pair<int, QFont>> sizedFor;
  bool keptSize = false;
  ~HostedLocal() override { release(); }
  // Deletes an owned widget; hides and unparents a borrowed one, unless a
  // newer node has taken it over.
  void release() {
    if (!widget) return;
    if (!borrowed) {
      delete widget.data();
      return;
    }
    if (widget->property(borrowingNode).value<quintptr>() != node) return;
    widget->hide();
    widget->setParent(nullptr);
    widget->setProperty(borrowingNode, QVariant());
    widget = nullptr;
  }
};

// Positions the widget at the node's frame on its surface's widget, masked
// by the enclosing scroll views and clip shapes.
void placeWidget(Node& node, QWidget* widget) {
  Runtime& runtime = node.runtime();
  QWidget* parent = runtime.hostWidgetFor ? runtime.hostWidgetFor(node.surface()) : nullptr;
  const bool arriving = widget->parentWidget() != parent || widget->isHidden();
  if (widget->parentWidget() != parent) widget->setParent(parent);
  widget->setProperty(placingNode, QVariant::fromValue(node.weak()));
  QRectF visible = node.frame();
  for (Node* n = node.parent(); n; n = n->parent())
    if (dynamic_cast<const ClippingPrimitive*>(&n->primitive())) visible = visible.intersected(n->frame());
  QPointF origin = node.surface().frame().topLeft();
  widget->setGeometry(node.frame().translated(-origin).toAlignedRect());
  if (visible.isEmpty()) {
    widget->hide();
    return;
  }
  if (visible == node.frame())
    widget->clearMask();
  else
    widget->setMask(QRegion(visible.translated(-node.frame().topLeft()).toAlignedRect()));
  if (!parent) return;
  widget->show();
  // A view focused before its widget was on show takes the keyboard focus now.
  if (arriving && runtime.focusedNode() == &node) widget->setFocus(Qt::OtherFocusReason);
}

// A hosted control whose value the wheel would step (a slider, a date or
// time field) leaves the wheel to the page around it: turning the wheel to
// scroll past it changes nothing it holds.
template <class Control> class WheelPassingControl final : public Control {
public:
  using Control::Control;

protected:
  void wheelEvent(QWheelEvent* event) override { event->ignore(); }
};

class HostedPrimitiveBase : public Primitive {
public:
  bool paintsContent() const override { return true; }
  void place(Node& node, const QRectF& frame) const override {
    Primitive::place(node, frame);
    if (QWidget* widget = node.local<HostedLocal>().widget) placeWidget(node, widget);
  }
  // A lazy row that leaves sight lets its widgets go; when it comes back, the
  // view evaluates afresh, which makes the widget again with its binding's
  // value, and is placed, which shows it.
  bool hasAppearAction() const override { return true; }
  void appear(Node& node) const override {
    if (node.local<HostedLocal>().widget) return;
    node.invalidate();
    node.invalidateLayout();
  }
  void disappear(Node& node) const override { node.local<HostedLocal>().release(); }
  bool tap(Node& node, int) const override {
    node.runtime().setFocus(&node);
    return true;
  }
};

class HostedPrimitive final : public HostedPrimitiveBase {
public:
  explicit HostedPrimitive(HostedWidget spec) : spec_(std::move(spec)) {}
  QString role() const override { return spec_.role; }
  std::vector<Element> evaluate(Node& node, const std::vector<Element>&) const override {
    auto& local = node.local<HostedLocal>();
    if (!local.widget) {
      local.widget = spec_.make();
      local.borrowed = spec_.borrowed;
      local.node = quintptr(&node);
      if (local.borrowed && local.widget) local.widget->setProperty(borrowingNode, local.node);
    }
    if (spec_.update && local.widget) spec_.update(local.widget);
    return {};
  }
  QSizeF sizeThatFits(Node&, Proposal p) const override {
    if (!spec_.flexible) return spec_.idealSize;
    return offeredSize(p, spec_.idealSize);
  }

private:
  HostedWidget spec_;
};

enum class TextKind { field, secure, editor };

// A click that a hosted text input takes for itself (its cursor, its focus)
// also reaches the tap actions around the input, as a tap in the test host
// does: one main-queue turn later, since an action may remove the input.
class ClickForwarder final : public QObject {
public:
  ClickForwarder(QObject* watched, std::weak_ptr<NodeToken> node) : QObject(watched), node_(std::move(node)) {
    watched->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
      foundation::MainQueue::async([node = node_] {
        if (auto token = node.lock(); token && token->node) token->node->runtime().tapFrom(*token->node);
      });
    return false;
  }

private:
  std::weak_ptr<NodeToken> node_;
};

// Typed text takes the environment's foreground colour while the widget is
// active or inactive; without one, the widget keeps its own palette. The
// palette is set only when the colour changes, since a text input is
// re-evaluated at every keystroke.
void applyForegroundColor(QWidget* widget, const std::optional<Color>& color) {
  if (!color) return;
  const QPalette current = widget->palette();
  if (current.isBrushSet(QPalette::Active, QPalette::Text) &&
      current.color(QPalette::Active, QPalette::Text) == color->value)
    return;
  QPalette palette;
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
    palette.setColor(group, QPalette::Text, color->value);
  widget->setPalette(palette);
}

// Tab and Backtab in a hosted line edit move the focus in layout order, as
// they do between the views, rather than in the order the widgets were made.
class TabForwarder final : public QObject {
public:
  TabForwarder(QObject* watched, std::weak_ptr<NodeToken> node) : QObject(watched), node_(std::move(node)) {
    watched->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Tab && key != Qt::Key_Backtab) return false;
    auto token = node_.lock();
    return token && token->node && token->node->runtime().key(key);
  }

private:
  std::weak_ptr<NodeToken> node_;
};

// A field of the rounded-border style draws a white ground in a thin grey
// rounded border; the automatic style keeps the platform's frame. Set only
// when the style changes, as the field is re-evaluated at every keystroke.
void applyTextFieldStyle(QLineEdit* line, TextFieldStyle style) {
  static const QString roundedBorder =
      QStringLiteral("QLineEdit { background: white; border: 1px solid rgb(196, 196, 199); border-radius: 6px; "
                     "padding: 1px 4px; }");
  const QString sheet = style == TextFieldStyle::roundedBorder ? roundedBorder : QString();
  if (line->styleSheet() != sheet) line->setStyleSheet(sheet);
}

// The multi-line editor. Qt 6.4's paste reads the first format of the pasted
// data without looking whether there is one, so pasting an empty clipboard
// (nothing copied yet in this session, or its owner gone) crashed; data of
// no format holds nothing to insert.
class PlainTextEditor final : public QPlainTextEdit {
protected:
  bool canInsertFromMimeData(const QMimeData* source) const override {
    return holdsData(source) && QPlainTextEdit::canInsertFromMimeData(source);
  }
  void insertFromMimeData(const QMimeData* source) override {
    if (holdsData(source)) QPlainTextEdit::insertFromMimeData(source);
  }

private:
  static bool holdsData(const QMimeData* source) { return source && !source->formats().isEmpty(); }
};

class TextInputPrimitive final : public HostedPrimitiveBase {
public:
  TextInputPrimitive(TextKind kind, QString placeholder, Binding<QString> text, bool readOnly = false)
      : kind_(kind), placeholder_(std::move(placeholder)), text_(std::move(text)), readOnly_(readOnly) {}
  QString role() const override {
    return kind_ == TextKind::field    ? QStringLiteral("textField")
           : kind_ == TextKind::secure ? QStringLiteral("secureField")
                                       : QStringLiteral("textEditor");
  }
  QString label() const override { return placeholder_; }
  // A tap focuses the field and goes on to the tap actions around it.
  bool tap(Node& node, int) const override {
    node.runtime().setFocus(&node);
    return false;
  }

  // The widget keeps its own document: the binding's value is copied in only
  // when it differs from the text the widget holds, so a key typed into the
  // widget and carried back through the binding is not set again.
  std::vector<Element> evaluate(Node& node, const std::vector<Element>&) const override {
    auto& local = node.local<HostedLocal>();
    auto binding = std::make_shared<Binding<QString>>(text_);
    local.binding = binding;
    const bool made = !local.widget;
    if (made) local.widget = make(node);
    QString value = text_.get();
    if (made || value != local.shownText) {
      local.applying = true;
      if (auto* line = qobject_cast<QLineEdit*>(local.widget)) line->setText(value);
      else if (auto* editor = qobject_cast<QPlainTextEdit*>(local.widget)) editor->setPlainText(value);
      local.applying = false;
      local.shownText = std::move(value);
    }
    if (auto* line = qobject_cast<QLineEdit*>(local.widget)) applyTextFieldStyle(line, node.environment().textFieldStyle);
    if (auto* editor = qobject_cast<QPlainTextEdit*>(local.widget)) editor->setReadOnly(readOnly_);
    local.widget->setEnabled(node.environment().isEnabled);
    const QFont font = drawnFont(node);
    local.widget->setFont(font);
    applyForegroundColor(local.widget, node.environment().foregroundColor);
    local.keptSize = !made && local.sizedFor == std::pair(int(kind_), font);
    local.sizedFor = std::pair(int(kind_), font);
    return {};
  }
  // Its size depends on its kind and font alone, never on the text.
  bool keptLayout(Node& node) const override { return node.local<HostedLocal>().keptSize; }

  QSizeF sizeThatFits(Node& node, Proposal p) const override {
    if (kind_ == TextKind::editor) return offeredSize(p, {200, 100});
    QFontMetricsF metrics(drawnFont(node));
    return {p.width.value_or(200), std::ceil(metrics.height() + 10)};
  }

private:
  QWidget* make(Node& node) const {
    auto weak = node.weak();
    auto write = [weak](const QString& text) {
      auto token = weak.lock();
      if (!token || !token->node) return;
      auto& local = token->node->local<HostedLocal>();
      if (local.applying) return;
      token->node->local<HostedLocal>().shownText = text;
      std::static_pointer_cast<Binding<QString>>(local.binding)->set(text);
    };
    if (kind_ == TextKind::editor) {
      // Borderless, as the declarative toolkit's editor: screens draw its surround.
      auto* editor = new PlainTextEditor;
      editor->setFrameShape(QFrame::NoFrame);
      editor->setAccessibleName(placeholder_);
      QObject::connect(editor, &QPlainTextEdit::textChanged, editor,
                       [editor, write] { write(editor->toPlainText()); });
      new ClickForwarder(editor->viewport(), weak);
      return editor;
    }
    auto* line = new QLineEdit;
    new ClickForwarder(line, weak);
    new TabForwarder(line, weak);
    line->setPlaceholderText(placeholder_);
    line->setAccessibleName(placeholder_);
    if (kind_ == TextKind::secure) line->setEchoMode(QLineEdit::Password);
    QObject::connect(line, &QLineEdit::textChanged, line, write);
    QObject::connect(line, &QLineEdit::returnPressed, line, [weak] {
      auto token = weak.lock();
      if (token && token->node && token->node->environment().submit) token->node->environment().submit();
    });
    return line;
  }

  TextKind kind_;
  QString placeholder_;
  Binding<QString> text_;
  bool readOnly_;
};

// Date pickers show and set wall time in the user's calendar (its zone, not
// the process's): the widgets hold the wall fields as UTC date-times, and a
// picked wall time that does not exist moves past the gap, one that occurs
// twice is its first occurrence.
QDateTime wallDateTime(foundation::Date date) {
  using C = foundation::Calendar::Component;
  const auto fields = foundation::Calendar::current().dateComponents(
      {C::year, C::month, C::day, C::hour, C::minute, C::second}, date);
  return QDateTime(QDate(*fields.year, *fields.month, *fields.day), QTime(*fields.hour, *fields.minute, *fields.second),
                   Qt::UTC);
}

std::optional<foundation::Date> dateOfWallTime(QDate day, QTime time) {
  return foundation::Calendar::current().date({.year = day.year(),
                                               .month = day.month(),
                                               .day = day.day(),
                                               .hour = time.hour(),
                                               .minute = time.minute(),
                                               .second = time.second()});
}

// The graphical picker: a calendar, with a time editor below it when the
// picker sets hours and minutes too.
struct GraphicalPicker {
  QCalendarWidget* calendar = nullptr;
  QDateTimeEdit* time = nullptr;
};
GraphicalPicker graphicalParts(QWidget* widget) {
  if (auto* calendar = qobject_cast<QCalendarWidget*>(widget)) return {calendar, nullptr};
  return {widget->findChild<QCalendarWidget*>(), widget->findChild<QDateTimeEdit*>()};
}

class DatePickerPrimitive final : public HostedPrimitiveBase {
public:
  DatePickerPrimitive(QString title, Binding<foundation::Date> selection, unsigned components,
                      DatePickerStyle style)
      : title_(std::move(title)), selection_(std::move(selection)), components_(components), style_(style) {}
  QString role() const override { return QStringLiteral("datePicker"); }
  QString label() const override { return title_; }
  std::vector<Element> evaluate(Node& node, const std::vector<Element>&) const override {
    auto& local = node.local<HostedLocal>();
    local.binding = std::make_shared<Binding<foundation::Date>>(selection_);
    if (!local.widget) local.widget = make(node);
    const QDateTime value = wallDateTime(selection_.get());
    local.applying = true;
    if (auto* edit = qobject_cast<QDateTimeEdit*>(local.widget)) {
      if (edit->dateTime() != value) edit->setDateTime(value);
    } else {
      const GraphicalPicker parts = graphicalParts(local.widget);
      if (parts.calendar->selectedDate() != value.date()) parts.calendar->setSelectedDate(value.date());
      if (parts.time && parts.time->dateTime() != value) parts.time->setDateTime(value);
    }
    local.applying = false;
    local.widget->setEnabled(node.environment().isEnabled);
    local.widget->setFont(drawnFont(node));
    return {};
  }
  // A picker grows past its usual size where its font needs it, so no date,
  // weekday or column of the month is cut.
  QSizeF sizeThatFits(Node& node, Proposal) const override {
    const QSizeF usual = style_ == DatePickerStyle::graphical ? QSizeF(300, setsTime() ? 296 : 260)
                                                               : QSizeF(components_ == 3 ? 170 : 110, 26);
    const QWidget* widget = node.local<HostedLocal>().widget;
    if (!widget) return usual;
    const QSize needed = widget->sizeHint();
    return {std::max(usual.width(), double(needed.width())),
            style_ == DatePickerStyle::graphical ? std::max(usual.height(), double(needed.height())) : usual.height()};
  }

private:
  bool setsTime() const { return components_ & DatePickerComponents::hourAndMinute; }
  static QDateTimeEdit* wallTimeEdit(const QString& format) {
    auto* edit = new WheelPassingControl<QDateTimeEdit>;
    edit->setTimeSpec(Qt::UTC);
    edit->setDisplayFormat(format);
    return edit;
  }
  QWidget* make(Node& node) const {
    auto weak = node.weak();
    auto write = [weak](QDate day, QTime time) {
      auto token = weak.lock();
      if (!token || !token->node) return;
      auto& local = token->node->local<HostedLocal>();
      if (local.applying) return;
      if (const auto date = dateOfWallTime(day, time))
        std::static_pointer_cast<Binding<foundation::Date>>(local.binding)->set(*date);
    };
    if (style_ == DatePickerStyle::graphical) {
      auto* calendar = new QCalendarWidget;
      if (!setsTime()) {
        auto selection = selection_;
        QObject::connect(calendar, &QCalendarWidget::selectionChanged, calendar, [calendar, write, selection] {
          write(calendar->selectedDate(), wallDateTime(selection.get()).time());
        });
        return calendar;
      }
      auto* box = new QWidget;
      auto* layout = new QVBoxLayout(box);
      layout->setContentsMargins(0, 0, 0, 0);
      auto* time = wallTimeEdit(QStringLiteral("HH:mm"));
      layout->addWidget(calendar);
      layout->addWidget(time, 0, Qt::AlignHCenter);
      QObject::connect(calendar, &QCalendarWidget::selectionChanged, calendar,
                       [calendar, time, write] { write(calendar->selectedDate(), time->time()); });
      QObject::connect(time, &QDateTimeEdit::dateTimeChanged, time,
                       [calendar, write](const QDateTime& value) { write(calendar->selectedDate(), value.time()); });
      return box;
    }
    auto* edit = wallTimeEdit(components_ == DatePickerComponents::date ? QStringLiteral("d MMM yyyy")
                              : components_ == DatePickerComponents::hourAndMinute
                                  ? QStringLiteral("HH:mm")
                                  : QStringLiteral("d MMM yyyy HH:mm"));
    QObject::connect(edit, &QDateTimeEdit::dateTimeChanged, edit,
                     [write](const QDateTime& value) { write(value.date(), value.time()); });
    return edit;
  }
  QString title_;
  Binding<foundation::Date> selection_;
  unsigned components_;
  DatePickerStyle style_;
};

class SliderPrimitive final : public HostedPrimitiveBase {
public:
  static constexpr int continuousSteps = 1000;
  SliderPrimitive(Binding<double> value, double minimum, double maximum, double step)
      : value_(std::move(value)), minimum_(minimum), maximum_(maximum > minimum ? maximum : minimum + 1),
        positions_(step > 0 ? std::max(1, int(std::floor((maximum_ - minimum_) / step + 1e-9)))
                            : continuousSteps),
        step_(step > 0 ? step : (maximum_ - minimum_) / continuousSteps) {}
  QString role() const override { return QStringLiteral("slider"); }
  std::vector<Element> evaluate(Node& node, const std::vector<Element>&) const override {
    auto& local = node.local<HostedLocal>();
    local.binding = std::make_shared<Binding<double>>(value_);
    if (!local.widget) local.widget = make(node);
    auto* slider = static_cast<QSlider*>(local.widget.data());
    local.applying = true;
    slider->setValue(int(std::lround((value_.get() - minimum_) / step_)));
    local.applying = false;
    slider->setEnabled(node.environment().isEnabled);
    return {};
  }
  QSizeF sizeThatFits(Node&, Proposal p) const override {
    return {p.width && !std::isinf(*p.width) ? *p.width : 150, 22};
  }

private:
  QWidget* make(Node& node) const {
    auto* slider = new WheelPassingControl<QSlider>(Qt::Horizontal);
    slider->setRange(0, positions_);
    QObject::connect(slider, &QSlider::valueChanged, slider,
                     [weak = node.weak(), minimum = minimum_, step = step_](int position) {
                       auto token = weak.lock();
                       if (!token || !token->node) return;
                       auto& local = token->node->local<HostedLocal>();
                       if (!local.applying)
                         std::static_pointer_cast<Binding<double>>(local.binding)->set(minimum + step * position);
                     });
    return slider;
  }
  Binding<double> value_;
  double minimum_, maximum_;
  int positions_;
  double step_; // the value of one slider position
};

// A title row that shows or hides its content; collapsed at first.
struct DisclosureGroupView {
  QString title;
  Element content;
  State<bool> isExpanded{false};
  Element body() const {
    const auto expanded = isExpanded;
    Element header =
        Button([expanded] { expanded.set(!expanded.get()); },
               HStack({Text(title), Spacer(),
                       SymbolImage(expanded.get() ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"))
                           .foregroundColor(Color::accentColor)})
                   .contentShape())
            .buttonStyle(ButtonStyle::plain());
    return VStack(HorizontalAlignment::leading, {header, If(expanded.get(), content)});
  }
};

} // namespace

namespace detail {

bool activateButton(Node& node) {
  auto* button = dynamic_cast<const ButtonPrimitive*>(&node.primitive());
  if (!button) return false;
  if (!node.environment().isEnabled) return true;
  auto keep = node.element().primitivePointer();
  button->activate(node);
  return true;
}

Node* enclosingButton(Node* node) {
  for (; node; node = node->parent())
    if (dynamic_cast<const ButtonPrimitive*>(&node->primitive())) return node;
  return nullptr;
}

void setPressed(Node& button, bool pressed) {
  auto& local = button.local<Pressed>();
  if (local.pressed == pressed) return;
  local.pressed = pressed;
  button.invalidate();
}

} // namespace detail

ButtonStyle ButtonStyle::automatic() {
  return {[](const ButtonConfiguration& c) {
    return pressedLook(c.label.tint(c.role == ButtonRole::destructive ? Color::red : Color::accentColor),
                       c.isPressed, 0.5);
  }};
}
ButtonStyle ButtonStyle::plain() {
  return {[](const ButtonConfiguration& c) { return pressedLook(c.label, c.isPressed, 0.6); }};
}
ButtonStyle ButtonStyle::bordered() {
  return {[](const ButtonConfiguration& c) {
    return c.label.tint(c.role == ButtonRole::destructive ? Color::red : Color::primary)
        .padding(horizontalEdges, 12)
        .padding(verticalEdges, 5)
        .background(RoundedRectangle(6).fill(Color::gray.opacity(c.isPressed ? 0.35 : 0.18)));
  }};
}
ButtonStyle ButtonStyle::borderedProminent() {
  return {[](const ButtonConfiguration& c) {
    Color fill = c.role == ButtonRole::destructive ? Color::red : Color::accentColor;
    return c.label.foregroundColor(Color::white)
        .padding(horizontalEdges, 12)
        .padding(verticalEdges, 5)
        .background(RoundedRectangle(6).fill(fill.opacity(c.isPressed ? 0.7 : 1)));
  }};
}

Element Button(const QString& title, std::function<void()> action, ButtonRole role) {
  return Button(std::move(action), Text(title), role);
}
Element Button(std::function<void()> action, Element label, ButtonRole role) {
  return Element(std::make_shared<ButtonPrimitive>(std::move(action), std::move(label), role));
}
Element Toggle(const QString& title, Binding<bool> isOn) {
  return Element(std::make_shared<TogglePrimitive>(title, std::move(isOn)));
}
Element TextField(const QString& placeholder, Binding<QString> text) {
  return Element(std::make_shared<TextInputPrimitive>(TextKind::field, placeholder, std::move(text)));
}
Element SecureField(const QString& placeholder, Binding<QString> text) {
  return Element(std::make_shared<TextInputPrimitive>(TextKind::secure, placeholder, std::move(text)));
}
Element TextEditor(Binding<QString> text) {
  return Element(std::make_shared<TextInputPrimitive>(TextKind::editor, QString(), std::move(text)));
}
Element ReadOnlyTextEditor(const QString& text) {
  return Element(std::make_shared<TextInputPrimitive>(TextKind::editor, QString(), Binding<QString>::constant(text),
                                                      true));
}
Element Picker(const QString& title, Binding<int> selectedIndex, std::vector<QString> titles,
               PickerStyle style) {
  return Element(
      std::make_shared<PickerPrimitive>(title, std::move(selectedIndex), std::move(titles), style));
}
Element Menu(Element label, std::vector<Element> items) {
  return Element(std::make_shared<MenuPrimitive>(std::move(label), std::move(items)));
}
Element DatePicker(const QString& title, Binding<foundation::Date> selection, unsigned components,
                   DatePickerStyle style) {
  return Element(std::make_shared<DatePickerPrimitive>(title, std::move(selection), components, style));
}
Element Slider(Binding<double> value, double minimum, double maximum, double step) {
  return Element(std::make_shared<SliderPrimitive>(std::move(value), minimum, maximum, step));
}
Element ProgressView(std::optional<double> fraction, const QString& title) {
  Element bar(std::make_shared<ProgressPrimitive>(fraction, title));
  if (title.isEmpty()) return bar;
  return VStack(HorizontalAlignment::leading, 4, {Text(title).font(Font::footnote), bar});
}
Element DisclosureGroup(const QString& title, Element content) {
  return Element(DisclosureGroupView{title, std::move(content)});
}
Element Hosted(HostedWidget hosted) { return Element(std::make_shared<HostedPrimitive>(std::move(hosted))); }

QWidget* hostedWidget(const Node& node) {
  if (!dynamic_cast<const HostedPrimitiveBase*>(&node.primitive()) || !node.hasLocal()) return nullptr;
  return const_cast<Node&>(node).local<HostedLocal>().widget;
}

namespace detail {

void paintFocusRing(const Node& node, QPainter& painter) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0, 122, 255, 128), 3));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(node.frame().adjusted(1.5, 1.5, -1.5, -1.5), 6, 6);
  painter.restore();
}

Node* hostedNode(const QWidget& widget) {
  const auto token = widget.property(placingNode).value<std::weak_ptr<NodeToken>>().lock();
  Node* node = token ? token->node : nullptr;
  return node && hostedWidget(*node) == &widget ? node : nullptr;
}

} // namespace detail

} // namespace ui
