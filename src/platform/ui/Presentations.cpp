// Sheets, popovers, alerts, confirmation dialogs and context menus. Each open
// presentation is a surface of its own; its binding decides whether it shows,
// and every way of closing it writes false.
#include "Primitives.h"

namespace ui {

namespace {

using namespace detail;

// Takes the keyboard focus as it appears.
class FocusOnAppear final : public PassThrough {
public:
  void appear(Node& node) const override {
    for (Node* n = &node; n; n = n->children().empty() ? nullptr : n->children().front().get())
      if (isFocusable(*n)) {
        node.runtime().setFocus(n, true);
        return;
      }
  }
  bool hasAppearAction() const override { return true; }
};

Element alertButton(const AlertButton& button, Binding<bool> isPresented) {
  auto action = button.action;
  Color color = button.role == ButtonRole::destructive ? Color::red : Color::blue;
  Element label = Text(button.title)
                      .font(button.isDefault ? Font::headline : Font::body)
                      .foregroundColor(color)
                      .frame(FlexibleFrame{.maxWidth = infinity})
                      .padding(verticalEdges, 11)
                      .contentShape();
  Element element = Button(
                        [isPresented, action] {
                          isPresented.set(false);
                          if (action) action();
                        },
                        label, button.role)
                        .buttonStyle(ButtonStyle::plain());
  if (button.isDefault) element = element.keyboardShortcut(KeyboardShortcut::defaultAction);
  return element;
}

Element alertContent(const QString& title, const QString& message, const std::vector<AlertButton>& buttons,
                     Binding<bool> isPresented, bool dialog) {
  std::vector<Element> header{Text(title).font(dialog ? Font::footnote : Font::headline)};
  if (!message.isEmpty()) header.push_back(Text(message).font(Font::footnote));
  std::vector<Element> rows{VStack(HorizontalAlignment::center, 4, header).padding(16), Divider()};
  // A dialog opens with the focus on its cancel button: Return or Space
  // right away keeps what the dialog asks about.
  const auto button = [&](const AlertButton& shown) {
    const Element element = alertButton(shown, isPresented);
    if (!dialog || shown.role != ButtonRole::cancel) return element;
    return Element(std::make_shared<FocusOnAppear>(), {element});
  };
  if (buttons.size() == 2 && !dialog) {
    rows.push_back(
        HStack(VerticalAlignment::center, 0,
               {button(buttons[0]), Divider(), button(buttons[1])})
            .fixedSize(false, true));
  } else {
    for (size_t i = 0; i < buttons.size(); ++i) {
      if (i > 0) rows.push_back(Divider());
      rows.push_back(button(buttons[i]));
    }
  }
  return VStack(HorizontalAlignment::center, 0, rows).background(Color::white.opacity(0.97)).cornerRadius(14);
}

// The action Escape runs: the cancel button's, else a plain close.
std::function<void()> cancelAction(const std::vector<AlertButton>& buttons, Binding<bool> isPresented) {
  for (auto& button : buttons)
    if (button.role == ButtonRole::cancel)
      return [isPresented, action = button.action] {
        isPresented.set(false);
        if (action) action();
      };
  return [isPresented] { isPresented.set(false); };
}

class PresentationModifier final : public PassThrough {
public:
  struct Spec {
    Surface::Kind kind;
    Binding<bool> isPresented;
    std::function<Element()> content;
    SheetOptions sheet;
    PopoverOptions popover;
    std::function<void()> cancel;
  };
  explicit PresentationModifier(Spec spec) : spec_(std::move(spec)) {}
  QString role() const override { return QStringLiteral("presenter"); }

  std::vector<Element> evaluate(Node& node, const std::vector<Element>& children) const override {
    Runtime& runtime = node.runtime();
    if (spec_.isPresented.get()) {
      // Read here, so a write of the selection reaches the open surface.
      if (const auto& selection = detentSelection()) (void)selection->get();
      runtime.defer([weak = node.weak(), self = shared(node)] {
        if (auto token = weak.lock(); token && token->node) self->show(*token->node);
      });
    } else if (Surface* surface = runtime.surfacePresentedBy(node, spec_.kind)) {
      runtime.closeSurface(*surface);
    }
    return children;
  }
  void disappear(Node& node) const override {
    if (Surface* surface = node.runtime().surfacePresentedBy(node, spec_.kind))
      node.runtime().closeSurface(*surface);
  }

private:
  static std::shared_ptr<const PresentationModifier> shared(Node& node) {
    return std::static_pointer_cast<const PresentationModifier>(node.element().primitivePointer());
  }
  // Opens the surface, or gives the open one this evaluation's content.
  // Runs after the presenter's subtree is built, so the anchor has a node.
  // What the content reads is the presenter's to follow: a change evaluates
  // it again, and so the open surface gets the new content.
  void show(Node& node) const {
    Runtime& runtime = node.runtime();
    if (&node.element().primitive() != this) return; // a newer evaluation shows its own content
    Element content = [&] {
      ReaderScope reading(node.token());
      return decorated(spec_.content(), node);
    }();
    Surface* surface = runtime.surfacePresentedBy(node, spec_.kind);
    if (surface) {
      runtime.updateSurfaceContent(*surface, content);
    } else {
      auto isPresented = spec_.isPresented;
      surface = &runtime.openSurface(node, spec_.kind, content, [isPresented] { isPresented.set(false); });
    }
    runtime.configureSurface(*surface, spec_.sheet, spec_.popover, {}, spec_.cancel);
  }
  const std::optional<Binding<PresentationDetent>>& detentSelection() const {
    return spec_.kind == Surface::Kind::popover ? spec_.popover.selection : spec_.sheet.selection;
  }
  // The drag indicator: shown when asked for or when there are detents to
  // move between; a tap moves the presenter's surface to its next detent.
  Element withDragIndicator(Element content, Node& presenter) const {
    const auto& detents = Surface::detents(spec_.kind, spec_.sheet, spec_.popover, presenter.environment().idiom);
    const bool shown = detents.size() > 1 || (spec_.kind == Surface::Kind::sheet && spec_.sheet.dragIndicator);
    Element indicator = Capsule().fill(Color::gray.opacity(0.5)).frame(FixedFrame{36, 5});
    if (detents.size() > 1) {
      auto step = [weak = presenter.weak(), kind = spec_.kind] {
        auto token = weak.lock();
        if (!token || !token->node) return;
        Runtime& runtime = token->node->runtime();
        if (Surface* surface = runtime.surfacePresentedBy(*token->node, kind))
          if (auto current = surface->detent()) runtime.selectDetent(*surface, nextDetent(surface->detents(), *current));
      };
      indicator = Button(step, indicator.padding(verticalEdges, 6).padding(horizontalEdges, 12).contentShape())
                      .buttonStyle(ButtonStyle::plain())
                      .id(QStringLiteral("dragIndicator"));
    } else {
      indicator = indicator.padding(top, 6);
    }
    return content.overlay(If(shown, indicator), Alignment::top);
  }
  Element decorated(Element content, Node& presenter) const {
    switch (spec_.kind) {
    case Surface::Kind::sheet:
      // Content taller than its sheet scrolls, so its foot (often its
      // buttons) can be reached in a window lower than the content.
      return withDragIndicator(
                 OverflowScrollView(content.frame(FlexibleFrame{.maxWidth = infinity, .maxHeight = infinity})
                                        .background(Color::white)),
                 presenter)
          .cornerRadius(10);
    case Surface::Kind::popover: {
      // At a detent the popover is as high as the detent says.
      Element popover = spec_.popover.detents.empty() ? content : content.frame(FlexibleFrame{.maxHeight = infinity});
      return withDragIndicator(popover.background(Color::white), presenter).cornerRadius(8);
    }
    case Surface::Kind::menu:
      return content.background(Color::white).cornerRadius(8);
    default:
      return content;
    }
  }
  Spec spec_;
};

class ContextMenuModifier final : public PassThrough {
public:
  explicit ContextMenuModifier(std::vector<Element> items) : items_(std::move(items)) {}
  QString role() const override { return QStringLiteral("contextMenu"); }
  std::vector<Element> evaluate(Node& node, const std::vector<Element>& children) const override {
    auto& request = node.local<ContextMenuOpen>();
    Runtime& runtime = node.runtime();
    Surface* surface = runtime.surfacePresentedBy(node, Surface::Kind::menu);
    if (request.requested && !surface) {
      request.requested = false;
      auto weak = node.weak();
      auto close = [weak] {
        if (auto token = weak.lock(); token && token->node)
          if (Surface* open = token->node->runtime().surfacePresentedBy(*token->node, Surface::Kind::menu))
            token->node->runtime().closeSurface(*open);
      };
      QPointF at = request.at;
      std::vector<Element> items = items_;
      node.runtime().defer([weak, items, close, at] {
        auto token = weak.lock();
        if (!token || !token->node) return;
        Element content = VStack(HorizontalAlignment::leading, 4, items)
                              .padding(8)
                              .buttonStyle(ButtonStyle::plain())
                              .background(Color::white)
                              .cornerRadius(8);
        Surface& opened =
            token->node->runtime().openSurface(*token->node, Surface::Kind::menu, content, close);
        token->node->runtime().configureSurface(opened, {}, {}, at, nullptr);
      });
    }
    return children;
  }
  void disappear(Node& node) const override {
    if (Surface* surface = node.runtime().surfacePresentedBy(node, Surface::Kind::menu))
      node.runtime().closeSurface(*surface);
  }

private:
  std::vector<Element> items_;
};

} // namespace

Element Element::sheet(Binding<bool> isPresented, std::function<Element()> content,
                       SheetOptions options) const {
  PresentationModifier::Spec spec{Surface::Kind::sheet, isPresented, std::move(content),
                                  std::move(options),   {},          {}};
  return Element(std::make_shared<PresentationModifier>(std::move(spec)), {*this});
}

Element Element::popover(Binding<bool> isPresented, std::function<Element()> content,
                         PopoverOptions options) const {
  PresentationModifier::Spec spec{Surface::Kind::popover, isPresented, std::move(content), {}, options, {}};
  return Element(std::make_shared<PresentationModifier>(std::move(spec)), {*this});
}

Element Element::alert(const QString& title, Binding<bool> isPresented, std::vector<AlertButton> buttons,
                       const QString& message) const {
  if (buttons.empty()) buttons.push_back({QStringLiteral("OK"), nullptr, ButtonRole::cancel, true});
  auto content = [=] { return alertContent(title, message, buttons, isPresented, false); };
  PresentationModifier::Spec spec{
      Surface::Kind::alert, isPresented, content, {}, {}, cancelAction(buttons, isPresented)};
  return Element(std::make_shared<PresentationModifier>(std::move(spec)), {*this});
}

Element Element::confirmationDialog(const QString& title, Binding<bool> isPresented,
                                    std::vector<AlertButton> buttons, const QString& message) const {
  bool hasCancel =
      std::any_of(buttons.begin(), buttons.end(), [](auto& b) { return b.role == ButtonRole::cancel; });
  if (!hasCancel) buttons.push_back({QStringLiteral("Cancel"), nullptr, ButtonRole::cancel});
  std::stable_partition(buttons.begin(), buttons.end(), [](auto& b) { return b.role != ButtonRole::cancel; });
  auto content = [=] { return alertContent(title, message, buttons, isPresented, true); };
  PresentationModifier::Spec spec{Surface::Kind::confirmationDialog, isPresented, content, {}, {},
                                  cancelAction(buttons, isPresented)};
  return Element(std::make_shared<PresentationModifier>(std::move(spec)), {*this});
}

Element Element::contextMenu(std::vector<Element> items) const {
  return Element(std::make_shared<ContextMenuModifier>(std::move(items)), {*this});
}

} // namespace ui
