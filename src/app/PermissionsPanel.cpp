#include "app/PermissionsPanel.h"

#include "app/PrivacySettings.h"

#include "controls/Looks.h"
#include "controls/PrimaryButtonStyle.h"

using namespace ui;

QString permissionsAlertMessage() {
  return QStringLiteral(
      "\u2022 Photos: To allow adding images to your Orvel entries.\n"
      "\u2022 Calendar: To organize and manage your journals and projects effectively using calendar "
      "integration.\n"
      "\u2022 Reminders: To integrate and manage tasks and project timelines essential for core "
      "functionality.");
}

Element PermissionsPanel::body() const {
  const auto alertShown = showLearnMoreAlert;
  const Element header = HStack(
      {looks::pillOverWhite(HStack({SymbolImage("shield.lefthalf.filled.badge.checkmark")
                                        .foregroundColor(Color::black)
                                        .font(Font::subheadline),
                                    Text("Required Permissions")
                                        .foregroundColor(Color::black)
                                        .font(looks::rounded(Font::subheadline))}),
                            Color::yellow.opacity(0.2)),
       looks::blueButton([alertShown] { alertShown.set(true); }, looks::blueSymbol("questionmark.circle")),
       Spacer()});
  const Element explanation = HStack(
      {Text("For Orvel to function seamlessly, it needs access to your Photos, Calendar, and Reminders.")
           .font(Font::subheadline)
           .foregroundColor(Color::secondary)});
  const auto grantButton = [](bool granted, const char* title, void (*open)()) {
    return If(!granted, Button(title, open).buttonStyle(PrimaryButtonStyle()));
  };
  const Element grantRow =
      HStack({Text("Grant Access to:").font(Font::body.design(FontDesign::rounded)),
              HStack({grantButton(isPhotoLibraryAuthorized, "Photos", openPhotosPrivacySettings),
                      grantButton(isCalendarAccessGranted, "Calendars", openCalendarPrivacySettings),
                      grantButton(isRemindersAccessGranted, "Reminders", openRemindersPrivacySettings)})})
          .padding(5)
          .background(Color::white)
          .cornerRadius(15)
          .alert("Why Orvel Needs These Permissions", showLearnMoreAlert,
                 {AlertButton{.title = "OK", .role = ButtonRole::cancel}}, permissionsAlertMessage());
  return Group({header, explanation, grantRow});
}
