#pragma once
// The looks the help panel, the feedback card and the right column share.

#include "controls/Logo.h"
#include "ui/Views.h"

#include <functional>

// A plain button whose label sits on a pale blue pill: 5 points of padding,
// blue at opacity 0.2 over white, corners of radius 15.
inline ui::Element bluePill(ui::Element label) {
  using namespace ui;
  return label.padding(5).background(Color::blue.opacity(0.2)).background(Color::white).cornerRadius(15);
}

// A blue text in the rounded design on the pill.
inline ui::Element bluePillButton(const QString& title, const ui::Font& font, std::function<void()> action) {
  using namespace ui;
  return Button(std::move(action),
                bluePill(Text(title).foregroundColor(Color::blue).font(font.design(FontDesign::rounded))))
      .buttonStyle(ButtonStyle::plain());
}

// The application logo at 40 × 40 points with corners of radius 12.
inline ui::Element cardLogo() {
  using namespace ui;
  return Image(logoImage())
      .resizable()
      .scaledToFit()
      .clipShape(Shape{ShapeKind::roundedRectangle, 12})
      .frame(FixedFrame{.width = 40, .height = 40});
}
