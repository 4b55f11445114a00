#include "controls/LoadingView.h"

#include "controls/Logo.h"

ui::Element LogoImage() {
  return ui::Image(logoImage())
      .resizable()
      .aspectRatio(ui::ContentMode::fit)
      .clipShape({ui::ShapeKind::roundedRectangle, 12})
      .frame(ui::FixedFrame{.width = 40, .height = 40});
}

ui::Element LoadingView::body() const {
  return ui::VStack({ui::ProgressView().padding(ui::Edge::bottom), LogoImage()}).padding();
}
