#include "discuss/SelectableTextView.h"

std::shared_ptr<uikit::UITextView>
SelectableTextView::makeUIView(uikit::UIViewRepresentableContext<uikit::EmptyCoordinator>&) const {
  auto view = std::make_shared<uikit::UITextView>();
  view->setBackgroundColor(backgroundColor);
  view->setTextColor(textColor);
  view->setEditable(false);
  view->setSelectable(true);
  view->setUserInteractionEnabled(true);
  view->setTextContainerInset({10, 10, 10, 10});
  view->setCornerRadius(15);
  return view;
}

void SelectableTextView::updateUIView(uikit::UITextView& view,
                                      uikit::UIViewRepresentableContext<uikit::EmptyCoordinator>&) const {
  view.setText(text);
}
