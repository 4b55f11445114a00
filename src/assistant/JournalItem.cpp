#include "assistant/JournalItem.h"

#include "foundation/UUID.h"

JournalItem::JournalItem(QString title, QString symbol, std::optional<std::vector<JournalItem>> children,
                         SystemColor color, std::optional<QString> prompt)
    : id(foundation::uuidString()), title(std::move(title)), symbol(std::move(symbol)),
      children(std::move(children)), color(color), prompt(std::move(prompt)) {}

QString colorName(SystemColor color) {
  switch (color) {
  case SystemColor::blue:
    return QStringLiteral("blue");
  case SystemColor::red:
    return QStringLiteral("red");
  case SystemColor::orange:
    return QStringLiteral("orange");
  case SystemColor::green:
    return QStringLiteral("green");
  case SystemColor::yellow:
    return QStringLiteral("yellow");
  case SystemColor::clear:
    break;
  }
  return QStringLiteral("clear");
}

namespace JournalData {
namespace {

const QString greeting =
    QStringLiteral("\"Welcome to Orvel's {parentName} - {childName} mode, {username}.\"");
const QString buildsOnReplies =
    QStringLiteral("Conduct guided journaling in 5 responses, each building on the user\u2019s replies.");

std::vector<JournalItem> subModes(SystemColor color,
                                  std::initializer_list<std::pair<const char*, const char*>> items) {
  std::vector<JournalItem> children;
  for (const auto& [title, symbol] : items)
    children.emplace_back(title, symbol, std::nullopt, color, std::nullopt);
  return children;
}

} // namespace

const std::vector<JournalItem>& generalJournalingChildren() {
  static const auto items = subModes(SystemColor::yellow, {{"Daily Reflections", "sunrise.fill"},
                                                           {"Personal Growth", "person.crop.circle"},
                                                           {"Goal Setting", "flag.fill"},
                                                           {"Life Events", "calendar"}});
  return items;
}

const std::vector<JournalItem>& processEmotionsChildren() {
  static const auto items = subModes(SystemColor::red, {{"Emotional Inventory", "face.smiling.fill"},
                                                        {"Root Cause Analysis", "magnifyingglass"},
                                                        {"Coping Mechanisms", "heart.circle"},
                                                        {"Mindful Accept", "leaf.fill"}});
  return items;
}

const std::vector<JournalItem>& detoxifyRelationshipsChildren() {
  static const auto items =
      subModes(SystemColor::green, {{"Family and Friends", "person.2"},
                                    {"Partner, Spouse", "bubble.left.and.bubble.right.fill"},
                                    {"Work Relationships", "lock.fill"},
                                    {"Strangers, Other", "arrow.triangle.merge"}});
  return items;
}

const std::vector<JournalItem>& creativeWritingChildren() {
  static const auto items = subModes(SystemColor::orange, {{"Genre Type", "book.fill"},
                                                           {"Style Choice", "character.book.closed.fill"},
                                                           {"Story Arc", "chart.bar.fill"},
                                                           {"Theme Focus", "lightbulb.fill"}});
  return items;
}

const std::vector<JournalItem>& planAnalyseChildren() {
  static const auto items = subModes(SystemColor::blue, {{"Goal Check", "list.number"},
                                                         {"SWOT", "chart.pie.fill"},
                                                         {"Plan Steps", "doc.text.fill"},
                                                         {"Strategy Look", "chart.bar.fill"}});
  return items;
}

const std::vector<JournalItem>& topItems() {
  static const std::vector<JournalItem> items{
      JournalItem(
          "General Journaling", "book.fill", generalJournalingChildren(), SystemColor::yellow,
          "Change your personality to be more serious, not so excited, do not describe your personality in "
          "the response, do it quietly.\n"
          "Start by greeting the user by name, referencing {username}.\n" +
              buildsOnReplies + "\nIncorporate {childName} into your prompts. "),
      JournalItem(
          "Process Emotions", "bolt.heart.fill", processEmotionsChildren(), SystemColor::red,
          "Change your personality to be calm and empathetic, do not describe your personality in the "
          "response, do it quietly.\n"
          "Begin with: " +
              greeting +
              "\nHelp the user process difficult emotions, offering reframes for negative thoughts. " +
              buildsOnReplies),
      JournalItem(
          "Detoxify Relationships", "staroflife.circle.fill", detoxifyRelationshipsChildren(),
          SystemColor::green,
          "Use a more serious, supportive tone, do not describe your personality in the response, do it "
          "quietly.\n"
          "Begin by greeting the user by name: " +
              greeting + "\nFocus on improving or detoxifying challenging relationships. " + buildsOnReplies),
      JournalItem(
          "Creative Writing", "paintbrush.pointed.fill", creativeWritingChildren(), SystemColor::orange,
          "Take on a creative, yet grounded personality, do not describe your personality in the response, "
          "do it quietly.\n"
          "Start with: " +
              greeting +
              "\nGuide the user through imaginative writing in 5 responses, each building on their input. "
              "i.e. " +
              buildsOnReplies),
      JournalItem("Plan/Analyse", "bolt.badge.clock.fill", planAnalyseChildren(), SystemColor::blue,
                  "Take on the role of a thoughtful business coach, do not describe your personality in the "
                  "response, do it quietly.\n"
                  "Begin with: " +
                      greeting +
                      "\nHelp the user plan, analyse, or strategize in 5 iterative steps, referencing their "
                      "responses i.e. " +
                      buildsOnReplies),
  };
  return items;
}

} // namespace JournalData
