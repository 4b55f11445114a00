/*
 * Drives a view tree without a real user, so that tests can act on it and then inspect it. Input
 * calls go to the runtime at a node's centre or a given point, then run settle(), so the tree has
 * normally come to rest before the next query. Queries walk the runtime's surfaces and filter
 * nodes by role, label or key. In the shown scope they see just what is shown, while in the tree
 * scope they may first build rows that lists hold back. Both halves work on the same runtime,
 * which owns the surfaces behind the pointers handed out.
 */
#include "ui/TestHost.h"

#include "Primitives.h"
#include "ui/HostingWidget.h"

#include "foundation/Clock.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPainter>
#include <QPlainTextEdit>

#include <algorithm>

namespace ui {

Q_LOGGING_CATEGORY(testHostFailures, "orvel.testhost.failure")

namespace {
EnvironmentValues environmentFor(Idiom idiom) {
  EnvironmentValues environment;
  environment.idiom = idiom;
  return environment;
}

// Goes parent first. f runs before the node's children are read, so children it adds to that node
// are visited too; it must not change the child list of an ancestor, whose loop is still running.
void visit(Node& node, const std::function<void(Node&)>& f) {
  f(node);
  for (auto& child : node.children()) visit(*child, f);
}

// Dereferences node, so callers that accept null must check before they get here.
QPointF centreOf(const Node* node) { return node->frame().center(); }

// Walks the surfaces from last to first, so a match in a menu over the window comes before one in
// the window itself. Callers that take front() rely on this order.
std::vector<Node*> matching(const Runtime& runtime, const std::function<bool(const Node&)>& match) {
  std::vector<Node*> found;
  auto& surfaces = runtime.surfaces();
  for (auto it = surfaces.rbegin(); it != surfaces.rend(); ++it)
    visit((*it)->root(), [&](Node& node) {
      if (match(node)) found.push_back(&node);
    });
  return found;
}

// Builds and lays out every row that lazy stacks hold back or row sources
// have not made, so that tree queries see a long list whole; appear actions
// still wait until a row comes into sight. False if there was none.
bool buildHeldBackRows(const Runtime& shown) {
  // Building changes the tree, not what the screen shows: queries stay const.
  auto& runtime = const_cast<Runtime&>(shown);
  bool built = false;
  for (auto& surface : runtime.surfaces())
    visit(surface->root(), [&](Node& node) {
      if (!node.isBuilt()) {
        runtime.buildRow(node);
        built = true;
      }
      // A source of 5 rows with 0, 1 and 2 made gets rows 3 and 4 here. The binary search needs
      // the made indices in ascending order.
      if (auto* source = detail::lazyRowSource(node); source && int(node.children().size()) < source->count()) {
        const auto& made = node.local<detail::MadeRows>().indices;
        for (int i = 0; i < source->count(); ++i)
          if (!std::binary_search(made.begin(), made.end(), i)) runtime.makeRow(node, i);
        built = true;
      }
    });
  // One update after the whole walk covers all new rows and keeps layout out of the traversal.
  if (built) runtime.update();
  return built;
}
} // namespace

// The base class is constructed before runtime_, so it may keep the reference but must not use it
// in its constructor.
TestHost::TestHost(Element root, Options options)
    : TestQueries(runtime_, Scope::shown), runtime_(std::move(root), options.size, environmentFor(options.idiom)) {
  // Set before the first settle(), so that conflicts found while settling are logged.
  runtime_.onIdentityConflict = [](const QString& viewType, const QString& identity) {
    qCCritical(testHostFailures).noquote()
        << "Two sibling views share the id" << identity << "in" << viewType;
  };
  settle();
}

// Alternates between running due events and updating the runtime until no work is pending. The
// limit of 1000 rounds ends the loop for views that keep asking for updates, so returning does not
// prove that the tree is at rest.
void TestHost::settle() {
  auto* manual = dynamic_cast<foundation::ManualClock*>(&foundation::Clock::current());
  for (int round = 0; round < 1000; ++round) {
    if (manual)
      manual->runUntilIdle();
    else
      QCoreApplication::processEvents();
    // Checked after the events have run, since they may have queued new work.
    if (!runtime_.hasPendingWork()) return;
    if (manual)
      manual->runStretch([this] { runtime_.update(); });
    else
      runtime_.update();
  }
}

// Without a manual clock the seconds have no effect and this just settles.
void TestHost::advance(double seconds) {
  if (auto* manual = dynamic_cast<foundation::ManualClock*>(&foundation::Clock::current()))
    manual->advance(seconds);
  settle();
}

void TestHost::resize(QSizeF size) {
  runtime_.setWindowSize(size);
  settle();
}

// In the tree scope each call builds all held-back rows, even if a match exists already, because
// the result must be complete. The shown scope builds nothing.
std::vector<Node*> TestQueries::all(const std::function<bool(const Node&)>& match) const {
  if (scope_ == Scope::tree) {
    buildHeldBackRows(runtime_);
    return matching(runtime_, match);
  }
  return matching(runtime_, [&](const Node& node) { return match(node) && detail::isShown(node); });
}

// Tree queries search what is built first; rows held back are built only
// when the match is not there yet (or is such a row, whose frame is only
// assumed).
Node* TestQueries::first(const std::function<bool(const Node&)>& match) const {
  if (scope_ == Scope::shown) {
    auto found = all(match);
    return found.empty() ? nullptr : found.front();
  }
  return mounted(match);
}

Node* TestQueries::mounted(const std::function<bool(const Node&)>& match) const {
  auto found = matching(runtime_, match);
  // The first search result is stale once rows are built, so the search runs again; if there was
  // nothing to build, it stands.
  if ((found.empty() || !found.front()->isBuilt()) && buildHeldBackRows(runtime_))
    found = matching(runtime_, match);
  return found.empty() ? nullptr : found.front();
}

Node* TestQueries::text(const QString& text) const {
  return first([&](const Node& n) {
    return n.primitive().role() == QLatin1String("text") && n.primitive().label() == text;
  });
}
Node* TestQueries::textContaining(const QString& part) const {
  return first([&](const Node& n) {
    return n.primitive().role() == QLatin1String("text") && n.primitive().label().contains(part);
  });
}
Node* TestQueries::symbol(const QString& name) const {
  return first([&](const Node& n) {
    return n.primitive().role() == QLatin1String("image") && n.primitive().label() == name;
  });
}
// A null label accepts any label, while an empty but non-null one accepts just nodes whose label
// is empty.
Node* TestQueries::role(const QString& role, const QString& label) const {
  return first([&](const Node& n) {
    return n.primitive().role() == role && (label.isNull() || n.primitive().label() == label);
  });
}
Node* TestQueries::identity(const QString& id) const {
  return first([&](const Node& n) { return n.key() == id; });
}

QStringList TestQueries::texts() const {
  QStringList result;
  for (Node* node : all([](const Node& n) { return n.primitive().role() == QLatin1String("text"); }))
    result << node->primitive().label();
  return result;
}

QFont TestHost::font(const Node* node) const { return detail::drawnFont(*node); }
QColor TestHost::color(const Node* node) const { return detail::drawnColor(*node); }

// Climbs from the node hit at the centre, so a hit on a descendant counts, such as the text inside
// a button. A view covering the centre makes this false.
bool TestHost::isHitTestable(const Node* node) const {
  if (!node) return false;
  for (Node* hit = runtime_.hitTest(centreOf(node)); hit; hit = hit->parent())
    if (hit == node) return true;
  return false;
}

bool TestHost::tapAt(QPointF point, int count) {
  bool handled = runtime_.tap(point, count);
  settle();
  return handled;
}

// The tap goes to whatever lies at the centre, so true means that the tap was handled, not that
// this node handled it.
bool TestHost::tap(const Node* node, int count) {
  if (!node) return false;
  return tapAt(centreOf(node), count);
}

bool TestHost::secondaryClick(const Node* node) {
  if (!node) return false;
  bool handled = runtime_.secondaryClick(centreOf(node));
  settle();
  return handled;
}

void TestHost::hover(const Node* node) {
  // Null moves the pointer to a point above and left of the origin, to end a hover.
  runtime_.hover(node ? centreOf(node) : QPointF(-1, -1));
  settle();
}

// Text goes in at the cursor and replaces any selection; the rest of the field's content stays.
bool TestHost::type(const Node* node, const QString& text) {
  QWidget* widget = node ? hostedWidget(*node) : nullptr;
  // A disabled or read-only field takes no typing, as for a user; nor does
  // one that a click at its centre does not reach, as a user clicks a field to type.
  if (widget && (!widget->isEnabled() || !isHitTestable(node))) return false;
  // The click puts the focus there: the keys that follow go to the field.
  if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget))
    runtime_.setFocus(const_cast<Node*>(node));
  if (auto* line = qobject_cast<QLineEdit*>(widget))
    line->insert(text);
  else if (auto* editor = qobject_cast<QPlainTextEdit*>(widget); editor && !editor->isReadOnly())
    editor->insertPlainText(text);
  else
    return false;
  settle();
  return true;
}

void TestHost::setHostedValue(const Node* node, const std::function<void(QWidget*)>& change) {
  if (QWidget* widget = node ? hostedWidget(*node) : nullptr) change(widget);
  settle();
}

bool TestHost::pick(const Node* picker, const QString& option) {
  if (!picker) return false;
  // Segmented: the option is a segment inside the picker.
  Node* segment = nullptr;
  visit(const_cast<Node&>(*picker), [&](Node& n) {
    if (!segment && n.primitive().role() == QLatin1String("text") && n.primitive().label() == option)
      segment = &n;
  });
  // Finding the text is not enough: if the first child is a menu, it has to be opened and the
  // option sought in its surface.
  if (segment && !picker->children().empty() &&
      picker->children().front()->primitive().role() != QLatin1String("menu"))
    return tap(segment);
  if (!tap(picker)) return false;
  // tap() has settled by now, so a menu that opened is already the top surface.
  if (runtime_.topSurface().kind() != Surface::Kind::menu) return false;
  Node* choice = nullptr;
  visit(runtime_.topSurface().root(), [&](Node& n) {
    if (!choice && n.primitive().role() == QLatin1String("text") && n.primitive().label() == option)
      choice = &n;
  });
  // With no matching option, choice is null and tap() returns false; the menu is left open.
  return tap(choice);
}

bool TestHost::pressKey(int qtKey) {
  bool handled = runtime_.key(qtKey);
  settle();
  return handled;
}

// Unlike for tap(), node must not be null.
void TestHost::scroll(const Node* node, double deltaY, double deltaX) {
  runtime_.scroll(centreOf(node), deltaY, deltaX);
  settle();
}

// Skips index 0, the base surface. The pointers are not owned by the caller.
std::vector<Surface*> TestHost::presentations() const {
  std::vector<Surface*> result;
  for (size_t i = 1; i < runtime_.surfaces().size(); ++i) result.push_back(runtime_.surfaces()[i].get());
  return result;
}

void TestHost::dismissTop() {
  // The base surface is never dismissed.
  if (runtime_.surfaces().size() > 1) runtime_.topSurface().dismiss();
  settle();
}

QImage TestHost::render(qreal devicePixelRatio) const {
  QSizeF size = runtime_.windowSize();
  // A 400 by 300 window at ratio 2 gives 800 by 600 pixels. The ratio set on the image lets the
  // painter keep using window coordinates.
  QImage image((size * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(devicePixelRatio);
  image.fill(Qt::white);
  QPainter painter(&image);
  // Painted from first to last, so later surfaces cover earlier ones; save and restore keep their
  // offsets from adding up.
  for (auto& surface : runtime_.surfaces()) {
    painter.save();
    painter.translate(surface->frame().topLeft());
    paintSurface(*surface, painter);
    painter.restore();
  }
  return image;
}

} // namespace ui
