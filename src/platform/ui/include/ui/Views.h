#pragma once
// The primitives screens are built from, and the templates of Element.h.
// Include this one header to write views.

#include "ui/Binding.h"
#include "ui/Element.h"
#include "ui/Node.h"
#include "ui/Runtime.h"
#include "ui/State.h"

#include "foundation/Date.h"

#include <QImage>

#include <concepts>
#include <map>
#include <ranges>
#include <string>
#include <type_traits>

class QWidget;

namespace ui {

// Text. Runs concatenate with `+`, each keeping its own colour and font.
Element Text(const QString& text);
inline Element Text(const char* text) { return Text(QString::fromUtf8(text)); }
// A symbol image by the system's name, sized by the font, tinted by the
// foreground colour. The empty name draws nothing and takes no space; a name
// the symbol table lacks draws the fallback glyph.
Element SymbolImage(const QString& systemName);
// A bitmap at its natural size (in points at its device pixel ratio).
Element Image(const QImage& image);

Element Spacer(std::optional<double> minLength = {});
Element Divider();
Element EmptyView();

// Stacks. Spacing defaults to 8; alignment to centre.
Element VStack(std::vector<Element> children);
Element VStack(HorizontalAlignment alignment, std::vector<Element> children);
Element VStack(HorizontalAlignment alignment, std::optional<double> spacing, std::vector<Element> children);
Element HStack(std::vector<Element> children);
Element HStack(VerticalAlignment alignment, std::vector<Element> children);
Element HStack(VerticalAlignment alignment, std::optional<double> spacing, std::vector<Element> children);
Element ZStack(std::vector<Element> children);
Element ZStack(Alignment alignment, std::vector<Element> children);
// Lazy stacks build, lay out and paint only the rows in or near sight, each
// at its ideal length along the axis; rows not built yet count at the mean
// length of the built ones. Sight is what every enclosing clip, scroll view
// and tab page leaves visible: a stack below the fold or on a page not shown
// builds nothing. A row's views appear when it comes into sight and disappear
// when it leaves. Scrolling, `scrollTo` and test host tree queries build
// more; a built row keeps its node and state. With `ForEach` over a count,
// rows not built cost nothing at all.
Element LazyVStack(HorizontalAlignment alignment, std::optional<double> spacing,
                   std::vector<Element> children);
Element LazyHStack(VerticalAlignment alignment, std::optional<double> spacing, std::vector<Element> children);

struct GridItem {
  enum class Kind { fixed, flexible, adaptive } kind = Kind::flexible;
  double size = 0;    // fixed: the width; adaptive: the minimum
  double minimum = 0; // flexible
  double maximum = infinity;
  static GridItem fixed(double width) { return {Kind::fixed, width, width, width}; }
  static GridItem flexible(double minimum = 10, double maximum = infinity) {
    return {Kind::flexible, 0, minimum, maximum};
  }
  static GridItem adaptive(double minimum, double maximum = infinity) {
    return {Kind::adaptive, minimum, minimum, maximum};
  }
};
// Rows of cells, lazy as the stacks are: only the rows in or near sight are
// built, laid out and painted; rows not built yet count at the mean height of
// the built ones.
Element LazyVGrid(std::vector<GridItem> columns, std::optional<double> spacing,
                  std::vector<Element> children);

// Children that join the enclosing container's layout.
Element Group(std::vector<Element> children);

// Shows `then` or `otherwise` in a slot of its own among its siblings (see
// the identity rules in Element.h): a change of branch makes new nodes, and
// neighbours keep theirs. `If(condition, view)` shows nothing otherwise.
Element If(bool condition, Element then, Element otherwise = EmptyView());

// Rows keyed by `key(item)`; a key seen before gets the occurrence number
// appended, so every row keeps its own identity.
QString identityKey(const QString& key);
inline QString identityKey(const std::string& key) { return QString::fromStdString(key); }
template <class N>
requires std::is_arithmetic_v<N> QString identityKey(N key) { return QString::number(key); }

template <class Items, class Key, class Content>
requires std::ranges::range<const Items&>
Element ForEach(const Items& items, Key key, Content content) {
  std::vector<Element> rows;
  std::map<QString, int> seen;
  for (const auto& item : items) {
    QString k = identityKey(key(item));
    int occurrence = seen[k]++;
    if (occurrence > 0) k += QLatin1Char('#') + QString::number(occurrence);
    rows.push_back(Element(content(item)).id(k));
  }
  return Group(std::move(rows));
}

namespace detail {
Element rowSource(int count, std::function<QString(int)> key, std::function<size_t(int)> keyHash,
                  std::function<Element(int)> content);
// Equal for keys whose identity keys are equal; a number's text is not made.
template <class K> size_t identityKeyHash(const K& key) {
  if constexpr (std::is_integral_v<K>) return qHash(static_cast<qint64>(key));
  else if constexpr (std::is_convertible_v<const K&, QStringView>) return qHash(QStringView(key));
  else return qHash(identityKey(key));
}
} // namespace detail
// Rows made on demand: `count` rows, row i keyed by `key(i)` and made by
// `content(i)`. Inside a lazy stack or grid only the rows in or near sight
// are made (the others cost nothing); elsewhere every row is. Keys must be
// distinct, and a repeat is reported as a repeated `.id` is: inside a lazy
// stack or grid, every key is searched when the count changes, else the keys
// of the rows made. Rows follow their key when rows come and go.
template <std::integral N, class Key, class Content>
requires std::invocable<const Key&, int> && std::invocable<const Content&, int>
Element ForEach(N count, Key key, Content content) {
  return detail::rowSource(
      int(count), [key](int i) { return identityKey(key(i)); },
      [key](int i) { return detail::identityKeyHash(key(i)); },
      [content = std::move(content)](int i) { return Element(content(i)); });
}

// A scroll view: unbounded along its axis, clipped; its offset is kept while
// its node lives. `scrollTo` of a ScrollViewProxy brings an identified view
// into sight.
Element ScrollView(Element content, Axis axis = Axis::vertical);
enum class UnitPoint { top, center, bottom };
class ScrollViewProxy {
public:
  explicit ScrollViewProxy(std::weak_ptr<detail::NodeToken> reader) : reader_(std::move(reader)) {}
  void scrollTo(const QString& identity, UnitPoint anchor = UnitPoint::top) const;

private:
  std::weak_ptr<detail::NodeToken> reader_;
};
Element ScrollViewReader(std::function<Element(ScrollViewProxy)> content);

// The size a geometry reader is offered. A body that reads it (the reader's
// content, or a view it was handed to) is evaluated again when the size
// changes; content that never reads it is only laid out again.
class GeometryProxy {
public:
  GeometryProxy() = default;
  GeometryProxy(QSizeF size, std::shared_ptr<const detail::Dependency> dependency)
      : size_(size), dependency_(std::move(dependency)) {}
  QSizeF size() const {
    if (dependency_) dependency_->track();
    return size_;
  }

private:
  QSizeF size_;
  std::shared_ptr<const detail::Dependency> dependency_;
};
// Takes the space it is offered; its content is built with that size (the
// pass that learns a new size re-evaluates what read it).
Element GeometryReader(std::function<Element(GeometryProxy)> content);

// Pages side by side; every page stays alive, the selected one shows.
Element TabView(Binding<int> selection, std::vector<Element> pages);

Element Rectangle();
Element RoundedRectangle(double cornerRadius);
Element Circle();
Element Capsule();
Element Ellipse();
// A rectangle rounded at the chosen corners only. A view like the other
// shapes (fill, stroke, background) and a shape to clip to:
//   .background(RoundedCorner(12, Corner::topLeading | Corner::topTrailing).fill(Color::white))
//   .clipShape(RoundedCorner(12, Corner::bottomLeading | Corner::bottomTrailing))
class RoundedCorner : public Element {
public:
  RoundedCorner(double radius, Corners corners);
  operator Shape() const { return shape_; }

private:
  Shape shape_;
};

// Buttons fire on release inside their frame.
Element Button(const QString& title, std::function<void()> action, ButtonRole role = ButtonRole::none);
Element Button(std::function<void()> action, Element label, ButtonRole role = ButtonRole::none);

struct ButtonConfiguration {
  Element label = {};
  bool isPressed = false;
  ButtonRole role = ButtonRole::none;
};
struct ButtonStyle {
  std::function<Element(const ButtonConfiguration&)> makeBody;
  static ButtonStyle automatic(); // tinted label
  static ButtonStyle plain();     // the label as it is
  static ButtonStyle bordered();  // label on a rounded grey bezel
  static ButtonStyle borderedProminent();
  static ButtonStyle custom(std::function<Element(const ButtonConfiguration&)> makeBody) {
    return {std::move(makeBody)};
  }
};

Element Toggle(const QString& title, Binding<bool> isOn);

// Text entry through a hosted native line edit; the text flows both ways.
Element TextField(const QString& placeholder, Binding<QString> text);
Element SecureField(const QString& placeholder, Binding<QString> text);
// Multi-line text through a hosted native editor.
Element TextEditor(Binding<QString> text);
// The same editor showing `text` to be read, selected and copied, not edited.
Element ReadOnlyTextEditor(const QString& text);

enum class PickerStyle { menu, segmented };
template <class T> struct PickerOption {
  T tag = {};
  QString title = {};
};
Element Picker(const QString& title, Binding<int> selectedIndex, std::vector<QString> titles,
               PickerStyle style);
// Shows the option whose tag equals the selection (none when no tag does);
// picking writes the tag. An optional selection can offer a nil tag.
template <class T>
Element Picker(const QString& title, Binding<T> selection, std::vector<PickerOption<T>> options,
               PickerStyle style = PickerStyle::menu) {
  std::vector<QString> titles;
  for (auto& option : options) titles.push_back(option.title);
  auto index = Binding<int>(
      [selection, options] {
        auto value = selection.get();
        for (size_t i = 0; i < options.size(); ++i)
          if (options[i].tag == value) return int(i);
        return -1;
      },
      [selection, options](const int& i) {
        if (i >= 0 && size_t(i) < options.size()) selection.set(options[i].tag);
      });
  return Picker(title, index, std::move(titles), style);
}

// A title row (a button) that shows or hides `content` below it; collapsed
// when it first appears, and kept open or closed while its node lives.
Element DisclosureGroup(const QString& title, Element content);

// A button that opens its items (buttons) in a menu surface.
Element Menu(Element label, std::vector<Element> items);

enum DatePickerComponents : unsigned { date = 1, hourAndMinute = 2 };
enum class DatePickerStyle { compact, graphical };
Element DatePicker(const QString& title, Binding<foundation::Date> selection,
                   unsigned components = DatePickerComponents::date | DatePickerComponents::hourAndMinute,
                   DatePickerStyle style = DatePickerStyle::compact);

// With a step, the slider moves between minimum + k * step (values beyond
// the last whole step are out of reach); without one it is continuous.
Element Slider(Binding<double> value, double minimum = 0, double maximum = 1, double step = 0);
// Indeterminate spinner, or a bar at `fraction` (0...1).
Element ProgressView(std::optional<double> fraction = {}, const QString& title = {});

// A real Qt widget positioned by layout and clipped by its scroll view.
// `make` creates it at mount; `update` runs after every evaluation (copy bound
// values into it there; connect its signals to bindings in `make`). The node
// owns the widget, unless it is borrowed: `make` then hands over a widget
// that someone else owns and keeps (with its contents and history), and the
// node hides and unparents it when it goes instead of deleting it. A newer
// node may take a borrowed widget over; the older one then leaves it be.
struct HostedWidget {
  std::function<QWidget*()> make = {};
  std::function<void(QWidget*)> update = {};
  QSizeF idealSize{100, 30};
  bool flexible = true; // takes the space it is offered
  QString role = QStringLiteral("hosted");
  bool borrowed = false;
};
Element Hosted(HostedWidget hosted);
// The hosted widget of a node (null for other nodes).
QWidget* hostedWidget(const Node& node);

// Donut and pie charts: sectors clockwise from 12 o'clock in order. Marks
// without a colour take one palette colour per distinct label; the legend
// lists each label once, in rows that wrap within the chart's width.
struct SectorMark {
  QString label = {};
  double value = 0;
  std::optional<Color> color = std::nullopt; // unset: the next colour of the palette
  QString annotation = {};                   // drawn at the sector's mid-angle
  // A view centred at the sector's mid-angle (a node the test host finds).
  Element annotationView = {};
};
const std::vector<Color>& chartPalette();
Element SectorChart(std::vector<SectorMark> marks, double innerRadiusRatio = 0.6, bool showsLegend = true);

// --- templates of Element.h -------------------------------------------------

namespace detail {
class EnvironmentObjectModifier : public Primitive {
public:
  EnvironmentObjectModifier(std::type_index type, std::shared_ptr<void> object)
      : type_(type), object_(std::move(object)) {}
  bool transformsEnvironment() const override { return true; }
  void transformEnvironment(EnvironmentValues& environment) const override {
    environment.objects[type_] = object_;
  }

private:
  std::type_index type_;
  std::shared_ptr<void> object_;
};

class ChangeWatcher : public Primitive {
public:
  virtual bool differsFrom(const Primitive& previous) const = 0;
  virtual void fire() const = 0;
  void updated(Node& node, const Primitive& previous) const override;
};

template <class T> class OnChange final : public ChangeWatcher {
public:
  OnChange(T value, std::function<void(const T&)> action)
      : value_(std::move(value)), action_(std::move(action)) {}
  bool differsFrom(const Primitive& previous) const override {
    auto* old = dynamic_cast<const OnChange*>(&previous);
    return !old || !(old->value_ == value_);
  }
  void fire() const override { action_(value_); }

private:
  T value_;
  std::function<void(const T&)> action_;
};

// Keeps the subscription while the node is on screen; values go to the
// action of the latest evaluation.
template <class T> class OnReceive final : public Primitive {
public:
  OnReceive(Publisher<T> publisher, std::function<void(const T&)> action)
      : publisher_(std::move(publisher)), action_(std::make_shared<std::function<void(const T&)>>(action)) {}
  void appear(Node& node) const override {
    auto& local = node.local<Subscription>();
    auto slot = std::make_shared<std::shared_ptr<std::function<void(const T&)>>>(action_);
    local.slot = slot;
    local.cancellable = publisher_.sink([slot](const T& value) {
      auto action = *slot;
      (*action)(value);
    });
  }
  bool hasAppearAction() const override { return true; }
  void updated(Node& node, const Primitive&) const override {
    if (node.hasLocal())
      if (auto slot = node.local<Subscription>().slot) *slot = action_;
  }
  void disappear(Node& node) const override {
    if (node.hasLocal()) node.local<Subscription>().cancellable.cancel();
  }

private:
  struct Subscription : NodeLocal {
    std::shared_ptr<std::shared_ptr<std::function<void(const T&)>>> slot;
    Cancellable cancellable;
  };
  Publisher<T> publisher_;
  std::shared_ptr<std::function<void(const T&)>> action_;
};

// A view struct mounted at a node: its body is evaluated with the view's
// state members resolved against the node (see State.h).
class ViewPrimitiveBase : public Primitive {
public:
  std::vector<Element> evaluate(Node& node, const std::vector<Element>&) const override;
  QString role() const override { return QStringLiteral("view"); }
  bool passesThrough() const override { return true; }

protected:
  virtual const void* viewAddress() const = 0;
  virtual size_t viewSize() const = 0;
  virtual Element body() const = 0;
};
template <class V> class ViewPrimitive final : public ViewPrimitiveBase {
public:
  explicit ViewPrimitive(V view) : view_(std::move(view)) {}
  std::type_index type() const override { return typeid(V); }
  const V& view() const { return view_; }
  bool equals(const Primitive& previous) const override {
    if constexpr (std::equality_comparable<V>) {
      auto* old = dynamic_cast<const ViewPrimitive*>(&previous);
      return old && old->view_ == view_;
    } else {
      return false;
    }
  }

private:
  const void* viewAddress() const override { return &view_; }
  size_t viewSize() const override { return sizeof(V); }
  Element body() const override { return Element(view_.body()); }
  V view_;
};
} // namespace detail

template <View V>
Element::Element(V view) : Element(std::make_shared<detail::ViewPrimitive<V>>(std::move(view))) {}

template <class T> Element Element::environmentObject(std::shared_ptr<T> object) const {
  return Element(std::make_shared<detail::EnvironmentObjectModifier>(typeid(T), std::move(object)), {*this});
}

template <class T> Element Element::onChange(const T& value, std::function<void(const T&)> action) const {
  return Element(std::make_shared<detail::OnChange<T>>(value, std::move(action)), {*this});
}

template <class T>
Element Element::onReceive(Publisher<T> publisher, std::function<void(const T&)> action) const {
  return Element(std::make_shared<detail::OnReceive<T>>(std::move(publisher), std::move(action)), {*this});
}

} // namespace ui
