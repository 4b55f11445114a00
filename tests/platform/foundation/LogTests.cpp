#include "foundation/Log.h"

#include "foundation/Settings.h"

#include <gtest/gtest.h>

using namespace foundation;

TEST(Log, PrivateValuesAreMaskedUnlessTheSwitchIsSet) {
  LogCapture log;
  logLine("Searching for: ", Private("my diary"), " in ", 3, " calendars");
  {
    ScopedSetting shown("logPrivate", "1");
    logLine("Searching for: ", Private("my diary"));
  }
  {
    ScopedSetting notOne("logPrivate", "true");
    logLine("Searching for: ", Private("my diary"));
  }
  EXPECT_EQ(log.lines(), (QStringList{"Searching for: <private: 8 chars> in 3 calendars",
                                      "Searching for: my diary", "Searching for: <private: 8 chars>"}));
}

TEST(Log, SecretsNeverPrint) {
  ScopedSetting shown("logPrivate", "1");
  LogCapture log;
  logLine("Key: ", Secret("sk-123"), ", ready: ", true);
  EXPECT_EQ(log.lines(), QStringList{"Key: <secret>, ready: true"});
}
