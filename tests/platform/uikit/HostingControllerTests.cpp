// The hosting controller mounts its root view with the device idiom in the
// root environment, and presentations inherit it.
#include "uikit/UIHostingController.h"

#include "foundation/Settings.h"
#include "ui/HostingWidget.h"
#include "ui/Views.h"

#include <gtest/gtest.h>

namespace {

struct IdiomLabel {
  ui::Element body() const {
    switch (ui::environment().idiom) {
    case ui::Idiom::phone:
      return ui::Text("phone");
    case ui::Idiom::pad:
      return ui::Text("pad");
    case ui::Idiom::mac:
      return ui::Text("mac");
    }
    return ui::Text("");
  }
};

void collectTexts(const ui::Node& node, QStringList& texts) {
  if (node.primitive().role() == QLatin1String("text")) texts << node.primitive().label();
  for (const auto& child : node.children()) collectTexts(*child, texts);
}

TEST(HostingController, TheWindowASheetAndAPopoverReadTheDeviceIdiomFromTheEnvironment) {
  const struct {
    const char* setting;
    const char* shown;
  } cases[] = {{"phone", "phone"}, {"pad", "pad"}, {"mac", "mac"}};
  for (const auto& c : cases) {
    foundation::ScopedSetting idiom("deviceIdiom", c.setting);
    const auto open = ui::Binding<bool>::constant(true);
    uikit::UIHostingController controller(ui::Element(IdiomLabel{}).sheet(open, [open] {
      return ui::Element(IdiomLabel{}).popover(open, [] { return ui::Element(IdiomLabel{}); });
    }));
    auto& hosting = dynamic_cast<ui::HostingWidget&>(*controller.view());
    while (hosting.runtime().hasPendingWork()) hosting.runtime().update();

    const auto& surfaces = hosting.runtime().surfaces();
    ASSERT_EQ(surfaces.size(), 3u) << c.setting; // the window, the sheet, the popover on it
    for (const auto& surface : surfaces) {
      QStringList texts;
      collectTexts(surface->root(), texts);
      EXPECT_EQ(texts, QStringList{c.shown}) << c.setting;
    }
  }
}

} // namespace
