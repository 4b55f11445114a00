#include "appstate/WayOut.h"

void WayOut::offer(const QString& reason, Choices choices, EntrySwitch::Answer answer, Shown shown) {
  const auto wayOut = std::make_shared<WayOut>(reason, std::move(choices), std::move(answer), shown);
  const std::shared_ptr<EntrySwitch>& entrySwitch = EntrySwitch::shared();
  if (entrySwitch->isEnding()) {
    wayOut->keepAsNew();
    return;
  }
  entrySwitch->awaitChoice(wayOut);
  shown.set(wayOut);
}

WayOut::WayOut(QString reason, Choices choices, EntrySwitch::Answer answer, Shown shown)
    : reason_(std::move(reason)), choices_(std::move(choices)), answer_(std::move(answer)),
      shown_(std::move(shown)) {}

QString WayOut::message() const {
  return reason_ +
         QStringLiteral(" What you typed can be kept as a new entry beside it, at the same time and in "
                        "the same calendar, or discarded.");
}

bool WayOut::take() {
  if (std::exchange(chosen_, true)) return false;
  EntrySwitch::shared()->chosen(*this);
  if (shown_.get().get() == this) shown_.set(nullptr);
  return true;
}

// The alert's state may hold the last reference to the offer, which taking
// it lets go: each choice keeps the offer alive until it has run.
void WayOut::keepAsNew(EntrySwitch::Answer alsoAnswer) {
  const std::shared_ptr<WayOut> self = shared_from_this();
  if (!take()) return;
  choices_.keepAsNew([self, alsoAnswer](std::optional<QString> refused) {
    const bool kept = !refused;
    // At the end nobody could choose again: the way out goes on without them.
    if (refused && !EntrySwitch::shared()->isEnding()) {
      offer(*refused, self->choices_, self->answer_, self->shown_);
    } else {
      self->answer_(kept);
    }
    if (alsoAnswer) alsoAnswer(kept);
  });
}

void WayOut::discard() {
  const std::shared_ptr<WayOut> self = shared_from_this();
  if (!take()) return;
  choices_.discard();
  answer_(true);
}

void WayOut::cancel() {
  const std::shared_ptr<WayOut> self = shared_from_this();
  if (take()) answer_(false);
}

ui::Element wayOutAlert(const ui::Element& content, const WayOut::Shown& shown) {
  using namespace ui;
  const std::shared_ptr<WayOut> offered = shown.get();
  const Binding<bool> isPresented([shown] { return shown.get() != nullptr; },
                                  [shown](const bool& presented) {
                                    if (!presented) shown.set(nullptr);
                                  });
  const auto choice = [offered](void (*choose)(WayOut&)) {
    return [offered, choose] {
      if (offered) choose(*offered);
    };
  };
  return content.alert(WayOut::title, isPresented,
                       {AlertButton{.title = WayOut::keepAsNewButton,
                                    .action = choice([](WayOut& wayOut) { wayOut.keepAsNew(); }),
                                    .isDefault = true},
                        AlertButton{.title = WayOut::discardButton,
                                    .action = choice([](WayOut& wayOut) { wayOut.discard(); }),
                                    .role = ButtonRole::destructive},
                        AlertButton{.title = WayOut::cancelButton,
                                    .action = choice([](WayOut& wayOut) { wayOut.cancel(); }),
                                    .role = ButtonRole::cancel}},
                       offered ? offered->message() : QString());
}
