#pragma once
// The fixed catalogue of writing prompts: eleven categories, each with a
// symbol and twenty questions, in a fixed order. One immutable shared
// instance, created on first use (safe under concurrent first use).

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <utility>

struct TopicPrompts {
  QString symbol;
  QStringList prompts;
  bool operator==(const TopicPrompts&) const = default;
};

class TopicProvider {
public:
  static const TopicProvider& shared();

  // Ends with "Journal", which has no prompts; "General" has prompts but no
  // place in the order.
  const QStringList categoryOrder;
  const QMap<QString, TopicPrompts> categoryTopics; // category → symbol and prompts

  // (category, prompts) for each name of `categoryOrder` that has prompts, in
  // that order.
  QList<std::pair<QString, QStringList>> orderedCategoryTopics() const;

  TopicProvider(const TopicProvider&) = delete;
  TopicProvider& operator=(const TopicProvider&) = delete;

private:
  TopicProvider();
};
