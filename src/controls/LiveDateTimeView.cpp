#include "controls/LiveDateTimeView.h"

#include "foundation/DateFormatter.h"
#include "foundation/MainQueue.h"

#include <cmath>

namespace {

// The seconds from `date` to the start of the next minute (a whole minute at
// a minute's start). Time zones shift by whole minutes, so a minute starts at
// the same instant in every zone.
foundation::TimeInterval secondsToNextMinute(foundation::Date date) {
  const double intoMinute = std::fmod(date.timeIntervalSince1970(), 60.0);
  return 60.0 - (intoMinute < 0 ? intoMinute + 60.0 : intoMinute);
}

struct MinuteTicks {
  std::function<void(const foundation::Date&)> receive;
  foundation::TaskId pending = 0;
};

void scheduleNextMinute(const std::shared_ptr<MinuteTicks>& ticks) {
  std::weak_ptr<MinuteTicks> weak = ticks;
  ticks->pending =
      foundation::MainQueue::asyncAfter(secondsToNextMinute(foundation::Date::now()), [weak] {
        auto ticks = weak.lock();
        if (!ticks) return;
        scheduleNextMinute(ticks);
        ticks->receive(foundation::Date::now());
      });
}

} // namespace

ui::Publisher<foundation::Date> minuteTicks() {
  return ui::Publisher<foundation::Date>([](ui::Publisher<foundation::Date>::Receive receive) {
    auto ticks = std::make_shared<MinuteTicks>(MinuteTicks{std::move(receive)});
    scheduleNextMinute(ticks);
    return ui::Cancellable([ticks] { foundation::MainQueue::cancel(ticks->pending); });
  });
}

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
