#pragma once
// The message list of a chat request: the system prompt (the assistant, the
// stored profile, the date and time), every earlier turn, then the question.

#include "assistant/ChatInteraction.h"
#include "store/UserSettings.h"

#include <QJsonArray>
#include <QString>

#include <vector>

struct ChatMessage {
  QString role; // "system", "user" or "assistant"
  QString content;
  bool operator==(const ChatMessage&) const = default;
};

QJsonArray jsonMessages(const std::vector<ChatMessage>& messages);

// The system prompt for this profile at the current time of the installed clock.
QString systemPrompt(const UserSettings& profile);

// Reads the stored profile (SettingsManager::load). `history` is the chat's
// history as it stood when the turn began; `personality` changes nothing.
std::vector<ChatMessage> prepareMessages(const std::vector<ChatInteraction>& history, const QString& text,
                                         const QString& personality);

// "EEEE, MMMM d, yyyy" and "HH:mm:ss" of now, in the user's locale and zone.
QString currentDateText();
QString currentTimeText();
// The birth date in the user's zone with its offset: "1990-05-02 00:00:00 +0200".
QString birthDateText(foundation::Date dateOfBirth);
