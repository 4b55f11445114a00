#include "SongFiles.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/oggflacfile.h>
#include <taglib/xiphcomment.h>

#include <cmath>
#include <map>
#include <stdexcept>

namespace testsongs {
namespace {

// A failure to write a song file throws, which fails the test that asked for it.
void require(bool condition, const QString& what) {
  if (!condition) throw std::runtime_error(what.toStdString());
}

// A quarter of a second of a 440 Hz tone, 16-bit mono PCM at 8 kHz.
QByteArray toneWav() {
  const int rate = 8000;
  const int samples = rate / 4;
  QByteArray pcm;
  QDataStream out(&pcm, QIODevice::WriteOnly);
  out.setByteOrder(QDataStream::LittleEndian);
  for (int i = 0; i < samples; ++i) out << qint16(8000 * std::sin(2 * M_PI * 440 * i / rate));
  QByteArray wav;
  QDataStream header(&wav, QIODevice::WriteOnly);
  header.setByteOrder(QDataStream::LittleEndian);
  header.writeRawData("RIFF", 4);
  header << quint32(36 + pcm.size());
  header.writeRawData("WAVEfmt ", 8);
  header << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2)
         << quint16(16);
  header.writeRawData("data", 4);
  header << quint32(pcm.size());
  return wav + pcm;
}

// The tone as `program` encodes it.
QByteArray encode(const QString& program, QStringList arguments) {
  QTemporaryDir work;
  const QString wav = work.filePath("tone.wav");
  const QString output = work.filePath("tone.out");
  QFile file(wav);
  require(file.open(QIODevice::WriteOnly), "cannot write " + wav);
  file.write(toneWav());
  file.close();
  arguments.replaceInStrings("IN", wav);
  arguments.replaceInStrings("OUT", output);
  // A busy machine now and then fails to start or finish the encoder; a
  // second try tells that apart from a real failure.
  QString failure;
  for (int attempt = 0; attempt < 2; ++attempt) {
    QProcess encoder;
    encoder.start(program, arguments);
    if (encoder.waitForFinished(30000) && encoder.exitStatus() == QProcess::NormalExit &&
        encoder.exitCode() == 0) {
      QFile encoded(output);
      require(encoded.open(QIODevice::ReadOnly), "cannot read " + output);
      return encoded.readAll();
    }
    failure = program + " failed (" + encoder.errorString() + ", exit code " + QString::number(encoder.exitCode()) +
              "): " + QString::fromLocal8Bit(encoder.readAllStandardError());
  }
  require(false, failure);
  return {};
}

QByteArray encodeTone(Format format) {
  switch (format) {
  case Format::mp3:
    return encode("lame", {"--quiet", "-b", "32", "IN", "OUT"});
  case Format::flac:
    return encode("flac", {"--silent", "--force", "-o", "OUT", "IN"});
  case Format::oggFlac:
    return encode("flac", {"--silent", "--force", "--ogg", "-o", "OUT", "IN"});
  case Format::mp4:
    break; // written without an encoder
  }
  require(false, "no encoder for this format");
  return {};
}

// The encoded tone of `format`, made once per process: the songs of a format
// differ only in their tags, and each encoder run is one more chance for a
// busy machine to fail it.
const QByteArray& encodedTone(Format format) {
  static std::map<Format, QByteArray> tones;
  auto tone = tones.find(format);
  if (tone == tones.end()) tone = tones.emplace(format, encodeTone(format)).first;
  return tone->second;
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  require(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(), "cannot write " + path);
}

QByteArray atom(const char* type, const QByteArray& body) {
  QByteArray size(4, 0);
  qToBigEndian<quint32>(8 + body.size(), size.data());
  return size + QByteArray(type, 4) + body;
}

// A container with a movie header and nothing to play: enough for tags.
void writeBareMp4(const QString& path) {
  QByteArray movieHeader(100, 0);
  qToBigEndian<quint32>(1000, movieHeader.data() + 12); // time scale
  QFile file(path);
  require(file.open(QIODevice::WriteOnly), "cannot write " + path);
  file.write(atom("ftyp", QByteArray("M4A ") + QByteArray(4, 0) + "M4A isom"));
  file.write(atom("moov", atom("mvhd", movieHeader)));
}

TagLib::ByteVector encoded(const Cover& cover) {
  QImage image(cover.size, QImage::Format_RGB32);
  image.fill(cover.color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, cover.format.constData());
  return TagLib::ByteVector(bytes.constData(), bytes.size());
}

TagLib::String mimeType(const Cover& cover) { return ("image/" + cover.format.toLower()).toStdString(); }

TagLib::FLAC::Picture* flacPicture(const Cover& cover, TagLib::FLAC::Picture::Type type) {
  auto* picture = new TagLib::FLAC::Picture;
  picture->setType(type);
  picture->setMimeType(mimeType(cover));
  picture->setWidth(cover.size.width());
  picture->setHeight(cover.size.height());
  picture->setColorDepth(24);
  picture->setData(encoded(cover));
  return picture;
}

std::vector<std::pair<Cover, bool>> pictures(const Tags& tags) {
  std::vector<std::pair<Cover, bool>> list; // cover, is front cover
  if (tags.otherPicture) list.emplace_back(*tags.otherPicture, false);
  if (tags.cover) list.emplace_back(*tags.cover, true);
  return list;
}

void addPictures(TagLib::File* file, const Tags& tags) {
  for (const auto& [cover, front] : pictures(tags)) {
    const auto flacType = front ? TagLib::FLAC::Picture::FrontCover : TagLib::FLAC::Picture::Other;
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file)) {
      auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
      frame->setMimeType(mimeType(cover));
      frame->setType(front ? TagLib::ID3v2::AttachedPictureFrame::FrontCover
                           : TagLib::ID3v2::AttachedPictureFrame::Other);
      frame->setPicture(encoded(cover));
      mpeg->ID3v2Tag(true)->addFrame(frame);
    } else if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file)) {
      flac->addPicture(flacPicture(cover, flacType));
    } else if (auto* oggFlac = dynamic_cast<TagLib::Ogg::FLAC::File*>(file)) {
      oggFlac->tag()->addPicture(flacPicture(cover, flacType));
    } else if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file)) {
      TagLib::MP4::CoverArtList covers = mp4->tag()->item("covr").toCoverArtList();
      covers.append(TagLib::MP4::CoverArt(
          cover.format == "PNG" ? TagLib::MP4::CoverArt::PNG : TagLib::MP4::CoverArt::JPEG, encoded(cover)));
      mp4->tag()->setItem("covr", covers);
    }
  }
}

} // namespace

void writeSong(const QString& path, Format format, const Tags& tags) {
  QDir().mkpath(QFileInfo(path).path());
  if (format == Format::mp4)
    writeBareMp4(path);
  else
    writeFile(path, encodedTone(format));
  tagSong(path, tags);
}

void tagSong(const QString& path, const Tags& tags) {
  TagLib::FileRef file(QFile::encodeName(path).constData());
  require(!file.isNull(), "TagLib cannot open " + path);
  const auto text = [](const QString& value) {
    return TagLib::String(value.toStdString(), TagLib::String::UTF8);
  };
  if (!tags.title.isEmpty()) file.tag()->setTitle(text(tags.title));
  if (!tags.artist.isEmpty()) file.tag()->setArtist(text(tags.artist));
  if (!tags.album.isEmpty()) file.tag()->setAlbum(text(tags.album));
  addPictures(file.file(), tags);
  require(file.save(), "TagLib cannot save " + path);
}

} // namespace testsongs
