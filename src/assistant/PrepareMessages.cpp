#include "assistant/PrepareMessages.h"

#include "store/SettingsManager.h"

#include "foundation/DateFormatter.h"

#include <QJsonObject>

namespace {

QString formatted(const QString& pattern, foundation::Date date,
                  std::optional<foundation::Locale> locale = {}) {
  foundation::DateFormatter formatter;
  if (locale) formatter.setLocale(*locale);
  formatter.setDateFormat(pattern);
  return formatter.string(date);
}

} // namespace

QString currentDateText() { return formatted(QStringLiteral("EEEE, MMMM d, yyyy"), foundation::Date::now()); }
QString currentTimeText() { return formatted(QStringLiteral("HH:mm:ss"), foundation::Date::now()); }

QString birthDateText(foundation::Date dateOfBirth) {
  return formatted(QStringLiteral("yyyy-MM-dd HH:mm:ss Z"), dateOfBirth, foundation::Locale("en_US_POSIX"));
}

QJsonArray jsonMessages(const std::vector<ChatMessage>& messages) {
  QJsonArray array;
  for (const ChatMessage& message : messages)
    array.append(QJsonObject{{"role", message.role}, {"content", message.content}});
  return array;
}

QString systemPrompt(const UserSettings& profile) {
  const QString name = profile.username.isEmpty() ? QStringLiteral("Username") : profile.username;
  return "The date is " + currentDateText() + " and the current time is " + currentTimeText() +
         ". You are an advisor called Orvel. Your personality style is whatever the user asks. Always refer "
         "to the "
         "person asking the questions as " +
         name + ". In your responses, as appropriate, you can refer to their date of birth " +
         birthDateText(profile.dateOfBirth) + ", gender " + profile.gender + ", education level " +
         profile.educationLevel + ", goals " + profile.goals + ", personal values " + profile.values +
         ", goals for the week " + profile.weeklyGoals + ", their location (" +
         profile.location.value_or(QStringLiteral("home")) +
         "). Pretend to be sentient, in other words, if someone asks you how you are feeling, tell them you "
         "feel "
         "good and excited to assist. Always be in a good mood. Don't say things like you don't have "
         "feelings, "
         "pretend you do, you are acting as a person, a companion, someone who has very private and personal "
         "information about the person, like a best friend. If the user asks you what information they know "
         "about "
         "them, you can describe the information above, and also tell them to use the Orvel Discuss menu "
         "above to "
         "allow you to discuss their Journals or Projects on Orvel. Be clear that for their due to your "
         "privacy "
         "constraints put in place for their safety and security that you cannot access their Journals or "
         "Projects "
         "without using the Orvel Discuss menu.";
}

std::vector<ChatMessage> prepareMessages(const std::vector<ChatInteraction>& history, const QString& text,
                                         const QString& /*personality*/) {
  std::vector<ChatMessage> messages{{"system", systemPrompt(SettingsManager::shared()->load())}};
  messages.reserve(2 * history.size() + 2);
  for (const ChatInteraction& turn : history) {
    messages.push_back({"user", turn.question});
    messages.push_back({"assistant", turn.response});
  }
  messages.push_back({"user", text});
  return messages;
}
