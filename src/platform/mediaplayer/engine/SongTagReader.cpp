/*
 * Opens an audio file with TagLib and takes out its text tags and one cover picture as Qt values.
 * Both entry points go through open, which refuses what is not audio, and then cover, which tests
 * for the concrete file type to find where that format keeps pictures. The TagLib file owns the
 * tags and pictures, so everything is copied out while it is still open.
 */
#include "SongTagReader.h"

#include <QFile>

#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/oggflacfile.h>
#include <taglib/opusfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

namespace mediaplayer {
namespace {

// Makes a deep copy, which outlives the TagLib file.
QByteArray bytes(const TagLib::ByteVector& data) { return QByteArray(data.data(), data.size()); }

std::optional<QString> text(const TagLib::String& value) {
  // Passes through UTF-8. A tag of blanks only trims to nothing and counts as absent, so such a
  // song sorts as untitled.
  const QString string = QString::fromStdString(value.to8Bit(true)).trimmed();
  if (string.isEmpty()) return std::nullopt;
  return string;
}

// The front cover where the file marks one, else its first picture.
template <class Picture, class IsFrontCover, class DataOf>
std::optional<QByteArray> chooseCover(const TagLib::List<Picture>& pictures, IsFrontCover isFrontCover,
                                      DataOf dataOf) {
  // front() below needs a list that is not empty.
  if (pictures.isEmpty()) return std::nullopt;
  for (const auto& picture : pictures)
    if (isFrontCover(picture)) return bytes(dataOf(picture));
  return bytes(dataOf(pictures.front()));
}

std::optional<QByteArray> id3v2Cover(TagLib::ID3v2::Tag* tag) {
  if (!tag) return std::nullopt;
  TagLib::List<TagLib::ID3v2::AttachedPictureFrame*> pictures;
  // A frame under this ID that TagLib did not parse as a picture fails the cast and is left out,
  // so chooseCover meets no null pointers.
  for (auto* frame : tag->frameList("APIC"))
    if (auto* picture = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(frame)) pictures.append(picture);
  return chooseCover(
      pictures,
      [](auto* picture) { return picture->type() == TagLib::ID3v2::AttachedPictureFrame::FrontCover; },
      [](auto* picture) { return picture->picture(); });
}

std::optional<QByteArray> flacCover(const TagLib::List<TagLib::FLAC::Picture*>& pictures) {
  return chooseCover(
      pictures, [](auto* picture) { return picture->type() == TagLib::FLAC::Picture::FrontCover; },
      [](auto* picture) { return picture->data(); });
}

std::optional<QByteArray> xiphCover(TagLib::Ogg::XiphComment* comment) {
  if (!comment) return std::nullopt;
  // Xiph comments hold their pictures as the same type as native FLAC blocks.
  return flacCover(comment->pictureList());
}

std::optional<QByteArray> mp4Cover(TagLib::MP4::Tag* tag) {
  if (!tag || !tag->contains("covr")) return std::nullopt;
  const auto covers = tag->item("covr").toCoverArtList();
  if (covers.isEmpty()) return std::nullopt;
  // MP4 covers carry an image format but no role, so none can be picked as the front cover and the
  // first one is taken.
  return bytes(covers.front().data());
}

std::optional<QByteArray> cover(TagLib::File* file) {
  if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file)) return id3v2Cover(mpeg->ID3v2Tag());
  if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file)) {
    // A FLAC file can hold pictures in three places. The next place is tried only when the one
    // before has no picture at all: a back cover among the native blocks wins over a front cover
    // in the Xiph comment.
    if (auto native = flacCover(flac->pictureList())) return native;
    if (auto xiph = xiphCover(flac->xiphComment())) return xiph;
    return id3v2Cover(flac->ID3v2Tag());
  }
  if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file)) return mp4Cover(mp4->tag());
  if (auto* vorbis = dynamic_cast<TagLib::Ogg::Vorbis::File*>(file)) return xiphCover(vorbis->tag());
  if (auto* opus = dynamic_cast<TagLib::Ogg::Opus::File*>(file)) return xiphCover(opus->tag());
  if (auto* oggFlac = dynamic_cast<TagLib::Ogg::FLAC::File*>(file)) return xiphCover(oggFlac->tag());
  return std::nullopt;
}

std::optional<TagLib::FileRef> open(const QString& path) {
  // The false skips the audio properties, such as length and bit rate, which nothing here uses.
  TagLib::FileRef file(QFile::encodeName(path).constData(), false);
  if (file.isNull() || !file.file()->isValid()) return std::nullopt;
  // Other formats open with a signature; MPEG audio is known by its frames.
  if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file.file()); mpeg && mpeg->firstFrameOffset() < 0)
    return std::nullopt;
  // A FileRef is a counted handle, so the copy in the result keeps the same file open.
  return file;
}

} // namespace

std::optional<SongTags> readTags(const QString& path) {
  const auto file = open(path);
  if (!file) return std::nullopt;
  SongTags tags;
  // An audio file without tags still gives a result, with the fields unset, so the scan lists it
  // as an untitled song.
  if (const TagLib::Tag* tag = file->tag()) {
    tags.title = text(tag->title());
    tags.artist = text(tag->artist());
    tags.albumTitle = text(tag->album());
  }
  tags.artwork = cover(file->file());
  return tags;
}

std::optional<QByteArray> readPicture(const QString& path) {
  // Opens the file again, so a picture replaced or removed since the scan is noticed.
  const auto file = open(path);
  if (!file) return std::nullopt;
  return cover(file->file());
}

} // namespace mediaplayer
