/*
 * Turns a request into recognised lines: the settings and image are copied into a background task,
 * which checks them, maps language tags to model names, flattens the image to grey and calls the
 * engine through a function pointer looked up by name. The outcome comes back as a Result, and a
 * second callback stores it in the request before the completion handler runs. Each failing step
 * returns early with an error in the vision domain.
 */
#include "vision/VNImageRequestHandler.h"

#include "TextEngine.h"

#include "foundation/MainQueue.h"
#include "foundation/Modules.h"

#include <QLocale>
#include <QPainter>


namespace vision {
namespace {

using foundation::Error;
using foundation::Result;
using Observations = QList<VNRecognizedTextObservation>;

Error visionError(VNErrorCode code, const QString& message) {
  return Error{VNErrorDomain, static_cast<int>(code), message};
}

// "en-US" -> "eng": Tesseract names its models by ISO 639-2/T codes.
std::optional<QString> tesseractLanguage(const QString& tag) {
  // QLocale falls back to the C locale for a tag it does not know, so C here means an unrecognised
  // language. The region plays no part: "en-GB" gives "eng" as well.
  const QLocale locale(tag);
  if (locale.language() == QLocale::C) return std::nullopt;
  const QString code = QLocale::languageToCode(locale.language(), QLocale::ISO639Part2T);
  if (code.isEmpty()) return std::nullopt;
  return code;
}

// One unsupported tag fails the whole list. Order is kept, so "en-US", "de-DE" becomes "eng+deu".
Result<QString> tesseractLanguages(const QStringList& tags) {
  QStringList codes;
  for (const QString& tag : tags) {
    const auto code = tesseractLanguage(tag);
    if (!code)
      return visionError(VNErrorCode::unsupportedRecognitionLanguage,
                         QStringLiteral("The recognition language %1 is not supported.").arg(tag));
    codes << *code;
  }
  if (codes.isEmpty())
    return visionError(VNErrorCode::unsupportedRecognitionLanguage,
                       QStringLiteral("No recognition language was given."));
  return codes.join(u'+');
}

// Grey ink on white paper, which is what Tesseract reads best.
QImage grayscaleOnWhite(const QImage& image) {
  // A new QImage has undefined pixels, so the white fill must come before the drawing, which
  // blends transparent parts into it.
  QImage paper(image.size(), QImage::Format_RGB32);
  paper.fill(Qt::white);
  QPainter painter(&paper);
  painter.drawImage(0, 0, image);
  painter.end();
  return paper.convertToFormat(QImage::Format_Grayscale8);
}

Result<Observations> recognizeText(const QImage& image, const QStringList& languageTags,
                                   bool usesLanguageCorrection) {
  // A side of 2 pixels is refused and 3 is accepted, before the engine is looked up.
  if (image.isNull() || image.width() < 3 || image.height() < 3)
    return visionError(VNErrorCode::invalidImage, QStringLiteral("The image is empty."));
  const auto languages = tesseractLanguages(languageTags);
  if (!languages) return languages.error();

  const auto entry = foundation::Modules::entryPoint(textEngineModule, textEngineEntry);
  if (!entry)
    return visionError(VNErrorCode::internalError,
                       QStringLiteral("Text recognition is not available. %1").arg(entry.error().message));
  // The cast is unchecked by the compiler: the exported function and RecognizeText must change
  // together.
  const auto recognize = reinterpret_cast<RecognizeText>(entry.value());
  const TextRecognition recognition =
      recognize(grayscaleOnWhite(image), languages.value().toUtf8(), usesLanguageCorrection);
  switch (recognition.outcome) {
  case TextRecognition::Outcome::languageUnavailable:
    return visionError(
        VNErrorCode::unsupportedRecognitionLanguage,
        QStringLiteral("Text recognition is not available for %1.").arg(languageTags.join(", ")));
  case TextRecognition::Outcome::failed:
    return visionError(VNErrorCode::internalError, QStringLiteral("Text recognition failed."));
  case TextRecognition::Outcome::recognized:
    break;
  }
  Observations lines;
  for (const RecognizedLine& line : recognition.lines)
    lines << VNRecognizedTextObservation({VNRecognizedText{line.text, line.confidence}});
  return lines;
}

} // namespace

void VNImageRequestHandler::perform(std::shared_ptr<VNRecognizeTextRequest> request) const {
  // The worker gets copies, so changing the request afterwards does not affect this run, and the
  // handler itself need not outlive the call.
  foundation::Background::run(
      [image = image_, languages = request->recognitionLanguages,
       correction = request->usesLanguageCorrection] { return recognizeText(image, languages, correction); },
      [request](Result<Observations> outcome) {
        std::optional<Error> error;
        if (outcome) {
          request->results_ = std::move(outcome).value();
        } else {
          // A request performed again must not keep the lines of an earlier run beside the new
          // error.
          request->results_.reset();
          error = outcome.error();
        }
        if (request->completionHandler_) request->completionHandler_(*request, error);
      });
}

} // namespace vision
