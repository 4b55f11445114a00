#include "foundation/NotificationCenter.h"

#include "foundation/MainQueue.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <vector>

using namespace foundation;

class NotificationCenterTest : public testing::Test {
protected:
  ManualClock clock;
  NotificationCenter center;
  std::vector<QString> received;

  NotificationCenter::Observer observe(const QString& name, const QString& tag) {
    return center.addObserver(name,
                              [this, tag](const Notification& n) { received.push_back(tag + ":" + n.name); });
  }
};

TEST_F(NotificationCenterTest, DeliversOnTheMainQueueToObserversOfTheNameInOrder) {
  auto first = observe("triggerNewOrvel", "first");
  auto other = observe("triggerNewEvent", "other");
  auto second = observe("triggerNewOrvel", "second");
  center.post("triggerNewOrvel");
  EXPECT_TRUE(received.empty()); // not before the main queue's next turn
  clock.runUntilIdle();
  EXPECT_EQ(received, (std::vector<QString>{"first:triggerNewOrvel", "second:triggerNewOrvel"}));
}

TEST_F(NotificationCenterTest, PassesTheUserInfo) {
  QVariantMap seen;
  auto observer = center.addObserver("saved", [&](const Notification& n) { seen = n.userInfo; });
  center.post("saved", {{"id", "E621E1F8"}, {"count", 3}});
  clock.runUntilIdle();
  EXPECT_EQ(seen.value("id").toString(), "E621E1F8");
  EXPECT_EQ(seen.value("count").toInt(), 3);
}

TEST_F(NotificationCenterTest, RemovedObserversGetNothingNotEvenWhatWasQueued) {
  auto kept = observe("tick", "kept");
  auto removed = observe("tick", "removed");
  {
    auto destroyed = observe("tick", "destroyed");
    center.post("tick"); // queued for all three
  }
  removed.remove();
  EXPECT_FALSE(removed.isActive());
  clock.runUntilIdle();
  center.post("tick");
  clock.runUntilIdle();
  EXPECT_EQ(received, (std::vector<QString>{"kept:tick", "kept:tick"}));
}

TEST_F(NotificationCenterTest, AHandlerMayRemoveItsOwnObserver) {
  NotificationCenter::Observer once;
  int calls = 0;
  once = center.addObserver("once", [&](const Notification&) {
    ++calls;
    once.remove();
  });
  center.post("once");
  center.post("once");
  clock.runUntilIdle();
  EXPECT_EQ(calls, 1);
}

TEST_F(NotificationCenterTest, PostsFromAWorkerThreadAreHandledOnTheMainThread) {
  QThread* handledOn = nullptr;
  auto observer =
      center.addObserver("done", [&](const Notification&) { handledOn = QThread::currentThread(); });
  Background::run([this] { center.post("done"); });
  Background::waitForIdle();
  clock.runUntilIdle();
  EXPECT_EQ(handledOn, QCoreApplication::instance()->thread());
}

TEST_F(NotificationCenterTest, AnObserverMayOutliveItsCenter) {
  auto center = std::make_unique<NotificationCenter>();
  auto observer = center->addObserver("x", [](const Notification&) {});
  center.reset();
  observer.remove();
  EXPECT_FALSE(observer.isActive());
}
