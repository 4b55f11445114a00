/*
 * Captures log lines and compares them whole, to pin down what is shown of private and secret
 * values. LogCapture collects what logLine() writes while it lives, and ScopedSetting turns the
 * "logPrivate" switch on for one block.
 */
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
    // Only "1" turns the switch on; "true" leaves the value masked. The mask gives the length, 8
    // for "my diary".
    ScopedSetting notOne("logPrivate", "true");
    logLine("Searching for: ", Private("my diary"));
  }
  EXPECT_EQ(log.lines(), (QStringList{"Searching for: <private: 8 chars> in 3 calendars",
                                      "Searching for: my diary", "Searching for: <private: 8 chars>"}));
}

TEST(Log, SecretsNeverPrint) {
  // The switch is on here, so the mask on a Secret cannot depend on it; unlike a Private, it does
  // not give its length either.
  ScopedSetting shown("logPrivate", "1");
  LogCapture log;
  logLine("Key: ", Secret("sk-123"), ", ready: ", true);
  EXPECT_EQ(log.lines(), QStringList{"Key: <secret>, ready: true"});
}

// A path inside an error's message shows where the message is shown and is
// masked where a log line holds it; an embedding left open masks the rest.
TEST(Log, APrivateValueEmbeddedInATextIsMaskedInTheLine) {
  // The path stays whole in the message itself; masking happens when the line is logged, so one
  // message serves both the user and the log.
  const QString message = "Cannot write " + embeddedPrivate("/home/ann/cal/walk.ics") + ": Permission denied";
  EXPECT_TRUE(message.contains("/home/ann/cal/walk.ics"));
  LogCapture log;
  logLine("Error saving entry: ", message);
  logLine("Moved ", embeddedPrivate("a.ics"), " to ", embeddedPrivate("b/c.ics"));
  // U+2068 opens an isolate and nothing closes it, so all 14 characters up to the end are masked.
  logLine("Open: ", QChar(0x2068) + QString("/home/ann/rest"));
  {
    ScopedSetting shown("logPrivate", "1");
    logLine("Error saving entry: ", message);
  }
  EXPECT_EQ(log.lines(),
            (QStringList{"Error saving entry: Cannot write <private: 22 chars>: Permission denied",
                         "Moved <private: 5 chars> to <private: 7 chars>", "Open: <private: 14 chars>",
                         "Error saving entry: Cannot write /home/ann/cal/walk.ics: Permission denied"}));
}
