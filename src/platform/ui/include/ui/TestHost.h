#pragma once
// Mounts a view without a display, for tests: runs the update loop on the
// installed clock, finds the nodes a user could see by text, symbol, role or
// identity (every mounted node through `tree()`), reads their frames and
// resolved style, and drives input the way a user would (taps go through hit
// testing at the node's centre, so a covered or disabled view does not
// receive them).
//
//   foundation::ManualClock clock;
//   ui::TestHost host(MyScreen{...}, {.size = {800, 600}});
//   host.tap(host.text("Save"));
//   EXPECT_EQ(host.presentations().size(), 1u);
//   host.advance(1.0);

#include "ui/Runtime.h"
#include "ui/Views.h"

#include <QImage>

#include <functional>
#include <vector>

namespace ui {

// Finds nodes by text, symbol, role or identity. The test host's own queries
// see what a user could see: a view clipped away, scrolled out of sight, on
// a page not shown, of no size or at opacity 0 is not found. Its `tree()`
// reaches every mounted view (building the rows lazy stacks hold back).
class TestQueries {
public:
  // Queries search the presentations from the top down, then the window.
  Node* text(const QString& text) const;
  Node* textContaining(const QString& part) const;
  Node* symbol(const QString& name) const;
  Node* role(const QString& role, const QString& label = {}) const;
  Node* identity(const QString& id) const;
  std::vector<Node*> all(const std::function<bool(const Node&)>& match) const;
  // The texts, in tree order (for quick assertions).
  QStringList texts() const;
  // The first mounted view of type V, shown or not, as last given by its
  // parent; null when none is mounted. Lets a test read what a screen hands
  // a child.
  template <class V> const V* view() const {
    const Node* node = mounted([](const Node& candidate) { return candidate.primitive().type() == typeid(V); });
    return node ? &static_cast<const detail::ViewPrimitive<V>&>(node->primitive()).view() : nullptr;
  }

protected:
  enum class Scope { shown, tree };
  TestQueries(const Runtime& runtime, Scope scope) : runtime_(runtime), scope_(scope) {}
  Node* first(const std::function<bool(const Node&)>& match) const;

private:
  Node* mounted(const std::function<bool(const Node&)>& match) const;
  const Runtime& runtime_;
  Scope scope_;
};

class TestHost : public TestQueries {
public:
  struct Options {
    QSizeF size{1024, 768};
    Idiom idiom = Idiom::mac;
  };
  explicit TestHost(Element root, Options options);
  explicit TestHost(Element root) : TestHost(std::move(root), Options{}) {}
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  Runtime& runtime() { return runtime_; }
  // Runs due main-queue tasks and update passes until nothing is pending.
  void settle();
  // Moves the manual clock on (runs what falls due), then settles.
  void advance(double seconds);
  void resize(QSizeF size);

  // Queries of the whole mounted tree, shown or not.
  const TestQueries& tree() const { return tree_; }

  QRectF frame(const Node* node) const { return node->frame(); }
  QFont font(const Node* node) const;
  // The colour the node draws in: a text's own colour (for concatenated
  // runs, the first run's), else its environment's foreground.
  QColor color(const Node* node) const;
  bool isHitTestable(const Node* node) const;
  bool isEnabled(const Node* node) const { return node->environment().isEnabled; }

  // Input. Each settles afterwards; false when nothing took the input.
  bool tap(const Node* node, int count = 1);
  bool tap(const QString& text, int count = 1) { return tap(this->text(text), count); }
  bool tapAt(QPointF point, int count = 1);
  bool secondaryClick(const Node* node);
  void hover(const Node* node);
  // Types at the cursor of a hosted text field or editor that a click at its
  // centre reaches (false for one covered or disabled), which has the focus
  // from then on.
  bool type(const Node* node, const QString& text);
  // Picks an option of a picker by its title.
  bool pick(const Node* picker, const QString& option);
  bool pressKey(int qtKey);
  void scroll(const Node* node, double deltaY, double deltaX = 0);
  void setHostedValue(const Node* node, const std::function<void(QWidget*)>& change);

  // The open presentations, oldest first (the window is not one).
  std::vector<Surface*> presentations() const;
  void dismissTop();

  // Paints the window and its presentations as the renderer does.
  QImage render(qreal devicePixelRatio = 1) const;

private:
  struct TreeQueries : TestQueries {
    explicit TreeQueries(const Runtime& runtime) : TestQueries(runtime, Scope::tree) {}
  };
  Runtime runtime_;
  TreeQueries tree_{runtime_};
};

} // namespace ui
