#include "appstate/EntrySwitch.h"

#include "foundation/SharedPerHome.h"

#include <algorithm>

const std::shared_ptr<EntrySwitch>& EntrySwitch::shared() {
  static foundation::SharedPerHome<EntrySwitch> instances([] { return std::make_shared<EntrySwitch>(); });
  return instances.get();
}

void EntrySwitch::open(std::function<void()> openNext, std::function<void()> refused) {
  keepEditorTexts([openNext = std::move(openNext), refused = std::move(refused)](bool kept) {
    if (kept && openNext) openNext();
    if (!kept && refused) refused();
  });
}

void EntrySwitch::keepTypedTexts(Answer answer) {
  closing_.push_back(std::move(answer));
  if (closing_.size() > 1) return;
  keepEditorTexts([this](bool kept) {
    std::erase_if(cardKeepers_, [](const std::weak_ptr<Keeper>& keeper) { return keeper.expired(); });
    std::vector<std::shared_ptr<Keeper>> keepers;
    for (const std::weak_ptr<Keeper>& attached : cardKeepers_)
      if (std::shared_ptr<Keeper> keeper = attached.lock(); keeper && *keeper)
        keepers.push_back(std::move(keeper));
    keepCardTexts(std::move(keepers), 0, kept);
  });
}

// Every card is asked, also after a refusal: at the quit each save that
// can be made is made.
void EntrySwitch::keepCardTexts(std::vector<std::shared_ptr<Keeper>> keepers, size_t next, bool kept) {
  if (next == keepers.size()) {
    std::vector<Answer> answers;
    answers.swap(closing_);
    for (const Answer& waiting : answers) waiting(kept);
    return;
  }
  const std::shared_ptr<Keeper> keeper = keepers[next];
  (*keeper)([this, keepers = std::move(keepers), next, kept](bool cardKept) mutable {
    keepCardTexts(std::move(keepers), next + 1, kept && cardKept);
  });
}

void EntrySwitch::keepEditorTexts(Answer answer) {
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

void EntrySwitch::attachCard(std::weak_ptr<Keeper> keeper) {
  const auto same = [&](const std::weak_ptr<Keeper>& attached) {
    return !attached.owner_before(keeper) && !keeper.owner_before(attached);
  };
  if (std::ranges::none_of(cardKeepers_, same)) cardKeepers_.push_back(std::move(keeper));
}
