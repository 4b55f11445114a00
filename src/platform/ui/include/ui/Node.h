#pragma once
// The persistent tree. A node holds the element it was last given, its child
// nodes, the state cells of the view mounted at it, its environment and its
// frame. Nodes live while their identity holds (structural position, type,
// explicit id); primitives reach per-node storage through `local<L>()`.
//
// Runtime internals: screens never touch nodes; the test host reads them.

#include "ui/Element.h"
#include "ui/Environment.h"
#include "ui/State.h"

#include <QRectF>

#include <cstdint>
#include <memory>
#include <vector>

namespace ui {

class Runtime;
class Surface;
namespace detail {
struct ReaderScope;
struct NodeToken {
  Node* node;
  // The parts of values the node's last evaluation read, each with the
  // dependency it was read through and its check.
  std::vector<std::pair<const Dependency*, std::shared_ptr<const std::function<bool()>>>> partReads = {};
};
} // namespace detail

// Storage a primitive keeps per node (pressed state, scroll offset, hosted
// widget, subscription). Destroyed with the node.
struct NodeLocal {
  virtual ~NodeLocal() = default;
};

class Node {
public:
  Node(Runtime& runtime, Surface& surface, Node* parent, Element element, QString key);
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  const Element& element() const { return element_; }
  const Primitive& primitive() const { return element_.primitive(); }
  Node* parent() const { return parent_; }
  const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
  // The environment this node and its children see.
  const EnvironmentValues& environment() const { return *environment_; }
  const QRectF& frame() const { return frame_; }
  const QString& key() const { return key_; }
  Runtime& runtime() const { return runtime_; }
  Surface& surface() const { return surface_; }
  const std::shared_ptr<detail::NodeToken>& token() const { return token_; }
  std::weak_ptr<detail::NodeToken> weak() const { return token_; }

  template <class L> L& local() {
    if (!local_) local_ = std::make_unique<L>();
    return static_cast<L&>(*local_);
  }
  bool hasLocal() const { return local_ != nullptr; }

  // Re-evaluates the node in the next pass.
  void invalidate();
  // Drops the cached sizes of this node and its ancestors.
  void invalidateLayout();

  QSizeF sizeThatFits(Proposal proposal);
  // The size the node takes at the least: offered no length along a stack's
  // axis, a text answers its widest word rather than nothing, so that the
  // stack keeps words whole where it has room for them.
  QSizeF leastSize(Proposal proposal);
  void place(const QRectF& frame);
  void paint(QPainter& painter);

  // The children that take part in a stack's layout (groups flattened, empty
  // views left out); kept until the subtree changes.
  const std::vector<Node*>& layoutChildren() const;
  // The node after views, ids and other pass-through wrappers.
  const Node* content() const;
  bool isEmptyContent() const;
  // False for a row of a lazy stack that has not come near the viewport yet:
  // it has its element and identity but no children until it is built.
  bool isBuilt() const { return built_; }
  // False for a row of a lazy stack or grid while it is out of sight (its
  // views have not appeared, or have disappeared); true for every other node.
  bool isInSight() const { return inSight_; }
  // Whether something in the subtree changed since it was last placed.
  bool needsPlacement() const { return needsPlace_; }

private:
  friend class Runtime;
  friend std::shared_ptr<detail::CellBase>
  detail::mountedCell(const void*, const std::function<std::shared_ptr<detail::CellBase>()>&);

  Runtime& runtime_;
  Surface& surface_;
  Node* parent_;
  Element element_;
  QString key_;
  int depth_;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::pair<std::ptrdiff_t, std::shared_ptr<detail::CellBase>>> cells_;
  std::shared_ptr<const EnvironmentValues> environment_;
  // What environment_ was made from: the parent's, and the modifier that
  // transformed it.
  std::shared_ptr<const EnvironmentValues> baseEnvironment_;
  std::shared_ptr<const Primitive> environmentFrom_;
  std::shared_ptr<detail::NodeToken> token_;
  std::unique_ptr<NodeLocal> local_;
  QRectF frame_;
  // The sizes answered since the layout was last invalidated. A proposal is
  // kept as the bits of its lengths (an unset one as a NaN), with whether
  // least sizes were measured; once full, the oldest answer gives way.
  struct CachedSize {
    std::uint64_t width;
    std::uint64_t height;
    bool least;
    QSizeF size;
  };
  static constexpr std::uint8_t cachedSizeCount = 32;
  std::vector<CachedSize> sizes_;
  mutable std::vector<Node*> layoutChildren_;
  mutable bool layoutChildrenValid_ = false;
  bool needsPlace_ = true;
  bool dirty_ = false;
  bool built_ = true;
  bool inSight_ = true;
  std::uint8_t oldestSize_ = 0; // the kept size that gives way next
};

} // namespace ui
