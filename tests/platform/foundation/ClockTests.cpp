/*
 * Drives the main queue's delayed, cancelled, debounced, repeating and in-turn work. Tests that
 * hold a ManualClock move time themselves with advance() or drain the queue with runUntilIdle();
 * the last test holds none and pumps the Qt event loop instead. The queued lambdas capture locals
 * by reference, so the work has to run before its test returns.
 */
#include "foundation/MainQueue.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

using namespace foundation;

TEST(ManualClock, RunsDelayedWorkInTimeOrder) {
  ManualClock clock;
  std::vector<int> order;
  // Queued out of due order on purpose: only sorting by due time can turn 2.0, 0.5 and "now" into
  // 1, 2, 3.
  MainQueue::asyncAfter(2.0, [&] { order.push_back(3); });
  MainQueue::asyncAfter(0.5, [&] { order.push_back(2); });
  MainQueue::async([&] { order.push_back(1); });
  const TaskId cancelled = MainQueue::asyncAfter(1.0, [&] { order.push_back(99); });
  MainQueue::cancel(cancelled);

  clock.advance(1.0);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  // This step ends exactly at 2.0, so a task due at the very instant the clock reaches must run.
  clock.advance(1.0);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(ManualClock, NowFollowsTheTaskBeingRun) {
  ManualClock clock;
  const Date start = Date::now();
  TimeInterval seenAt = -1;
  MainQueue::asyncAfter(0.1, [&] { seenAt = Date::now().timeIntervalSince(start); });
  // One jump of 5 passes over the due time 0.1; the task must read 0.1 while it runs, and the
  // clock stands at 5 afterwards.
  clock.advance(5);
  EXPECT_NEAR(seenAt, 0.1, 1e-6);
  EXPECT_DOUBLE_EQ(Date::now().timeIntervalSince(start), 5);
}

TEST(Debouncer, FiresOnceAfterTheLastCall) {
  ManualClock clock;
  Debouncer debounce(1.0);
  int fired = 0;
  for (int i = 0; i < 5; ++i) {
    debounce.call([&] { ++fired; });
    // Half the delay passes between calls, so each call restarts the wait. The last call comes at
    // 2.0 and the loop ends at 2.5; the next advance reaches 3.5 and passes the due time 3.0.
    clock.advance(0.5);
  }
  EXPECT_EQ(fired, 0);
  clock.advance(1.0);
  EXPECT_EQ(fired, 1);
}

TEST(RepeatingTimer, TicksEveryIntervalUntilDestroyed) {
  ManualClock clock;
  int ticks = 0;
  {
    RepeatingTimer timer(1.0, [&] { ++ticks; });
    // Ticks fall at 1, 2 and 3. The timer dies at 3.5, so those of 4, 5 and 6 must not come.
    clock.advance(3.5);
    EXPECT_EQ(ticks, 3);
  }
  clock.advance(3.0);
  EXPECT_EQ(ticks, 3);
}

// Work in turn answers at the turn of a task queued when it started, even
// when it takes longer than the main thread takes to get there.
TEST(WorkInTurn, AnswersAtItsTurnUnderAManualClock) {
  ManualClock clock;
  std::vector<QString> order;
  std::thread::id workedOn;
  MainQueue::async([&] { order.push_back("before"); });
  Background::runInTurn(
      [&] {
        workedOn = std::this_thread::get_id();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return 7;
      },
      [&](int answer) { order.push_back("answer " + QString::number(answer)); });
  MainQueue::async([&] { order.push_back("after"); });
  clock.runUntilIdle();
  EXPECT_EQ(order, (std::vector<QString>{"before", "answer 7", "after"}));
  EXPECT_NE(workedOn, std::this_thread::get_id());
}

TEST(WorkInTurn, AnswersAfterItsTurnWhenTheWorkEndsLater) {
  // Holds the work back until set_value(), which makes sure that "after" runs before an answer
  // exists.
  std::promise<void> release;
  std::vector<QString> order;
  Background::runInTurn(
      [wait = release.get_future().share()] {
        wait.wait();
        return 7;
      },
      [&](int answer) { order.push_back("answer " + QString::number(answer)); });
  MainQueue::async([&] { order.push_back("after"); });
  QElapsedTimer waited;
  waited.start();
  // Both loops share one limit of 10 seconds, so a lost answer ends in a failed comparison and not
  // in a hang.
  while (order.empty() && waited.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  release.set_value();
  while (order.size() < 2 && waited.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  EXPECT_EQ(order, (std::vector<QString>{"after", "answer 7"}));
}
