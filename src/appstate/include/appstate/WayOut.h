#pragma once
// The way out of a refused save. When a way out of an entry (another entry
// opened, New, the window's close, the quit) finds the save of what was
// typed refused (another program changed the entry's file, or the file holds
// what cannot be rewritten), the owner of the typed words offers them here
// instead of holding the user:
//   "Keep as New Entry" saves them as a new entry beside the stored one,
//   "Discard" lets them go, and with either the way out goes on;
//   "Cancel" (and Escape) stays, with the words, and the way out is refused.
// A new entry that cannot be saved either is offered again with its reason.
// While the application ends (SIGTERM) no one is asked: the words are kept as
// a new entry, and so are those of an offer still waiting for its choice.
//
// The owner holds the offer in a binding of its state while the alert shows
// (`wayOutAlert`); the entry switch knows it until it is chosen. The offer
// holds its owner's choices, so nothing the owner holds may hold it back.

#include "appstate/EntrySwitch.h"

#include "ui/Views.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class WayOut : public std::enable_shared_from_this<WayOut> {
public:
  // Answers with why it was refused, or nothing once it was saved.
  using Saved = std::function<void(std::optional<QString> refused)>;
  // What the owner does at each choice. Both run at once, before any save
  // completes: from then on its fields no longer count as typed, so no other
  // way out saves them twice.
  struct Choices {
    // Saves the typed words as a new entry beside the stored one (same
    // calendar, same time, the title as typed).
    std::function<void(Saved saved)> keepAsNew;
    std::function<void()> discard;
  };
  using Shown = ui::Binding<std::shared_ptr<WayOut>>;

  inline static const QString title = QStringLiteral("Entry Not Saved");
  inline static const QString keepAsNewButton = QStringLiteral("Keep as New Entry");
  inline static const QString discardButton = QStringLiteral("Discard");
  inline static const QString cancelButton = QStringLiteral("Cancel");

  // Offers the way out of the refusal `reason` to the way out waiting on
  // `answer`, in `shown`; while the application ends, keeps the words as a
  // new entry at once.
  static void offer(const QString& reason, Choices choices, EntrySwitch::Answer answer, Shown shown);

  WayOut(QString reason, Choices choices, EntrySwitch::Answer answer, Shown shown);
  // The refusal's reason, and what the choices do.
  QString message() const;

  // Each offer is chosen once; later choices change nothing. `alsoAnswer`
  // learns, after the way out, whether the words were kept.
  void keepAsNew(EntrySwitch::Answer alsoAnswer = {});
  void discard();
  void cancel();

private:
  bool take();

  QString reason_;
  Choices choices_;
  EntrySwitch::Answer answer_;
  Shown shown_;
  bool chosen_ = false;
};

// `content` with the alert of the offer `shown` holds, while it holds one.
ui::Element wayOutAlert(const ui::Element& content, const WayOut::Shown& shown);
