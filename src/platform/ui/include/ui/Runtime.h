#pragma once
// The update loop and the surfaces. A Runtime mounts a root element on the
// window surface; presentations (sheets, popovers, alerts, dialogs, menus) add
// surfaces of their own above it, in the order they open.
//
// When something a body read changes, the node is marked dirty and one pass is
// scheduled on the main queue. A pass re-evaluates dirty bodies (parents
// first), reconciles the new element trees with the nodes, fires appear and
// disappear actions (parent first), then change actions, and repeats until
// nothing is dirty (at most `passLimit` rounds, with a log line when the limit
// is hit). Layout follows, and `onChanged` tells the renderer to repaint.

#include "ui/Element.h"
#include "ui/Environment.h"
#include "ui/Node.h"

#include <QPointF>
#include <QSizeF>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <typeindex>
#include <unordered_map>
#include <vector>

class QWidget;

namespace ui {

class Surface {
public:
  enum class Kind { window, sheet, popover, alert, confirmationDialog, menu };

  Kind kind() const { return kind_; }
  Node& root() const { return *root_; }
  // In window coordinates.
  const QRectF& frame() const { return frame_; }
  bool isModal() const {
    return kind_ == Kind::sheet || kind_ == Kind::alert || kind_ == Kind::confirmationDialog;
  }
  const SheetOptions& sheetOptions() const { return sheet_; }
  // The detents of a sheet or popover, and the one it rests at (none without
  // detents). A sheet on the Mac has none: it takes its content's height.
  const std::vector<PresentationDetent>& detents() const;
  static const std::vector<PresentationDetent>& detents(Kind kind, const SheetOptions& sheet,
                                                        const PopoverOptions& popover, Idiom idiom);
  std::optional<PresentationDetent> detent() const;
  // The node whose modifier presented this surface (null for the window).
  Node* presenter() const { return presenter_; }
  // Closes the presentation the way the user would (writes false).
  void dismiss() const {
    if (dismiss_) dismiss_();
  }
  // Whether Escape or a click outside may close it.
  bool dismissesInteractively() const { return !sheet_.interactiveDismissDisabled; }

private:
  friend class Runtime;
  Kind kind_ = Kind::window;
  std::unique_ptr<Node> root_;
  QRectF frame_;
  Node* presenter_ = nullptr;
  SheetOptions sheet_;
  PopoverOptions popover_;
  QPointF anchorPoint_;
  std::optional<PresentationDetent> chosenDetent_; // the user's last choice
  std::function<void()> dismiss_;
  std::function<void()> cancel_; // Escape on alerts and dialogs
  EnvironmentValues environment_;
};

class Runtime {
public:
  Runtime(Element root, QSizeF windowSize, EnvironmentValues environment = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  Surface& window() const { return *surfaces_.front(); }
  const std::vector<std::unique_ptr<Surface>>& surfaces() const { return surfaces_; }
  Surface& topSurface() const { return *surfaces_.back(); }
  QSizeF windowSize() const { return windowSize_; }
  void setWindowSize(QSizeF size);

  // Runs a pass now if anything is pending (normally a main-queue task does).
  void update();
  bool hasPendingWork() const;
  int passLimit = 100;

  // Input, in window coordinates. A tap reaches the innermost hit-testable
  // view under the point on the topmost surface that takes it.
  bool tap(QPointF point, int count = 1);
  // A tap that reached `node` another way (a hosted widget took the click):
  // focuses it and runs the tap actions from it outward, as `tap` does.
  bool tapFrom(Node& node, int count = 1);
  bool secondaryClick(QPointF point);
  // The user moves a sheet or popover to one of its detents.
  void selectDetent(Surface& surface, const PresentationDetent& detent);
  void hover(QPointF point);
  // Presses and releases keys (Qt::Key); `text` is typed into a focused field.
  // The arrows up and down, Page Up, Page Down, Home and End scroll the
  // vertical scroll view that holds the focus, else the one under the pointer.
  bool key(int qtKey);
  void scroll(QPointF point, double deltaY, double deltaX = 0);
  Node* hitTest(QPointF point) const;
  Node* focusedNode() const;
  // `shown`: the focus came by the keyboard (Tab, a dialog's opening), and a
  // control without a widget of its own shows it in a ring; a click's focus
  // shows none.
  void setFocus(Node* node, bool shown = false);
  bool showsFocus() const { return focusShown_; }

  // Called after a pass that changed something (the renderer repaints).
  std::function<void()> onChanged;
  // Called instead after a pass whose only changes were inside nodes that
  // kept their frames: the renderer repaints that area of the surface alone.
  std::function<void(const Surface& surface, const QRectF& area)> onAreaChanged;
  // Called for each node a pass evaluates (tests count them).
  std::function<void(const Node& node)> onEvaluated;
  // Called when the keyboard focus moved to another view (or to none).
  std::function<void(Node* node)> onFocusChanged;
  // Called when a surface opens or closes (the renderer adds or removes widgets).
  std::function<void()> onSurfacesChanged;
  // Called, after the log line, for two siblings given the same explicit id
  // (the test host fails the test).
  std::function<void(const QString& viewType, const QString& identity)> onIdentityConflict;
  // The widget that hosts native widgets of a surface (null when headless).
  std::function<QWidget*(const Surface&)> hostWidgetFor;

  // Used by primitives.
  void markDirty(Node& node);
  // A lazy row came into sight: its views appear. A row built out of sight
  // waits for this; one that leaves sight disappears, and appears again when
  // it comes back.
  void reveal(Node& row);
  void conceal(Node& row);
  // Builds a lazy row held back so far (out of sight until revealed).
  void buildRow(Node& row);
  // Makes and builds row `index` of a row source's node (out of sight until
  // revealed).
  Node& makeRow(Node& source, int index);
  void setNeedsLayout();
  // Whether sizes are measured for `Node::leastSize`.
  bool measuresLeastSizes() const { return measuringLeastSizes_; }
  // One log line, then onIdentityConflict, for two children of `parent` given
  // the same explicit id.
  void reportDuplicateIdentity(const Node& parent, const QString& identity);
  void defer(std::function<void()> action); // runs with the appear/disappear actions
  void deferChange(std::function<void()> action);
  Surface& openSurface(Node& presenter, Surface::Kind kind, Element content, std::function<void()> dismiss);
  void closeSurface(Surface& surface);
  Surface* surfacePresentedBy(const Node& presenter, Surface::Kind kind) const;
  // Whether `surface` is still open; the address is compared, never read.
  bool isOpen(const Surface* surface) const;
  void updateSurfaceContent(Surface& surface, Element content);
  void configureSurface(Surface& surface, SheetOptions sheet, PopoverOptions popover, QPointF anchor,
                        std::function<void()> cancel);
  // Storage primitives share among this runtime's nodes (one of each type,
  // kept until the runtime goes), such as texts already laid out.
  template <class L> L& shared() {
    auto& slot = shared_[std::type_index(typeid(L))];
    if (!slot) slot = std::make_unique<L>();
    return static_cast<L&>(*slot);
  }

private:
  friend class Node;
  void schedule();
  void rebuild(Node& node);
  void reconcileChildren(Node& node, std::vector<Element> elements);
  void reportDuplicateIdentities(const Node& node, const std::vector<Element>& elements);
  bool isUnchanged(const Node& child, const Element& element) const;
  void unmount(Node& node);
  void queueAppear(Node& node);
  bool runRound();
  void layout();
  void layoutSurface(Surface& surface);
  std::unique_ptr<Surface> makeSurface(Surface::Kind kind, Element content,
                                       const EnvironmentValues& environment, int depthBase);
  std::vector<Node*> focusableNodes(const Surface& surface) const;
  bool scrollByKey(int qtKey);

  QSizeF windowSize_;
  std::vector<std::unique_ptr<Surface>> surfaces_;
  std::vector<std::weak_ptr<detail::NodeToken>> dirty_;
  std::vector<std::function<void()>> events_;
  std::vector<std::function<void()>> changes_;
  std::weak_ptr<detail::NodeToken> focused_;
  bool focusShown_ = false;
  std::weak_ptr<detail::NodeToken> hovered_;
  std::optional<QPointF> pointer_; // where the pointer last moved, clicked or scrolled
  bool scheduled_ = false;
  bool layoutNeeded_ = true;
  bool surfacesChanged_ = false;
  bool changed_ = false;
  std::map<const Surface*, QRectF> changedAreas_; // of nodes that kept their frames
  bool measuringLeastSizes_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::unordered_map<std::type_index, std::unique_ptr<NodeLocal>> shared_;
};

} // namespace ui
