#pragma once
// The card of a sub-project's reference entry in the Projects tab: closed,
// one row of its symbol and name with a lock; open, the project card's
// editor, task column and buttons at its own sizes, and the "Created:" date.
// Opening shows the entry's stored text again. Switching the main tab,
// closing the window and quitting save an edited open card.

#include "appstate/EntrySwitch.h"
#include "projects/CardDrafts.h"
#include "store/AuthorizationManager.h"
#include "store/DiaryEntry.h"
#include "ui/Views.h"

#include <functional>
#include <memory>
#include <optional>

namespace projectcard {
struct Looks;
}

struct DetailEntrySubProject {
  // --- given by the Projects tab ---------------------------------------------
  ui::Binding<int> selectedTab{};
  ui::Binding<bool> isSubProjectOpen{};
  ui::Binding<std::optional<DiaryEntry>> selectedEntry{};
  ui::Binding<DiaryEntry> entry{};
  ui::Binding<bool> isProjectListOn{};
  ui::Binding<bool> showBottomRow{};
  ui::Binding<bool> showBottomRowSum{};
  ui::Binding<bool> isShowArchives{};
  QString project{};
  std::shared_ptr<AuthorizationManager> authManager = AuthorizationManager::shared();
  // Run after a successful archive or restore.
  std::function<void()> onReloadEntries = {};
  // The tab's drafts, and its alert for a save refused after the card left
  // the screen.
  std::shared_ptr<CardDrafts> drafts = std::make_shared<CardDrafts>();
  std::function<void(const QString& message)> onRefusedAway = {};

  // --- the card's state ------------------------------------------------------
  ui::State<double> fontSize{14.0};
  ui::State<int> textEditorHeight{360};
  ui::State<bool> isMagnified{false};
  ui::State<int> textEditorWidth{360};
  ui::State<bool> isWide{false};
  ui::State<bool> refreshListSub{false};
  ui::State<bool> refreshList{false};
  ui::State<QString> editingText{};
  ui::State<QString> extractedReferences{};
  ui::State<QString> splitEditingText{}; // the user's lines as last split
  ui::State<bool> isLoadingSave{false};
  ui::State<bool> isRemindersOn{false};
  ui::State<QString> text{entry.get().text};
  ui::State<QString> errorMessage{};
  ui::State<bool> showErrorAlert{false};
  ui::State<bool> isOnScreen{false}; // the open card shows
  ui::StateObject<EntrySwitch::Keeper> switchKeeper{};

  static const projectcard::Looks looks;

  ui::Element body() const;

  void SaveorUpdate() const;
  void archive() const;
  void unarchive() const;

private:
  ui::Element titleButton(bool open) const;
  ui::Element openCard() const;
};
