// The symbol font is loaded once per process, at its first use: this case has
// a test binary of its own, so that its use is the first.
#include "symbols/Symbols.h"

#include "foundation/Log.h"
#include "foundation/Settings.h"

#include <gtest/gtest.h>

using namespace symbols;

TEST(SymbolFont, AMissingFontFileIsLoggedAndTheInstalledCopyUsed) {
  const foundation::ScopedSetting setting(QStringLiteral("symbolFontFile"),
                                          QStringLiteral("/nonexistent/icons.ttf"));
  const foundation::LogCapture log;
  EXPECT_EQ(glyph(QStringLiteral("gearshape")).family, QStringLiteral("Material Icons"));
  EXPECT_TRUE(log.contains(QStringLiteral("Symbol font could not be loaded: <private: 22 chars>")));
}
