#pragma once
// Real audio files for the tests: a short tone encoded with lame or flac, or
// a bare MP4 container, tagged through TagLib.

#include <QColor>
#include <QSize>
#include <QString>

#include <optional>
#include <ostream>

inline void PrintTo(const QString& string, std::ostream* os) { *os << '"' << string.toStdString() << '"'; }

namespace testsongs {

enum class Format { mp3, flac, oggFlac, mp4 };

struct Cover {
  QColor color;
  QSize size{300, 200};
  QByteArray format = "PNG";
};

struct Tags {
  QString title, artist, album; // empty: not written
  std::optional<Cover> cover;
  // Written before the cover and not marked as the front cover.
  std::optional<Cover> otherPicture;
};

// Writes an audio file at `path` (folders are created) with the given tags;
// throws std::runtime_error when it cannot.
void writeSong(const QString& path, Format format, const Tags& tags = {});
// Writes the tags into an existing audio file.
void tagSong(const QString& path, const Tags& tags);

} // namespace testsongs
