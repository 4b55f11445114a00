#include "placeholders/Placeholders.h"

#include "discuss/InteractiveViews.h"

ui::Element placeholderBody(const QString& identity, std::optional<double> height) {
  const ui::Element place = ui::Element(ui::Color::clear);
  if (height)
    return place.frame(ui::FlexibleFrame{.maxWidth = ui::infinity}).frame(ui::FixedFrame{.height = height}).id(identity);
  return place.frame(ui::FlexibleFrame{.maxWidth = ui::infinity, .maxHeight = ui::infinity}).id(identity);
}

ui::Element RightSidebar::body() const {
  return ui::Element(InteractiveViews(interactiveSession.shared(), newQuestion, entry, selectedPersonality, isWake,
                                      isSignedIn, ui::Binding<bool>::constant(showSignInPopover)))
      .id("RightSidebar");
}
