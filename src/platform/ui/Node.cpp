#include "ui/Node.h"

#include <utility>

#include "Primitives.h"
#include "ui/Runtime.h"
#include "ui/State.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace ui {

namespace {
struct Mount {
  Node* node;
  const char* begin;
  const char* end;
};
thread_local std::vector<Mount> mounts;
thread_local detail::NodeToken* currentReader = nullptr;
thread_local std::shared_ptr<detail::NodeToken> currentReaderShared;
// The check of the part being read, while one is.
thread_local std::shared_ptr<const std::function<bool()>> currentPart;

const Mount* mountHolding(const void* member) {
  auto* address = static_cast<const char*>(member);
  for (auto it = mounts.rbegin(); it != mounts.rend(); ++it)
    if (address >= it->begin && address < it->end) return &*it;
  return nullptr;
}
} // namespace

namespace detail {

void Dependency::track() const {
  if (!currentReader) return;
  const bool byPart = currentPart != nullptr;
  if (byPart) currentReader->partReads.emplace_back(this, currentPart);
  for (auto& reader : readers_)
    if (auto r = reader.token.lock(); r.get() == currentReader) {
      reader.byParts = reader.byParts && byPart;
      return;
    }
  std::erase_if(readers_, [](auto& r) { return r.token.expired(); });
  readers_.push_back({currentReaderShared, byPart});
}

namespace {
// Whether every part `token`'s node read through `dependency` is as it was
// read; false when it read none (its evaluation did not read the value).
bool partsUnchanged(const NodeToken& token, const Dependency* dependency) {
  bool read = false;
  for (const auto& [through, unchanged] : token.partReads) {
    if (through != dependency) continue;
    if (!(*unchanged)()) return false;
    read = true;
  }
  return read;
}
} // namespace

void Dependency::changed() const {
  auto readers = std::move(readers_);
  readers_.clear();
  // The checks read values for no body.
  const ReaderScope none(nullptr);
  const auto part = std::exchange(currentPart, nullptr);
  for (auto& reader : readers) {
    auto r = reader.token.lock();
    if (!r || !r->node) continue;
    if (reader.byParts && partsUnchanged(*r, this)) readers_.push_back(std::move(reader));
    else r->node->invalidate();
  }
  currentPart = part;
}

bool isReading() { return currentReader != nullptr; }

PartRead::PartRead(std::function<bool()> unchanged)
    : previous_(std::exchange(currentPart, std::make_shared<const std::function<bool()>>(std::move(unchanged)))) {}

PartRead::~PartRead() { currentPart = std::move(previous_); }

std::shared_ptr<CellBase> mountedCell(const void* member,
                                      const std::function<std::shared_ptr<CellBase>()>& make) {
  auto* mount = mountHolding(member);
  if (!mount) return nullptr;
  auto offset = static_cast<const char*>(member) - mount->begin;
  auto& cells = mount->node->cells_;
  auto it = std::lower_bound(cells.begin(), cells.end(), offset, [](auto& c, auto o) { return c.first < o; });
  if (it != cells.end() && it->first == offset) return it->second;
  return cells.insert(it, {offset, make()})->second;
}

const EnvironmentValues* mountedEnvironment(const void* member) {
  auto* mount = mountHolding(member);
  return mount ? &mount->node->environment() : nullptr;
}

void missingEnvironmentObject(const char* typeName) {
  qFatal("No environment object of type %s: a view reads one that no ancestor provides", typeName);
}

std::vector<Element> ViewPrimitiveBase::evaluate(Node& node, const std::vector<Element>&) const {
  auto* begin = static_cast<const char*>(viewAddress());
  mounts.push_back({&node, begin, begin + viewSize()});
  struct Pop {
    ~Pop() { mounts.pop_back(); }
  } pop;
  return {body()};
}

ReaderScope::ReaderScope(const std::shared_ptr<NodeToken>& token)
    : previous(currentReader), previousShared(std::move(currentReaderShared)) {
  currentReader = token.get();
  currentReaderShared = token;
}

ReaderScope::~ReaderScope() {
  currentReader = previous;
  currentReaderShared = std::move(previousShared);
}

} // namespace detail

const EnvironmentValues& environment() {
  static const EnvironmentValues defaults;
  return mounts.empty() ? defaults : mounts.back().node->environment();
}

Node::Node(Runtime& runtime, Surface& surface, Node* parent, Element element, QString key)
    : runtime_(runtime), surface_(surface), parent_(parent), element_(std::move(element)),
      key_(std::move(key)), depth_(parent ? parent->depth_ + 1 : 0),
      token_(std::make_shared<detail::NodeToken>(detail::NodeToken{this})) {}

Node::~Node() { token_->node = nullptr; }

void Node::invalidate() { runtime_.markDirty(*this); }

void Node::invalidateLayout() {
  for (Node* n = this; n; n = n->parent_) {
    n->sizes_.clear();
    n->oldestSize_ = 0;
    n->layoutChildrenValid_ = false;
    n->needsPlace_ = true;
  }
  runtime_.layoutNeeded_ = true;
}

namespace {
std::uint64_t lengthBits(std::optional<double> length) {
  return std::bit_cast<std::uint64_t>(length.value_or(std::numeric_limits<double>::quiet_NaN()));
}
} // namespace

QSizeF Node::sizeThatFits(Proposal proposal) {
  const bool least = runtime_.measuresLeastSizes();
  const std::uint64_t width = lengthBits(proposal.width), height = lengthBits(proposal.height);
  for (const auto& cached : sizes_)
    if (cached.width == width && cached.height == height && cached.least == least) return cached.size;
  const QSizeF size = primitive().sizeThatFits(*this, proposal);
  const CachedSize answer{width, height, least, size};
  if (sizes_.size() < cachedSizeCount) {
    sizes_.push_back(answer);
  } else {
    sizes_[oldestSize_] = answer;
    oldestSize_ = std::uint8_t((oldestSize_ + 1) % cachedSizeCount);
  }
  return size;
}

QSizeF Node::leastSize(Proposal proposal) {
  const bool outermost = !std::exchange(runtime_.measuringLeastSizes_, true);
  const QSizeF size = sizeThatFits(proposal);
  if (outermost) runtime_.measuringLeastSizes_ = false;
  return size;
}

void Node::place(const QRectF& frame) {
  if (!needsPlace_ && frame == frame_) return;
  frame_ = frame;
  needsPlace_ = false;
  primitive().place(*this, frame);
}

void Node::paint(QPainter& painter) {
  primitive().paint(*this, painter);
  if (runtime().showsFocus() && runtime().focusedNode() == this && !hostedWidget(*this))
    detail::paintFocusRing(*this, painter);
}

const Node* Node::content() const {
  const Node* n = this;
  while (n->primitive().passesThrough() && n->children_.size() == 1) n = n->children_.front().get();
  return n;
}

bool Node::isEmptyContent() const {
  const Node* n = content();
  if (n->primitive().isEmpty()) return true;
  if (n->primitive().isGroup()) return n->layoutChildren().empty();
  return false;
}

const std::vector<Node*>& Node::layoutChildren() const {
  if (layoutChildrenValid_) return layoutChildren_;
  layoutChildren_.clear();
  layoutChildren_.reserve(children_.size());
  for (auto& child : children_) {
    const Node* c = child->primitive().isGroup() ? child.get() : child->content();
    if (detail::lazyRowSource(*c)) {
      // its rows, made or not, are counted by the lazy container
      layoutChildren_.push_back(const_cast<Node*>(c));
    } else if (c->primitive().isGroup()) {
      auto& inner = c->layoutChildren();
      layoutChildren_.insert(layoutChildren_.end(), inner.begin(), inner.end());
    } else if (!c->primitive().isEmpty()) {
      layoutChildren_.push_back(child.get());
    }
  }
  layoutChildrenValid_ = true;
  return layoutChildren_;
}

} // namespace ui
