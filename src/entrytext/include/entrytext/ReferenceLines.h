#pragma once
// The reference lines of an entry's text: machine-written lines after the
// user's text that tag the entry with a topic path, a project path, one photo,
// one song, one web page, AI conversations, guided-journaling labels and an
// archive state. The forms here are the only ones any part of the system
// writes or reads.

#include <QString>
#include <QStringView>

struct ReferenceLine {
  // Topic block: heading, the four levels, closed by a rule line.
  static constexpr QStringView topicHeading = u"Orvel Reference Topic Tags:   ";
  static constexpr QStringView topLevel = u" >>>> #";
  static constexpr QStringView category = u" > #";
  static constexpr QStringView subcategory = u" >> #";
  static constexpr QStringView subSubcategory = u" >>> #";
  static constexpr QStringView rule = u"_____________________";

  // Project block.
  static constexpr QStringView projectHeading = u"Orvel Reference Project";
  static constexpr QStringView project = u"OrvelProject: ";
  static constexpr QStringView projectTag = u"OrvelProjectTag: ";
  static constexpr QStringView subproject = u"OrvelSubproject: ";
  static constexpr QStringView subprojectTag = u"OrvelSubprojectTag: ";
  static constexpr QStringView subSubproject = u"OrvelSubSubproject: ";
  static constexpr QStringView subSubprojectTag = u"OrvelSubSubprojectTag: ";

  // Single lines.
  static constexpr QStringView photo = u"PhotoUID: ";
  static constexpr QStringView song = u"SongUID: ";
  static constexpr QStringView webPage = u"URLID: ";
  static constexpr QStringView archiveStatus = u"Orvel Project Status: Archived";

  // AI conversation blocks and the guided-journaling labels after them.
  static constexpr QStringView aiHeading = u"Orvel AI Conversation - ";
  static constexpr QStringView selectedTop = u"selectedTop:";
  static constexpr QStringView selectedTopSymbol = u"selectedTopSymbol:";
  static constexpr QStringView selectedColor = u"selectedColor:";
  static constexpr QStringView selectedSub = u"selectedSub:";
  static constexpr QStringView selectedSubSymbol = u"selectedSubSymbol:";
};

// True when the line begins, at its first character, with a prefix of the
// reference set (case-sensitive); every other line is user text.
bool isReferenceLine(QStringView line);

// A value made safe to write into a reference line: every line break becomes
// a blank, so no value can start a line of its own.
QString singleLineValue(QStringView value);
