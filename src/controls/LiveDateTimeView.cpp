#include "controls/LiveDateTimeView.h"

#include "foundation/DateFormatter.h"

QString liveDateTimeText(foundation::Date date) {
  foundation::DateFormatter formatter;
  formatter.setDateFormat(QStringLiteral("h:mm a, EEEE d MMMM"));
  return formatter.string(date);
}

ui::Element LiveDateTimeView::body() const {
  const bool isPhone = ui::environment().idiom == ui::Idiom::phone;
  return ui::HStack({ui::Text(liveDateTimeText(currentDate.get()))
                         .font(isPhone ? ui::Font::subheadline : ui::Font::title3)
                         .foregroundColor(ui::Color::gray)
                         .padding(ui::Edge::trailing, -10)})
      .onReceive<foundation::Date>(
          timer, [currentDate = currentDate](const foundation::Date& now) { currentDate.set(now); });
}
