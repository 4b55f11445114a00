#pragma once
// The card of a project's reference entry in the Projects tab: the
// project's symbol and name, an editor for the user's lines with a font-size
// slider, the task column with the project's task list, Archive or Restore,
// Save, and the entry's dates. Switching the main tab, leaving the screen,
// closing the window and quitting save an edited card.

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

struct DetailEntryProject {
  // --- given by the Projects tab ---------------------------------------------
  ui::Binding<int> selectedTab{};
  ui::Binding<std::optional<DiaryEntry>> selectedEntry{};
  ui::Binding<DiaryEntry> entry{};
  ui::Binding<bool> isProjectListOn{};
  ui::Binding<bool> showBottomRow{};
  ui::Binding<bool> showBottomRowSum{};
  ui::Binding<bool> isShowArchives{};
  QString project{};
  std::shared_ptr<AuthorizationManager> authManager = AuthorizationManager::shared();
  // Run after a successful save, archive or restore.
  std::function<void()> onReloadEntries = {};
  // The tab's drafts, and its alert for a save refused after the card left
  // the screen.
  std::shared_ptr<CardDrafts> drafts = std::make_shared<CardDrafts>();
  std::function<void(const QString& message)> onRefusedAway = {};

  // --- the card's state ------------------------------------------------------
  ui::State<double> fontSize{16.0};
  ui::State<int> textEditorWidth{420};
  ui::State<bool> isWide{false};
  ui::State<int> textEditorHeight{600};
  ui::State<bool> isMagnified{false};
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
  ui::Element headerRow() const;
  ui::Element datesBlock() const;
};
