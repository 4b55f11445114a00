#include "appstate/EntrySwitch.h"

#include "appstate/WayOut.h"

#include "foundation/SharedPerHome.h"

#include <algorithm>
#include <utility>

const std::shared_ptr<EntrySwitch>& EntrySwitch::shared() {
  static foundation::SharedPerHome<EntrySwitch> instances([] { return std::make_shared<EntrySwitch>(); });
  return instances.get();
}

namespace {

// The keepers that live and hold a function; the gone ones are dropped.
std::vector<std::shared_ptr<EntrySwitch::Keeper>> liveKeepers(std::vector<std::weak_ptr<EntrySwitch::Keeper>>& attached) {
  std::erase_if(attached, [](const std::weak_ptr<EntrySwitch::Keeper>& keeper) { return keeper.expired(); });
  std::vector<std::shared_ptr<EntrySwitch::Keeper>> keepers;
  for (const std::weak_ptr<EntrySwitch::Keeper>& each : attached)
    if (std::shared_ptr<EntrySwitch::Keeper> keeper = each.lock(); keeper && *keeper)
      keepers.push_back(std::move(keeper));
  return keepers;
}

void attachOnce(std::vector<std::weak_ptr<EntrySwitch::Keeper>>& attached, std::weak_ptr<EntrySwitch::Keeper> keeper) {
  const auto same = [&](const std::weak_ptr<EntrySwitch::Keeper>& each) {
    return !each.owner_before(keeper) && !keeper.owner_before(each);
  };
  if (std::ranges::none_of(attached, same)) attached.push_back(std::move(keeper));
}

} // namespace

void EntrySwitch::open(std::function<void()> openNext, std::function<void()> refused) {
  keepEditorTexts([this, openNext = std::move(openNext), refused = std::move(refused)](bool kept) {
    if (kept) keepRowTexts();
    if (kept && openNext) openNext();
    if (!kept && refused) refused();
  });
}

void EntrySwitch::keepTypedTexts(Answer answer) {
  closing_.push_back(std::move(answer));
  if (closing_.size() > 1) return;
  keepEditorTexts([this](bool kept) {
    keepRowTexts();
    keepCardTexts(liveKeepers(cardKeepers_), 0, kept);
  });
}

void EntrySwitch::keepRowTexts() {
  for (const std::shared_ptr<Keeper>& keeper : liveKeepers(rowKeepers_)) (*keeper)([](bool) {});
}

void EntrySwitch::keepTypedTextsAtEnd(Answer answer) {
  ending_ = true;
  std::vector<std::shared_ptr<WayOut>> offered;
  for (const std::weak_ptr<WayOut>& waiting : std::exchange(offers_, {}))
    if (std::shared_ptr<WayOut> offer = waiting.lock()) offered.push_back(std::move(offer));
  // One answer for the keeping and each offer taken, kept when all were.
  struct Parts {
    size_t left;
    bool kept = true;
    Answer answer;
  };
  const auto parts = std::make_shared<Parts>(Parts{offered.size() + 1, true, std::move(answer)});
  const auto partAnswered = [parts](bool kept) {
    parts->kept = parts->kept && kept;
    if (--parts->left == 0) parts->answer(parts->kept);
  };
  for (const std::shared_ptr<WayOut>& offer : offered) offer->keepAsNew(partAnswered);
  keepTypedTexts(partAnswered);
}

void EntrySwitch::awaitChoice(std::weak_ptr<WayOut> offer) {
  std::erase_if(offers_, [](const std::weak_ptr<WayOut>& waiting) { return waiting.expired(); });
  offers_.push_back(std::move(offer));
}

void EntrySwitch::chosen(const WayOut& offer) {
  std::erase_if(offers_, [&](const std::weak_ptr<WayOut>& waiting) {
    const std::shared_ptr<WayOut> live = waiting.lock();
    return !live || live.get() == &offer;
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

void EntrySwitch::attachCard(std::weak_ptr<Keeper> keeper) { attachOnce(cardKeepers_, std::move(keeper)); }

void EntrySwitch::attachRow(std::weak_ptr<Keeper> keeper) { attachOnce(rowKeepers_, std::move(keeper)); }
