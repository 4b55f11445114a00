#pragma once
// The editor's creator as the main screen is one: the values it hands the
// editor as bindings, kept in an observable model. Shared by the editor's
// tests and its benchmark.

#include "editor/DetailView.h"

#include "ui/ObservableObject.h"

struct Creator : ui::ObservableObject {
  ui::Published<int> screenNumber{2};
  ui::Published<int> selectedTab{0};
  ui::Published<DiaryEntry> entry;
  ui::Published<QString> text;
  ui::Published<QString> editingText;
  ui::Published<QString> extractedReferences;
  ui::Published<bool> done{false};
  ui::Published<bool> showCategoryRow{false};
  ui::Published<bool> showCategoryRowSide{false};
  ui::Published<bool> isAiOn{false};
  ui::Published<bool> AiUsed{false};
  ui::Published<bool> showPhotoCol{false};
  ui::Published<bool> isProjectListOn{false};
  ui::Published<int> builds{0}; // read by the view that builds the editor
};

// The editor bound to the creator's values; its callbacks and models are the
// caller's to give.
inline DetailView editorBoundTo(const std::shared_ptr<Creator>& c) {
  return DetailView{.editingText = ui::bind(c, &Creator::editingText),
                    .extractedReferences = ui::bind(c, &Creator::extractedReferences),
                    .showCategoryRow = ui::bind(c, &Creator::showCategoryRow),
                    .showCategoryRowSide = ui::bind(c, &Creator::showCategoryRowSide),
                    .showPhotoCol = ui::bind(c, &Creator::showPhotoCol),
                    .isProjectListon = ui::bind(c, &Creator::isProjectListOn),
                    .selectedTab = ui::bind(c, &Creator::selectedTab),
                    .screenNumber = ui::bind(c, &Creator::screenNumber),
                    .done = ui::bind(c, &Creator::done),
                    .entry = ui::bind(c, &Creator::entry),
                    .text = ui::bind(c, &Creator::text),
                    .isAiOn = ui::bind(c, &Creator::isAiOn),
                    .AiUsed = ui::bind(c, &Creator::AiUsed)};
}
