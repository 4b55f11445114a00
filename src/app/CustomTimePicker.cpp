#include "app/CustomTimePicker.h"

using namespace ui;

namespace {

const std::vector<int> hours{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
const std::vector<int> minutes{0, 15, 30, 45};

std::vector<PickerOption<int>> options(const std::vector<int>& values, const char* format) {
  std::vector<PickerOption<int>> result;
  for (int value : values) result.push_back({value, QString::asprintf(format, value)});
  return result;
}

} // namespace

void CustomTimePicker::updateSelectedDate() const {
  if (auto date = dateAtTime(selectedDate.get(), {hour.get(), minute.get(), isAM.get()}))
    selectedDate.set(*date);
}

Element CustomTimePicker::body() const {
  const auto view = *this;
  const auto meridiemButton = [view](const char* title, bool am) {
    return Button([view, am] { view.isAM.set(am); },
                  Text(title)
                      .padding(horizontalEdges, 10)
                      .padding(Edges(Edge::top | Edge::bottom), 5)
                      .background(view.isAM.get() == am ? Color::blue.opacity(0.2) : Color::clear)
                      .cornerRadius(5))
        .buttonStyle(ButtonStyle::plain());
  };
  return VStack({HStack(VerticalAlignment::center, 10,
                        {Picker("Hour", hour.binding(), options(hours, "%d"))
                             .frame(FixedFrame{.width = 50})
                             .clipped(),
                         Text(":").font(Font::largeTitle).padding(horizontalEdges, 5),
                         Picker("Minute", minute.binding(), options(minutes, "%02d"))
                             .frame(FixedFrame{.width = 50})
                             .clipped(),
                         VStack({meridiemButton("AM", true).padding(Edge::bottom, 5),
                                 meridiemButton("PM", false)})})})
      .onAppear([view] {
        const TwelveHourTime shown = twelveHourTime(view.selectedDate.get());
        view.isAM.set(shown.isAM);
        view.hour.set(shown.hour);
        view.minute.set(shown.minute);
      })
      .onChange<int>(hour.get(), [view](const int&) { view.updateSelectedDate(); })
      .onChange<int>(minute.get(), [view](const int&) { view.updateSelectedDate(); })
      .onChange<bool>(isAM.get(), [view](const bool&) { view.updateSelectedDate(); });
}
