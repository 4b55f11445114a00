// The photo refresh signal: both properties in order, then the event.
#include "media/AppStatePhoto.h"

#include <gtest/gtest.h>

namespace {

TEST(AppStatePhotoTest, AnAttachWritesTheEntryThenTheFlagThenSendsTheEntry) {
  AppStatePhoto signal;
  QStringList seen;
  ui::Cancellable flag = signal.refreshEntryView.publisher().sink([&](bool raised) {
    seen << QString("flag %1, entry %2").arg(raised).arg(signal.refreshTriggerEntryID.get().value_or("none"));
  });
  ui::Cancellable events = signal.attaches().sink(
      [&](const std::optional<QString>& id) { seen << "event " + id.value_or("none"); });
  signal.photoAttached(QString("A"));
  // The flag stays raised when no card lowers it; the next attach still sends.
  signal.photoAttached(QString("B"));
  signal.photoAttached(std::nullopt);
  EXPECT_EQ(seen, (QStringList{"flag 0, entry none", "flag 1, entry A", "event A", "flag 1, entry B",
                               "event B", "flag 1, entry none", "event none"}));
}

} // namespace
