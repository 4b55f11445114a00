#include "media/PhotoCheckerViewModel.h"

#include "foundation/ISO8601DateFormatter.h"
#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "photos/PhotoLibrary.h"

using foundation::logLine;
using foundation::Private;

PhotoCheckerViewModel::PhotoCheckerViewModel() : PhotoCheckerViewModel(photos::PhotoLibrary::shared()) {}

PhotoCheckerViewModel::PhotoCheckerViewModel(photos::PhotoLibrary& library) : library_(library) {}

namespace {

const foundation::ISO8601DateFormatter& internetDateWithFraction() {
  static const foundation::ISO8601DateFormatter formatter(
      foundation::ISO8601DateFormatter::withInternetDateTime |
      foundation::ISO8601DateFormatter::withFractionalSeconds);
  return formatter;
}

QString dateText(foundation::Date date) { return internetDateWithFraction().string(date); }

} // namespace

void PhotoCheckerViewModel::fetchPhotosByIdentifiers(const QStringList& identifiers, LookupAnswer answer) {
  photoAssets.set({});
  lookedUpIdentifiers.set({});
  std::vector<photos::Asset> matches;
  for (const QString& identifier : identifiers) {
    logLine("Processing identifier: ", Private(identifier));
    // Empty pieces are dropped, so a doubled separator still reads.
    const QStringList pieces = identifier.split(u'|', Qt::SkipEmptyParts);
    if (pieces.size() != 2) {
      logLine("Invalid identifier format: ", Private(identifier));
      continue;
    }
    const QString& fileName = pieces[0];
    const auto date = internetDateWithFraction().date(pieces[1]);
    if (!date) {
      logLine("Invalid date string: ", Private(pieces[1]));
      continue;
    }
    logLine("Parsed filename: ", Private(fileName), ", creationDate: ", dateText(*date));
    const foundation::Date from = date->addingTimeInterval(-60.0);
    const foundation::Date to = date->addingTimeInterval(60.0);
    photos::FetchOptions options;
    options.predicate = photos::CreationDateRange{from, to, photos::CreationDateRange::End::included};
    const photos::FetchResult fetched = library_.fetchAssets(options);
    logLine("Assets fetched for date range ", dateText(from), " to ", dateText(to), ": ",
            QString::number(fetched.count()));
    for (const photos::Asset& asset : fetched) {
      const auto resources = photos::AssetResource::assetResources(asset);
      if (resources.empty()) {
        logLine("No resources found for asset.");
        continue;
      }
      const QString& name = resources.front().originalFilename;
      logLine("Comparing asset filename: ", Private(name), " with ", Private(fileName));
      if (name == fileName) {
        logLine("Matching asset found: ", Private(name));
        matches.push_back(asset);
      } else {
        logLine("Asset filename does not match: ", Private(name));
      }
    }
  }
  foundation::MainQueue::async([this, alive = std::weak_ptr<bool>(alive_), identifiers,
                                matches = std::move(matches), answer = std::move(answer)] {
    if (!alive.lock()) return;
    photoAssets.set(matches);
    lookedUpIdentifiers.set(identifiers);
    if (answer) answer(matches);
  });
}
