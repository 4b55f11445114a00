#pragma once
// Entries over the past two years, half of them in the past year; every third
// carries a topic block, the others a line of text and a web page, and with
// `projectLines` every fifth of those a project line of one of 40 projects
// (a tenth of them archived).

#include "store/DiaryEntry.h"

#include <QString>

#include <vector>

inline std::vector<DiaryEntry> generatedEntries(int count, bool projectLines = false) {
  const struct {
    const char* category;
    const char* subcategory;
    const char* subSubcategory;
  } paths[] = {{"Health", "Sports", "Sports Events"},
               {"Leisure", "Sports", "Sports Clubs"},
               {"Work", "Leadership", "Team Building"},
               {"Health", "Sleep", "Sleep Routine"},
               {"Goals", "Career Goals", "New Job"}};
  const foundation::Date now = foundation::Date::now();
  std::vector<DiaryEntry> entries;
  entries.reserve(count);
  for (int i = 0; i < count; ++i) {
    QString text = QStringLiteral("Went for a long walk and thought about the week ahead, entry %1.").arg(i);
    if (i % 3 == 0) {
      const auto& path = paths[(i / 3) % std::size(paths)];
      text += QStringLiteral("\nOrvel Reference Topic Tags:   \n >>>> #Well-Being\n > #%1\n >> #%2\n >>> #%3\n"
                             "_____________________\n")
                  .arg(path.category, path.subcategory, path.subSubcategory);
    } else {
      text += QStringLiteral("\nURLID: https://example.com/page/%1").arg(i);
      if (projectLines && i % 5 == 1) {
        const int project = (i / 5) % 40;
        text += QStringLiteral("\nOrvel Reference Project\nOrvelProject: Project %1").arg(project);
        if (project % 10 == 0) text += QStringLiteral("\nOrvel Project Status: Archived");
      }
    }
    entries.push_back(DiaryEntry{.id = QString::number(i),
                                 .date = now.addingTimeInterval(-double(i % 730) * 86400),
                                 .text = text,
                                 .eventName = QStringLiteral("Entry %1").arg(i)});
  }
  return entries;
}
