#pragma once
// Notifications by name within the application. post() may be called from
// any thread; each observer's handler runs later on the main queue
// (MainQueue::async), in the order the observers were added. A handler whose
// observer is removed before its turn does not run.
//
//   auto observer = NotificationCenter::defaultCenter().addObserver(
//       "triggerNewOrvel", [](const Notification&) { ... });
//   NotificationCenter::defaultCenter().post("triggerNewOrvel");
//
// The returned Observer removes itself when destroyed.

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace foundation {

struct Notification {
  QString name;
  QVariantMap userInfo;
};

class NotificationCenter {
public:
  using Handler = std::function<void(const Notification&)>;

  class [[nodiscard]] Observer {
  public:
    Observer() = default;
    ~Observer() { remove(); }
    Observer(Observer&& other) noexcept;
    Observer& operator=(Observer&& other) noexcept;
    Observer(const Observer&) = delete;
    Observer& operator=(const Observer&) = delete;
    // Stops deliveries, including those already queued. Idempotent.
    void remove();
    bool isActive() const;

  private:
    friend class NotificationCenter;
    struct Registration;
    explicit Observer(std::shared_ptr<Registration> registration) : registration_(std::move(registration)) {}
    std::shared_ptr<Registration> registration_;
  };

  NotificationCenter();
  ~NotificationCenter();
  NotificationCenter(const NotificationCenter&) = delete;
  NotificationCenter& operator=(const NotificationCenter&) = delete;

  static NotificationCenter& defaultCenter();

  Observer addObserver(const QString& name, Handler handler);
  void post(const QString& name, const QVariantMap& userInfo = {});

private:
  struct Registry;
  std::shared_ptr<Registry> registry_;
};

} // namespace foundation
