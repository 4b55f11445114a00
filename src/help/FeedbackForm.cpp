#include "help/FeedbackForm.h"

#include "controls/Looks.h"
#include "foundation/Settings.h"

using namespace ui;

namespace {

const Font pickerFont = Font::subheadline.design(FontDesign::rounded);

template <class T>
Element menuPicker(const QString& label, const State<T>& selection, std::vector<PickerOption<T>> rows) {
  return Picker(label, selection.binding(), std::move(rows), PickerStyle::menu)
      .font(pickerFont)
      .foregroundColor(Color::gray);
}

std::vector<PickerOption<QString>> categoryRows() {
  std::vector<PickerOption<QString>> rows;
  for (const QString& category : FeedbackForm::categories()) rows.push_back({category, category});
  return rows;
}

Element fieldBorder(Element field) {
  return field.overlay(RoundedRectangle(8).stroke(Color::gray.opacity(0.5), 1))
      .clipShape(Shape{ShapeKind::roundedRectangle, 8});
}

} // namespace

QString FeedbackForm::rawValue(ReportType type) {
  return type == ReportType::suggestion ? QStringLiteral("Make Suggestion") : QStringLiteral("Report Bug");
}

QString FeedbackForm::rawValue(SuggestionSubtype subtype) {
  return subtype == SuggestionSubtype::newFeature ? QStringLiteral("New Feature")
                                                  : QStringLiteral("Improvements");
}

const std::vector<QString>& FeedbackForm::categories() {
  static const std::vector<QString> rows{"Journal", "Projects", "Discuss",  "Reminders", "Web Browser",
                                         "Music",   "Photos",   "Calendar", "Other"};
  return rows;
}

QString FeedbackForm::composedText(const Fields& fields) {
  QString text;
  if (!fields.name.isEmpty()) text += "Name: " + fields.name + "\n";
  if (!fields.email.isEmpty()) text += "Email: " + fields.email + "\n";
  text += "Type: " + rawValue(fields.reportType) + "\n";
  if (fields.reportType == ReportType::bug) {
    if (!fields.selectedBugCategory.isEmpty()) text += "Category: " + fields.selectedBugCategory + "\n";
  } else {
    text += "Suggestion: " + rawValue(fields.suggestionSubtype) + "\n";
    if (fields.suggestionSubtype == SuggestionSubtype::improvements &&
        !fields.selectedImprovementCategory.isEmpty())
      text += "Improvement Category: " + fields.selectedImprovementCategory + "\n";
  }
  return text + "\nDescription:\n" + fields.description;
}

FeedbackRequest FeedbackForm::request(const Fields& fields) {
  return {foundation::Settings::value(QStringLiteral("feedbackRecipientAddress")),
          rawValue(fields.reportType), composedText(fields)};
}

void FeedbackForm::Delivery::send(const FeedbackRequest& request, std::function<void()> delivered) {
  isSending.set(true);
  sendFeedback(request, [weak = weak_from_this(), delivered](const std::optional<QString>& failure) {
    const auto self = weak.lock();
    if (!self) return;
    self->isSending.set(false);
    if (!failure) {
      delivered();
      return;
    }
    self->failure.set(*failure);
    self->showsFailure.set(true);
  });
}

FeedbackForm::Fields FeedbackForm::fields() const {
  return {reportType.get(),
          suggestionSubtype.get(),
          selectedBugCategory.get(),
          selectedImprovementCategory.get(),
          name.get(),
          email.get(),
          description.get()};
}

void FeedbackForm::sendEmail() const {
  const Binding<bool> shown = showFeedbackForm;
  delivery->send(request(fields()), [shown] { shown.set(false); });
}

Element FeedbackForm::body() const {
  const std::shared_ptr<Delivery> sending = delivery.shared();
  return VStack(
             {ScrollView(VStack({pickers(), sender(), descriptionEditor()})).frame(FixedFrame{.height = 300}),
              sendButton()})
      .alert(sending->failure.get(), bind(sending, &Delivery::showsFailure));
}

Element FeedbackForm::pickers() const {
  std::vector<PickerOption<ReportType>> types;
  for (ReportType type : allReportTypes) types.push_back({type, rawValue(type)});
  std::vector<PickerOption<SuggestionSubtype>> subtypes;
  for (SuggestionSubtype subtype : allSuggestionSubtypes) subtypes.push_back({subtype, rawValue(subtype)});
  const bool suggestion = reportType.get() == ReportType::suggestion;
  const bool improvements = suggestion && suggestionSubtype.get() == SuggestionSubtype::improvements;
  return HStack(
      VerticalAlignment::center,
      {menuPicker("Type:", reportType, types),
       VStack({If(suggestion, menuPicker("Options:", suggestionSubtype, subtypes)),
               If(!suggestion, menuPicker("Category:", selectedBugCategory, categoryRows())),
               If(improvements, menuPicker("Category:", selectedImprovementCategory, categoryRows()))})});
}

Element FeedbackForm::sender() const {
  const Font font = Font::body.design(FontDesign::rounded);
  const Element white = Element(Color::white);
  return HStack(VerticalAlignment::center,
                {fieldBorder(TextField("Name", name.binding())
                                 .font(font)
                                 .padding(5)
                                 .background(white.clipShape(Shape{ShapeKind::roundedRectangle, 15}))),
                 fieldBorder(TextField("Email", email.binding()).font(font).padding(5).background(white))});
}

Element FeedbackForm::descriptionEditor() const {
  const Element placeholder = Text("Write your feedback...")
                                  .font(Font::body.design(FontDesign::rounded))
                                  .foregroundColor(Color::gray)
                                  .padding(Edge::top, 8)
                                  .padding(Edge::leading, 5)
                                  .allowsHitTesting(false);
  return fieldBorder(TextEditor(description.binding())
                         .font(Font::body.design(FontDesign::rounded))
                         .frame(FixedFrame{.height = 100}))
      .overlay(If(description.get().isEmpty(), placeholder), Alignment::topLeading);
}

Element FeedbackForm::sendButton() const {
  const FeedbackForm self = *this;
  const bool blank = description.get().trimmed().isEmpty();
  return looks::blueButton([self] { self.sendEmail(); },
                           Text("Send").foregroundColor(Color::blue).font(looks::rounded()))
      .disabled(blank || delivery->isSending.get());
}
