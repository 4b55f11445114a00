// One poll of the reminders board (the lists, then each list's incomplete
// reminders, merged) over 50 lists holding 5,000 reminders, alone and with
// ten task lists polling beside it, with the index warm. The data is
// unchanged between polls, so no merge replaces an array.
#include "reminders/ReminderListModel.h"

#include "GeneratedStore.h"

#include "foundation/Clock.h"
#include "foundation/Log.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int items = 50000; // one in ten a reminder
constexpr int lists = 50;

void BM_PollReminderLists(benchmark::State& state) {
  foundation::ManualClock clock(benchdata::benchmarkNow);
  foundation::LogCapture quiet;
  benchdata::StoreOver data(items, "reminders-poll", lists);
  const auto manager = std::make_shared<AuthorizationManager>();
  std::vector<std::shared_ptr<ReminderListModel>> models{
      std::make_shared<ReminderListModel>(ReminderListModel::Kind::board, manager)};
  for (int i = 0; i < state.range(0); ++i)
    models.push_back(std::make_shared<ReminderListModel>(ReminderListModel::Kind::taskList, manager));
  const auto poll = [&] {
    for (const auto& model : models) model->fetchReminderLists();
    clock.advance(state.range(0) > 0 ? 1.0 : 0.0);
  };
  poll(); // the index warm, every array stored
  size_t reminders = 0;
  for (const auto& [list, open] : models.front()->reminders.get()) reminders += open.size();
  for (auto _ : state) poll();
  state.SetLabel(std::to_string(models.front()->reminderLists.get().calendars.size()) + " lists, " +
                 std::to_string(reminders) + " open reminders, " + std::to_string(state.range(0)) + " task lists");
}
BENCHMARK(BM_PollReminderLists)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace
