#include "controls/LoadingView.h"

#include "controls/Looks.h"

ui::Element LoadingView::body() const {
  return ui::VStack({ui::ProgressView().padding(ui::Edge::bottom), looks::logo()}).padding();
}
