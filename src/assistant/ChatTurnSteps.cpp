#include "assistant/ChatTurnSteps.h"

#include "store/SettingsManager.h"

using namespace ui;

void endRefusedTurn(const State<bool>& isLoading, TokenManager& tokenManager) {
  isLoading.set(false);
  if (!tokenManager.showAlert.get()) tokenManager.showAlert = true;
}

void FailedTurnAlert::show(const std::optional<QString>& response) const {
  responseText.set(response.value_or(QString()));
  isPresented.set(true);
}

Element FailedTurnAlert::attached(const Element& view) const {
  return view.alert("Orvel AI did not answer", isPresented.binding(),
                    {AlertButton{"OK", {}, ButtonRole::none, true}}, *responseText);
}

std::optional<QString> questionEndedByLineFeed(const QString& value) {
  if (!value.endsWith('\n')) return std::nullopt;
  qsizetype length = value.size();
  while (length > 0 && value[length - 1] == '\n') --length;
  return value.left(length);
}

bool storeUsername(const QString& name) {
  const auto& manager = SettingsManager::shared();
  UserSettings profile = manager->load();
  profile.username = name;
  manager->save(profile);
  return manager->load().username == name;
}

Element UsernamePopover::body() const {
  const QString error = usernameError.get();
  return VStack({Text("Enter Username").font(Font::headline).padding(),
                 TextField("Username", tempUsername).textFieldStyle(TextFieldStyle::roundedBorder).padding(),
                 If(!error.isEmpty(), Text(error).foregroundColor(Color::red)),
                 Button(save, Text("Save")
                                  .padding()
                                  .background(Color::blue)
                                  .foregroundColor(Color::white)
                                  .cornerRadius(8))
                     .padding()})
      .frame(FixedFrame{300, 200})
      .padding();
}
