#pragma once
// What the Projects tab gives each of its cards, the same for the project
// card and the sub-project card: the tab's bindings, the journal store, the
// reload after an archive or restore, the drafts of what was typed, and the
// tab's alerts for a save refused after the card left the screen. The tab
// builds it once per row.

#include "appstate/WayOut.h"
#include "projects/CardDrafts.h"
#include "store/AuthorizationManager.h"
#include "store/DiaryEntry.h"
#include "ui/Views.h"

#include <functional>
#include <memory>
#include <optional>

struct ProjectCardInputs {
  ui::Binding<int> selectedTab{};
  ui::Binding<std::optional<DiaryEntry>> selectedEntry{};
  ui::Binding<bool> isProjectListOn{};
  ui::Binding<bool> showBottomRow{};
  ui::Binding<bool> showBottomRowSum{};
  ui::Binding<bool> isShowArchives{};
  std::shared_ptr<AuthorizationManager> authManager = AuthorizationManager::shared();
  // Run after a successful archive or restore (and the project card's save).
  std::function<void()> onReloadEntries = {};
  std::shared_ptr<CardDrafts> drafts = std::make_shared<CardDrafts>();
  std::function<void(const QString& message)> onRefusedAway = {};
  ui::Binding<std::shared_ptr<WayOut>> wayOutAway{};
};
