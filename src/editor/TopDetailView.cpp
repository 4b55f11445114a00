#include "editor/TopDetailView.h"

#include "EntryTitleBinding.h"
#include "controls/Looks.h"
#include "controls/RoundedCornerShape.h"
#include "foundation/Calendar.h"

using namespace ui;

namespace {

Font headerFont(TextStyle phone, TextStyle other) {
  return Font::system(environment().idiom == Idiom::phone ? phone : other);
}

} // namespace

bool isJournalOrProjectText(const QString& text) {
  return text.contains(QStringLiteral("#Journal")) || text.contains(QStringLiteral("Orvel Reference Project"));
}

foundation::Date defaultEventEnd(foundation::Date start) {
  return foundation::Calendar::current()
      .dateByAdding(foundation::Calendar::Component::minute, 15, start)
      .value_or(start);
}

QString entryDateText(const DiaryEntry& entry, const foundation::DateFormatter& journalFormatter) {
  if (isJournalOrProjectText(entry.text)) return journalFormatter.string(entry.date);
  const auto& time = foundation::cachedDateFormatter(QStringLiteral("h:mma"), true);
  const auto& day = foundation::cachedDateFormatter(QStringLiteral("EEEE d MMMM"));
  const foundation::Date end = entry.eventEndDate.value_or(defaultEventEnd(entry.date));
  return time.string(entry.date).toLower() + QStringLiteral(" - ") + time.string(end).toLower() +
         QStringLiteral(", ") + day.string(entry.date);
}

Element TopDetailView::body() const {
  const auto self = *this;
  return VStack(HorizontalAlignment::leading,
                {Spacer(),
                 contentView()
                     .padding(Edge::leading, -10)
                     .sheet(showDatePicker,
                            [self] { return self.datePickerPopover().background(Color::systemGroupedBackground); }),
                 actionButtons(), Spacer()})
      .fixedSize(false, true)
      .id(QStringLiteral("TopDetailView"));
}

Element TopDetailView::contentView() const {
  if (screenNumber.get() == 1 && setCover.get()) return coverView().padding(Edge::leading, -20).padding(10);
  return VStack(HorizontalAlignment::leading, {nonCoverView()}).padding(10);
}

Element TopDetailView::coverView() const {
  const auto screen = screenNumber;
  const Element title = titleField().onTapGesture([screen] {
    if (screen.get() == 1) screen.set(2);
  });
  const Element card = VStack(HorizontalAlignment::leading, {dateText(), title})
                           .frame(FlexibleFrame{.minWidth = 0, .maxWidth = 220})
                           .padding(10)
                           .padding(Edge::leading, 10)
                           .background(Color::white.opacity(0.6))
                           .clipShape(RoundedCornerShape{uikit::UIRectCorner::topRight | uikit::UIRectCorner::bottomRight, 15});
  return HStack({card, Spacer()});
}

Element TopDetailView::nonCoverView() const {
  const bool startScreen = screenNumber.get() == 1;
  Element clockOrDate = EmptyView();
  if (startScreen)
    clockOrDate = (categoryTags.isEmpty() && projectTags.isEmpty())
                      ? LiveDateTimeView().padding(Edge::trailing, 10).padding(Edge::bottom, -10)
                      : dateText();
  const Element title = screenNumber.get() == 2 ? HStack({textEditor()}) : eventTextFieldWithTapGesture();
  return VStack(HorizontalAlignment::leading, {dateTimeButton(), If(startScreen, clockOrDate), title});
}

Element TopDetailView::dateText() const {
  const auto formatter = dateFormatter;
  return Text(entry.part([formatter](const DiaryEntry& shown) { return entryDateText(shown, *formatter); }))
      .foregroundColor(Color::blue)
      .font(headerFont(TextStyle::subheadline, TextStyle::title3))
      .padding(Edge::trailing, 10)
      .padding(Edge::bottom, -10);
}

Element TopDetailView::dateTimeButton() const {
  if (screenNumber.get() == 1) return Button([] {}, EmptyView()).buttonStyle(ButtonStyle::plain());
  const auto shown = showDatePicker;
  return Button([shown] { shown.set(!shown.get()); }, HStack({dateText()})).buttonStyle(ButtonStyle::plain());
}

Element TopDetailView::titleField() const {
  return TextField(QString(), entryTitleBinding(entry))
      .font(headerFont(TextStyle::title, TextStyle::largeTitle).weight(FontWeight::semibold).design(FontDesign::rounded));
}

Element TopDetailView::textEditor() const { return titleField(); }

Element TopDetailView::eventTextFieldWithTapGesture() const {
  const auto screen = screenNumber;
  const auto current = entry;
  const auto load = loadUserSettings;
  const Element field = titleField()
                            .onTapGesture([screen, current] {
                              if (!current.get().text.isEmpty()) screen.set(2);
                            })
                            .onAppear([load] {
                              if (load) load();
                            });
  return VStack(HorizontalAlignment::leading, {HStack({field})});
}

Element TopDetailView::actionButtons() const {
  const auto flag = showTextBox;
  const bool shown = screenNumber.get() == 2 && !showTextBox.get();
  return HStack({Spacer(),
                 If(shown, HStack({toggleButton(QStringLiteral("note.text"), [flag] { flag.set(!flag.get()); })})),
                 Spacer()});
}

Element TopDetailView::toggleButton(const QString& imageName, std::function<void()> action) {
  return Button(std::move(action),
                looks::pill(looks::blueSymbol(imageName, Font::subheadline), Color::white.opacity(0.3)))
      .buttonStyle(ButtonStyle::plain())
      .padding(Edge::bottom, 10);
}

Element TopDetailView::datePickerPopover() const {
  const auto shown = showDatePicker;
  const auto current = entry;
  const Binding<foundation::Date> start([current] { return current.get().date; },
                                        [current](const foundation::Date& date) {
                                          DiaryEntry changed = current.get();
                                          changed.date = date;
                                          current.set(changed);
                                        });
  // A missing end shows the header's default end and is written only once picked.
  const Binding<foundation::Date> end(
      [current] {
        const DiaryEntry now = current.get();
        return now.eventEndDate.value_or(defaultEventEnd(now.date));
      },
      [current](const foundation::Date& date) {
        DiaryEntry changed = current.get();
        changed.eventEndDate = date;
        current.set(changed);
      });
  const Element close =
      Button(
          [shown] { shown.set(false); },
          looks::pill(Text("Close").foregroundColor(Color::blue).font(looks::rounded(TextStyle::subheadline)),
                      Color::white))
          .buttonStyle(ButtonStyle::plain());
  const Element titleBlock =
      VStack({looks::logo(), Text("Set Date & Time").font(looks::rounded(TextStyle::headline))})
          .padding(verticalEdges, 10);
  const Element pickers =
      isJournalOrProjectText(current.get().text)
          ? DatePicker(QString(), start, DatePickerComponents::date | DatePickerComponents::hourAndMinute, DatePickerStyle::graphical)
          : VStack({DatePicker("Starts:", start), DatePicker("Ends:", end)}).padding(5).background(Color::white).clipShape(Shape{ShapeKind::roundedRectangle, 15});
  const Element done =
      looks::blueButton([shown] { shown.set(false); }, Text("Done").foregroundColor(Color::blue));
  return HStack({Spacer(),
                 VStack({HStack({Spacer(), close}), titleBlock, VStack({pickers}).padding(10), Spacer(),
                         done, Spacer()}),
                 Spacer()})
      .padding()
      .background(Color::systemGroupedBackground);
}
