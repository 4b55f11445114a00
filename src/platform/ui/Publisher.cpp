#include "ui/Publisher.h"

namespace ui {

Publisher<foundation::Date> timerPublisher(foundation::TimeInterval interval) {
  return Publisher<foundation::Date>([interval](Publisher<foundation::Date>::Receive receive) {
    auto timer = std::make_shared<foundation::RepeatingTimer>(
        interval, [receive] { receive(foundation::Date::now()); });
    return Cancellable([timer] { timer->invalidate(); });
  });
}

Publisher<foundation::Notification> notificationPublisher(const QString& name,
                                                         foundation::NotificationCenter& center) {
  return Publisher<foundation::Notification>(
      [name, &center](Publisher<foundation::Notification>::Receive receive) {
        auto observer = std::make_shared<foundation::NotificationCenter::Observer>(center.addObserver(name, receive));
        return Cancellable([observer] { observer->remove(); });
      });
}

} // namespace ui
