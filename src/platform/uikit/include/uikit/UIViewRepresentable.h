#pragma once
// Brings a view of this layer into a declarative screen, as a hosted widget
// of the view layer. A representable is a view value with
//
//   using UIViewType = SomeView;
//   Coordinator makeCoordinator() const;        // optional
//   std::shared_ptr<SomeView> makeUIView(UIViewRepresentableContext<Coordinator>& context) const;
//   void updateUIView(SomeView& view, UIViewRepresentableContext<Coordinator>& context) const;
//
// and a body of `return uikit::representedView(*this);`. When its node
// mounts, the coordinator is made first, then the view; both live as long as
// the node. updateUIView runs after the view is made and after every later
// evaluation, with the representable its parent gave last; what it reads
// through bindings evaluates it again when it changes. The view fills the
// node's frame and becomes the first responder when the node is given the
// focus. A view that someone else still holds outlives the node; a
// representable that makes no view shows nothing.

#include "uikit/UIView.h"

#include "ui/Views.h"

#include <concepts>
#include <memory>
#include <utility>

namespace uikit {

// The coordinator of a representable that makes none.
struct EmptyCoordinator {};

template <class Coordinator> struct UIViewRepresentableContext {
  Coordinator& coordinator;
};

namespace detail {
template <class R> auto makeCoordinator(const R& representable) {
  if constexpr (requires { representable.makeCoordinator(); })
    return representable.makeCoordinator();
  else
    return EmptyCoordinator{};
}
} // namespace detail

template <class R> using CoordinatorOf = decltype(detail::makeCoordinator(std::declval<const R&>()));

template <class R>
concept UIViewRepresentable =
    requires(const R& representable, typename R::UIViewType& view,
             UIViewRepresentableContext<CoordinatorOf<R>>& context) {
      { representable.makeUIView(context) } -> std::convertible_to<std::shared_ptr<typename R::UIViewType>>;
      representable.updateUIView(view, context);
    };

// The hosted widget: keeps the coordinator and the view, which fills it.
class UIViewHost final : public QWidget {
  Q_OBJECT

public:
  UIViewHost(std::shared_ptr<void> coordinator, std::shared_ptr<UIView> view);
  // Lets go of the view before the coordinator, so that a view only the host
  // holds never calls on a coordinator that is gone.
  ~UIViewHost() override;

  UIView* view() const { return view_.get(); }
  void* coordinator() const { return coordinator_.get(); }

protected:
  // Hands the focus on to the view. No focus proxy: through one, a hidden
  // view would be picked for the focus when the window becomes active.
  void focusInEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  std::shared_ptr<void> coordinator_;
  std::shared_ptr<UIView> view_;
};

template <UIViewRepresentable R> ui::Element representedView(R representable) {
  using Coordinator = CoordinatorOf<R>;
  using View = typename R::UIViewType;
  ui::HostedWidget hosted;
  hosted.make = [representable]() -> QWidget* {
    auto coordinator = std::make_shared<Coordinator>(detail::makeCoordinator(representable));
    UIViewRepresentableContext<Coordinator> context{*coordinator};
    std::shared_ptr<UIView> view = representable.makeUIView(context);
    return new UIViewHost(std::move(coordinator), std::move(view));
  };
  hosted.update = [representable](QWidget* widget) {
    auto& host = static_cast<UIViewHost&>(*widget);
    if (!host.view()) return;
    UIViewRepresentableContext<Coordinator> context{*static_cast<Coordinator*>(host.coordinator())};
    representable.updateUIView(static_cast<View&>(*host.view()), context);
  };
  return ui::Hosted(std::move(hosted));
}

} // namespace uikit
