#include "topics/SuggestionView.h"

#include "topics/TopicProvider.h"

#include "controls/Looks.h"

#include <QRandomGenerator>

using namespace ui;

namespace {

const Font subheadlineRounded = Font::subheadline.design(FontDesign::rounded);

Element wandRow(std::function<void()> action, const QString& title, const Color& color) {
  return HStack({Button(std::move(action),
                        HStack({SymbolImage("wand.and.rays").foregroundColor(color),
                                Text(title).foregroundColor(color).font(subheadlineRounded)}))
                     .buttonStyle(ButtonStyle::plain()),
                 Spacer()});
}

} // namespace

int SuggestionView::defaultRandomIndex(int count) { return int(QRandomGenerator::global()->bounded(count)); }

void SuggestionView::choose(const QString& category) const {
  const auto found = TopicProvider::shared().categoryTopics.constFind(category);
  if (found == TopicProvider::shared().categoryTopics.cend()) return;
  const QStringList& prompts = found->prompts;
  suggestion.set(prompts.isEmpty() ? QString() : prompts[randomIndex(int(prompts.size()))]);
  selectedCategory.set(category);
}

Element SuggestionView::suggestionHeader() const {
  const auto toggle = [binding = showSuggestions] { binding.set(!binding.get()); };
  return wandRow(toggle, "Suggestions", Color::blue);
}

Element SuggestionView::categoryScrollView() const {
  const SuggestionView self = *this;
  const TopicProvider& provider = TopicProvider::shared();
  QStringList names;
  for (const QString& name : provider.categoryOrder)
    if (provider.categoryTopics.contains(name)) names.append(name);
  const QString selected = selectedCategory.get();
  return ScrollView(
      HStack(VerticalAlignment::center,
             {ForEach(
                 names, [](const QString& name) { return name; },
                 [&](const QString& name) {
                   return looks::pill(
                       Button(
                           [self, name] { self.choose(name); },
                           HStack(VerticalAlignment::center,
                                  {looks::blueSymbol(provider.categoryTopics[name].symbol, looks::rounded()),
                                   Text(name).foregroundColor(Color::black).font(looks::rounded())}))
                           .buttonStyle(ButtonStyle::plain()),
                       selected == name ? Color::blue.opacity(0.2) : Color::systemGroupedBackground);
                 })})
          .padding(10)
          .background(Color::white)
          .cornerRadius(15)
          .padding(bottom),
      Axis::horizontal);
}

Element SuggestionView::suggestionDisplay() const {
  return Text(suggestion.get())
      .font(Font::headline.design(FontDesign::rounded))
      .multilineTextAlignment(TextAlignment::center)
      .padding(10)
      .background(Color::white)
      .cornerRadius(15);
}

Element SuggestionView::suggestionCollapsedView() const {
  const auto expand = [binding = showSuggestions] { binding.set(true); };
  return wandRow(expand, idiom.get() == Idiom::phone ? "Suggest" : "Suggestions", Color::gray);
}

Element SuggestionView::body() const {
  const Element content = showSuggestions.get()
                              ? VStack({suggestionHeader(), categoryScrollView(),
                                        If(!suggestion.get().isEmpty(), suggestionDisplay())})
                              : VStack({suggestionCollapsedView()});
  return looks::groupedCard(content.frame(FlexibleFrame{.maxWidth = infinity}))
      .padding(leading, 10)
      .padding(trailing, showRightColumn.get() ? 15 : 0);
}
