#include "ui/Publisher.h"

namespace ui {

Publisher<foundation::Date> timerPublisher(foundation::TimeInterval interval) {
  return Publisher<foundation::Date>([interval](Publisher<foundation::Date>::Receive receive) {
    auto timer = std::make_shared<foundation::RepeatingTimer>(
        interval, [receive] { receive(foundation::Date::now()); });
    return Cancellable([timer] { timer->invalidate(); });
  });
}

} // namespace ui
