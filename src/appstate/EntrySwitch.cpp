#include "appstate/EntrySwitch.h"

#include "foundation/SharedPerHome.h"

const std::shared_ptr<EntrySwitch>& EntrySwitch::shared() {
  static foundation::SharedPerHome<EntrySwitch> instances([] { return std::make_shared<EntrySwitch>(); });
  return instances.get();
}

void EntrySwitch::open(std::function<void()> openNext, std::function<void()> refused) {
  keepTypedTexts([openNext = std::move(openNext), refused = std::move(refused)](bool kept) {
    if (kept && openNext) openNext();
    if (!kept && refused) refused();
  });
}

void EntrySwitch::keepTypedTexts(Answer answer) {
  const std::shared_ptr<Keeper> keeper = keeper_.lock();
  if (!keeper || !*keeper) {
    answer(true);
    return;
  }
  waiting_.push_back(std::move(answer));
  if (waiting_.size() > 1) return;
  (*keeper)([this](bool kept) {
    std::vector<Answer> answers;
    answers.swap(waiting_);
    for (const Answer& waiting : answers) waiting(kept);
  });
}
