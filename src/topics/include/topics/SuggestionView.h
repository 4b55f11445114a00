#pragma once
// A collapsible panel of writing prompts: a chip per prompt category; a tap
// shows one of its prompts, picked at random. The panel owns nothing: its
// host's four values come in as bindings.

#include "ui/Views.h"

#include <functional>

struct SuggestionView {
  ui::Binding<bool> showSuggestions;
  ui::Binding<QString> suggestion;
  ui::Binding<QString> selectedCategory;
  ui::Binding<bool> showRightColumn;
  // The index of a prompt among `count`, each equally likely; tests pass
  // their own.
  std::function<int(int count)> randomIndex = defaultRandomIndex;

  ui::Environment<&ui::EnvironmentValues::idiom> idiom = {};

  ui::Element body() const;
  // Shows a random prompt of `category`; nothing for a name without prompts.
  void choose(const QString& category) const;

  static int defaultRandomIndex(int count);

private:
  ui::Element suggestionHeader() const;
  ui::Element categoryScrollView() const;
  ui::Element suggestionDisplay() const;
  ui::Element suggestionCollapsedView() const;
};
