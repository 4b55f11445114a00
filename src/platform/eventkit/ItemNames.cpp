#include "ItemNames.h"

#include <QUrl>

#include <algorithm>

namespace eventkit {

namespace {

QString decoded(QStringView part) { return QString::fromUtf8(QByteArray::fromPercentEncoding(part.toUtf8())); }

bool before(const UidTable::Holder& a, const QString& collection, const QString& fileName) {
  return a.collection != collection ? a.collection < collection : a.file->first < fileName;
}

QStringView uidOf(const UidTable::File& file) { return file.second.record->uidViewIn(file.first); }

} // namespace

QString itemName(const QString& uid, const QString& collection, const QString& fileName, bool sharedUid) {
  if (!sharedUid) return uid;
  return uid + u'#' + QString::fromLatin1(QUrl::toPercentEncoding(collection)) + u'/' +
         QString::fromLatin1(QUrl::toPercentEncoding(fileName));
}

std::optional<NamedFile> namedFile(QStringView name) {
  const qsizetype at = name.lastIndexOf(u'#');
  if (at <= 0) return std::nullopt;
  const QStringView place = name.sliced(at + 1);
  const qsizetype slash = place.indexOf(u'/');
  if (slash <= 0 || slash == place.size() - 1 || place.indexOf(u'/', slash + 1) >= 0) return std::nullopt;
  return NamedFile{name.first(at).toString(), decoded(place.first(slash)), decoded(place.sliced(slash + 1))};
}

bool UidTable::add(const QString& collection, File& file) {
  auto& holders = holders_[uidOf(file)];
  // A table made anew takes the files in order: each goes at the end.
  if (holders.isEmpty() || before(holders.back(), collection, file.first))
    holders.push_back(Holder{collection, &file});
  else
    holders.insert(std::find_if(holders.begin(), holders.end(),
                                [&](const Holder& h) { return !before(h, collection, file.first); }),
                   Holder{collection, &file});
  file.second.sharedUid = holders.size() > 1;
  if (holders.size() != 2) return false;
  for (Holder& holder : holders) holder.file->second.sharedUid = true;
  return true;
}

void UidTable::remove(const QString& collection, const File& file) {
  auto found = holders_.find(uidOf(file));
  if (found == holders_.end()) return;
  QVarLengthArray<Holder, 1> holders = std::move(found.value());
  holders.removeIf([&](const Holder& h) { return h.file == &file && h.collection == collection; });
  // The key may view the file taken out: the rest go in again under a view of their own.
  holders_.erase(found);
  if (holders.isEmpty()) return;
  if (holders.size() == 1) holders.front().file->second.sharedUid = false;
  const QStringView uid = uidOf(*holders.front().file);
  holders_.insert(uid, std::move(holders));
}

std::span<const UidTable::Holder> UidTable::holdersOf(QStringView uid) const {
  const auto found = holders_.constFind(uid);
  if (found == holders_.constEnd()) return {};
  return {found->constData(), size_t(found->size())};
}

} // namespace eventkit
