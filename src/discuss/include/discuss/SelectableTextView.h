#pragma once
// A text shown read-only but selectable in a platform text view, inset 10
// points with corners of radius 15. The colours are taken when the view is
// made; the text on every update.

#include "uikit/UITextView.h"
#include "uikit/UIViewRepresentable.h"

#include <QColor>

struct SelectableTextView {
  using UIViewType = uikit::UITextView;

  QString text;
  QColor backgroundColor;
  QColor textColor;

  std::shared_ptr<uikit::UITextView> makeUIView(uikit::UIViewRepresentableContext<uikit::EmptyCoordinator>&) const;
  void updateUIView(uikit::UITextView& view, uikit::UIViewRepresentableContext<uikit::EmptyCoordinator>&) const;
  ui::Element body() const { return uikit::representedView(*this); }
};
