#include "lists/CardText.h"

#include "controls/PageSetting.h"

#include "entrytext/AiConversation.h"
#include "entrytext/AttachmentLines.h"
#include "entrytext/Hashtags.h"
#include "entrytext/ReferenceLines.h"

#include "foundation/DateFormatter.h"
#include "foundation/Log.h"
#include "foundation/Settings.h"

#include <QUrl>

using foundation::logLine;
using foundation::Private;

QString displayFilteredText(const QString& text) {
  QString shown;
  shown.reserve(text.size());
  bool first = true;
  for (QStringView line : QStringView(text).tokenize(u'\n')) {
    if (isReferenceLine(line)) continue;
    if (!first) shown += u'\n';
    shown += line;
    first = false;
  }
  return shown;
}

CardReading readCardText(const QString& text) {
  return {extractCategoryTagsFromNotes(text, TopicReaderLog::alsoCategoryLines),
          extractProjectTagsFromNotes(text), extractTagsFromNotes(text, TagRepeats::kept),
          displayFilteredText(text)};
}

std::optional<QString> fetchWebPageURL(const QString& text) {
  if (auto address = fetchedWebPageAddress(text)) return address;
  const QString setting = QStringLiteral("cardDefaultPageURL");
  if (foundation::Settings::value(setting).isEmpty()) {
    logLine("No default page: the setting cardDefaultPageURL is empty.");
    return std::nullopt;
  }
  // Only an http or https default is loaded; any other value shows no page.
  const auto fallback = pageSetting(setting, QStringLiteral("no page is shown."));
  if (!fallback) return std::nullopt;
  return fallback->toString();
}

CardBlock topRowBlock(const TopicTags& topics, const QStringList& projectTags, const QString& text,
                      EntryType eventType) {
  if (topics.categoryTags.isEmpty() && !projectTags.isEmpty()) return CardBlock::project;
  if (text.contains(u"Orvel Reference: Well-Being")) return CardBlock::wellBeing;
  if (text.contains(u"Reference: Productivity")) return CardBlock::productivity;
  const bool topical = !topics.categoryTags.isEmpty() ||
                       (!topics.topLevelTags.isEmpty() && !topics.topLevelTags.contains(u"Event"));
  if (projectTags.isEmpty() && topical) return isAIJournal(text) ? CardBlock::aiJournal : CardBlock::topic;
  return eventType == EntryType::reminder ? CardBlock::reminder : CardBlock::event;
}

QString dateText(const DiaryEntry& entry) {
  if (entry.text.contains(u"#Journal") || entry.text.contains(u"Orvel Reference Project"))
    return foundation::cachedDateFormatter(QStringLiteral("h:mm a")).string(entry.date);
  const auto& formatter = foundation::cachedDateFormatter(QStringLiteral("h:mma"), true);
  const foundation::Date end = entry.eventEndDate.value_or(entry.date.addingTimeInterval(15 * 60));
  return formatter.string(entry.date).toLower() + QStringLiteral(" - ") + formatter.string(end).toLower();
}
