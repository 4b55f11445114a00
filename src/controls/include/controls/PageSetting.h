#pragma once
// Page address settings of the screens' panels and links.

#include <QString>
#include <QUrl>

#include <optional>

// The setting's http or https address; none for an empty setting or any other
// value. With `unusable`, no address also logs one line naming the setting
// and saying what follows: "The setting <name> holds no http or https
// address: <unusable>".
std::optional<QUrl> pageSetting(const QString& name, const std::optional<QString>& unusable = std::nullopt);

// The "Privacy Policy" link of every sign-in card: hands the `privacyPageURL`
// setting's page to the desktop, or does nothing but log that line.
void openPrivacyPage();
