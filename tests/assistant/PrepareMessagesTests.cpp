/*
 * Pins down the texts sent to the chat model: the system prompt, the message list around it and
 * the text that asks for a search query. Locale, time zone and clock are fixed, so the date and
 * time inside the texts can be compared literally. The chat prompt takes the profile from the
 * shared settings manager, so tests must save it there first, while the query text gets its
 * settings as an argument.
 */
#include "assistant/PrepareMessages.h"
#include "assistant/WebSearch.h"

#include "store/SettingsManager.h"

#include "foundation/Calendar.h"
#include "foundation/Clock.h"

#include <gtest/gtest.h>

namespace {

using foundation::Date;

// Fixed locale, zone and clock: Thursday 2026-01-01, 01:00:00 in Berlin.
class PromptTest : public testing::Test {
protected:
  // A fresh, fully filled profile on each call, so a test can change one field without affecting
  // the next case.
  static UserSettings profile() {
    UserSettings settings;
    settings.username = "Mara";
    settings.dateOfBirth = Date::since1970(641599200); // 1990-05-02 00:00 in Berlin
    settings.gender = "female";
    settings.educationLevel = "Masters";
    settings.goals = "run a marathon";
    settings.values = "honesty";
    settings.weeklyGoals = "sleep early";
    settings.location = "Berlin, Germany";
    return settings;
  }
  // Saves first because prepareMessages reads the stored profile. The system prompt is the first
  // message of the list; the empty history and the question do not matter here.
  static QString promptFor(const UserSettings& settings) {
    SettingsManager::shared()->save(settings);
    return prepareMessages({}, "How was my week?", "Friendly").front().content;
  }

  foundation::ManualClock clock;
  foundation::ScopedCalendarPreferences preferences{foundation::Locale("en_US"),
                                                    foundation::TimeZone("Europe/Berlin")};
};

TEST_F(PromptTest, TheSystemPromptCarriesTheStoredProfileAndTheTime) {
  // The birth date is printed with its own offset: +0200, as May is summer time in Berlin,
  // although the fixed clock stands in January. The "Friendly" passed as personality appears
  // nowhere in the text.
  EXPECT_EQ(promptFor(profile()), "The date is Thursday, January 1, 2026 and the current time is 01:00:00. "
                                  "You are an advisor called Orvel. Your "
                                  "personality style is whatever the user asks. Always refer to the person "
                                  "asking the questions as Mara. In your "
                                  "responses, as appropriate, you can refer to their date of birth "
                                  "1990-05-02 00:00:00 +0200, gender female, "
                                  "education level Masters, goals run a marathon, personal values honesty, "
                                  "goals for the week sleep early, their "
                                  "location (Berlin, Germany). Pretend to be sentient, in other words, if "
                                  "someone asks you how you are feeling, "
                                  "tell them you feel good and excited to assist. Always be in a good mood. "
                                  "Don't say things like you don't have "
                                  "feelings, pretend you do, you are acting as a person, a companion, "
                                  "someone who has very private and personal "
                                  "information about the person, like a best friend. If the user asks you "
                                  "what information they know about them, "
                                  "you can describe the information above, and also tell them to use the "
                                  "Orvel Discuss menu above to allow you to "
                                  "discuss their Journals or Projects on Orvel. Be clear that for their due "
                                  "to your privacy constraints put in "
                                  "place for their safety and security that you cannot access their Journals "
                                  "or Projects without using the Orvel "
                                  "Discuss menu.");
}

TEST_F(PromptTest, EmptyNameAndMissingOrEmptyLocationAndFields) {
  // Each case changes one field and names the piece of prompt around it. The words on both sides
  // tie the value to its place, so a match elsewhere cannot pass.
  struct Case {
    const char* name;
    void (*change)(UserSettings&);
    const char* expected;
  };
  // Only the name and the location have fallbacks: an empty name becomes "Username" and a missing
  // location "home". A location that is set but empty stays empty and gives "()". Other fields go
  // in as stored, with quotes, spaces and line feeds untouched.
  for (const Case& example : {
           Case{"no name", [](UserSettings& s) { s.username.clear(); }, "questions as Username. In"},
           Case{"no location", [](UserSettings& s) { s.location.reset(); }, "their location (home). Pretend"},
           Case{"an empty location", [](UserSettings& s) { s.location = QString(); },
                "their location (). Pretend"},
           Case{"an empty field", [](UserSettings& s) { s.gender.clear(); },
                ", gender , education level Masters"},
           Case{"a field as stored", [](UserSettings& s) { s.goals = " \"x\"\n"; },
                ", goals  \"x\"\n, personal"},
       }) {
    SCOPED_TRACE(example.name);
    // Built anew for every case, so the changes do not add up.
    UserSettings settings = profile();
    example.change(settings);
    EXPECT_TRUE(promptFor(settings).contains(example.expected)) << promptFor(settings).toStdString();
  }
}

TEST_F(PromptTest, TheListIsThePromptEveryEarlierTurnAndTheQuestion) {
  SettingsManager::shared()->save(profile());
  // The first turn carries an extra entry in its last field and the second has none; the expected
  // messages show no trace of it.
  const std::vector<ChatInteraction> history{{"Q1", "A1", Date::now(), {{"n", "s", "u"}}},
                                             {"Q2", "A2", Date::now(), {}}};
  const std::vector<ChatMessage> messages = prepareMessages(history, "Q3", "Coach");
  // One system prompt, two messages for each of the two earlier turns and the new question: 1 + 2
  // * 2 + 1 = 6. The assertion also protects the access to the first element below.
  ASSERT_EQ(messages.size(), 6u);
  EXPECT_EQ(messages[0].role, "system");
  EXPECT_EQ(std::vector<ChatMessage>(messages.begin() + 1, messages.end()),
            (std::vector<ChatMessage>{
                {"user", "Q1"}, {"assistant", "A1"}, {"user", "Q2"}, {"assistant", "A2"}, {"user", "Q3"}}));
  // Another personality gives an equal list, so the argument has no influence on the messages.
  EXPECT_EQ(prepareMessages(history, "Q3", "Stoic"), messages);
  // Without history only the system prompt and the question remain.
  EXPECT_EQ(prepareMessages({}, "Hi", "").size(), 2u);
}

TEST_F(PromptTest, TheQueryGeneratorTextLeavesOutTheName) {
  UserSettings settings = profile();
  // Nothing is saved here, since the settings are passed in directly. With the location missing,
  // the text falls back to "home" just as the chat prompt does.
  settings.location.reset();
  // The name is set in the profile but must not appear in the result; the other profile fields,
  // the date and the time do.
  EXPECT_EQ(queryGeneratorPrompt("Is it going to rain?", settings),
            "Given the original question 'Is it going to rain?', create a search query to be used in a "
            "search engine "
            "like Bing. You have access to these fields: The date is Thursday, January 1, 2026 and the "
            "current time is "
            "01:00:00, their date of birth 1990-05-02 00:00:00 +0200, gender female, education level "
            "Masters, goals run "
            "a marathon, personal values honesty, goals for the week sleep early, their location (home).");
}

} // namespace
