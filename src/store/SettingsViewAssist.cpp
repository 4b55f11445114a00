#include "store/SettingsViewAssist.h"

#include "controls/Looks.h"
#include "foundation/MainQueue.h"

using namespace ui;
using looks::rounded;

namespace {

Element inputBox(Element content) { return looks::pill(content, Color::white); }

Element card(std::vector<Element> items) {
  return looks::pill(VStack(HorizontalAlignment::center, std::nullopt, std::move(items)),
                     Color::white.opacity(0.6))
      .padding(verticalEdges, 5);
}

Element heading(const QString& title) { return Text(title).font(rounded(TextStyle::headline)); }
Element footnote(const QString& text) { return Text(text).font(rounded(TextStyle::footnote)); }

std::vector<PickerOption<QString>> educationOptions() {
  std::vector<PickerOption<QString>> options;
  for (const QString& level : UserSettings::educationLevels) options.push_back({level, level});
  return options;
}

} // namespace

template <class F> Binding<F> SettingsViewAssist::field(F UserSettings::*member) const {
  auto manager = settingsManager.shared();
  return Binding<F>([manager, member] { return manager->userSettings.get().*member; },
                    [manager, member](const F& value) {
                      UserSettings settings = manager->userSettings.get();
                      settings.*member = value;
                      manager->userSettings = settings;
                    });
}

QString SettingsViewAssist::shownLocation() const {
  if (const auto& found = locationManager->locationString.get()) return *found;
  return settingsManager->userSettings.get().location.value_or(QStringLiteral("Unknown Location"));
}

void SettingsViewAssist::save(const DismissAction& dismiss) const {
  isLoadingSave.set(true);
  if (const auto& found = locationManager->locationString.get()) field(&UserSettings::location).set(*found);
  dismiss();
  foundation::MainQueue::asyncAfter(1.0, [isLoadingSave = isLoadingSave] { isLoadingSave.set(false); });
}

Element SettingsViewAssist::body() const {
  const SettingsViewAssist view = *this;
  const DismissAction dismiss = environment().dismiss;
  auto locator = locationManager.shared();
  auto manager = settingsManager.shared();

  Element details = VStack(
      HorizontalAlignment::center, 5,
      {Text("My Personal Details").font(rounded(TextStyle::title3)),
       Text("Providing details here will result in better responses from Orvel Discuss.")
           .font(rounded(TextStyle::caption)),
       looks::bluePill(Text("Your data is always private and not used for training AI.")
                           .font(rounded(TextStyle::caption))),
       card(
           {heading("Name or nickname"),
            inputBox(TextField("Your Name", field(&UserSettings::username)).font(rounded(TextStyle::body)))}),
       card({heading("My Location"),
             HStack({inputBox(Text(shownLocation()).font(rounded(TextStyle::body))), Spacer()}),
             inputBox(Button([locator] { locator->requestLocation(); }, Text("Update Location"))
                          .buttonStyle(ButtonStyle::plain())
                          .foregroundColor(Color::blue))}),
       card({heading("Date of Birth"),
             inputBox(HStack({DatePicker("", field(&UserSettings::dateOfBirth), DatePickerComponents::date)
                                  .font(rounded(TextStyle::headline)),
                              Spacer()}))}),
       card({heading("Gender"), inputBox(TextField("Your Gender", field(&UserSettings::gender)))}),
       card({heading("Highest Education Level"),
             inputBox(Picker<QString>("", field(&UserSettings::educationLevel), educationOptions()))}),
       card({heading("Goals"),
             footnote("Provide details of your long term goals and the AI will take this into account."),
             inputBox(
                 TextEditor(field(&UserSettings::goals)).padding(4).frame(FlexibleFrame{.minHeight = 100}))}),
       card({heading("Values"),
             footnote(
                 "List your values or what you hold most dear, such as integrity, family, honor, kindness, "
                 "respect; the AI align itself with your principles."),
             inputBox(TextEditor(field(&UserSettings::values)).frame(FlexibleFrame{.minHeight = 100}))})});

  Element saveButton =
      looks::pill(Button([view, dismiss] { view.save(dismiss); }, Text("Save").font(rounded(TextStyle::body)))
                      .buttonStyle(ButtonStyle::plain())
                      .foregroundColor(Color::blue),
                  isLoadingSave.get() ? Color::blue.opacity(0.2) : Color::white)
          .onAppear([manager, locator] {
            if (!manager->userSettings.get().location) locator->requestLocation();
          });

  return ScrollView(VStack({details, saveButton})
                        .padding(5)
                        .background(Color::systemGroupedBackground)
                        .cornerRadius(15)
                        .padding(trailing, 10));
}
