#include "media/DateExtensions.h"

#include "foundation/Log.h"

#include <gtest/gtest.h>

namespace {

TEST(ISO8601, ThePhotoIdentifiersDateFormRoundTripsAndIsLogged) {
  foundation::LogCapture log;
  const foundation::Date created = foundation::Date::since1970(1709647629.123); // 2024-03-05 14:07:09.123 UTC
  const QString text = iso8601String(created);
  EXPECT_EQ(text, "2024-03-05T14:07:09.123Z");
  const std::optional<foundation::Date> read = fromISO8601String(text);
  ASSERT_TRUE(read);
  EXPECT_NEAR(read->timeIntervalSince(created), 0, 0.0005);
  EXPECT_EQ(iso8601String(*read), text);
  EXPECT_EQ(log.lines(), (QStringList{"Formatted date string: 2024-03-05T14:07:09.123Z",
                                      "Parsed date from string '<private: 24 chars>': 2024-03-05T14:07:09.123Z",
                                      "Formatted date string: 2024-03-05T14:07:09.123Z"}));
}

TEST(ISO8601, ReadsOffsetsButNotDatesWithoutFractionalSeconds) {
  foundation::LogCapture log;
  const std::optional<foundation::Date> east = fromISO8601String("2024-03-05T16:07:09.123+02:00");
  ASSERT_TRUE(east);
  EXPECT_NEAR(east->timeIntervalSince1970(), 1709647629.123, 0.0005);
  EXPECT_EQ(fromISO8601String("2024-03-05T14:07:09Z"), std::nullopt);
  EXPECT_EQ(fromISO8601String(""), std::nullopt);
  EXPECT_EQ(log.lines().value(1), "Parsed date from string '<private: 20 chars>': nil");
}

} // namespace
