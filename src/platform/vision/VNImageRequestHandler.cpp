#include "vision/VNImageRequestHandler.h"

#include "foundation/MainQueue.h"

#include <QLocale>
#include <QPainter>

#include <tesseract/baseapi.h>

#include <memory>
#include <string>
#include <vector>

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
  const QLocale locale(tag);
  if (locale.language() == QLocale::C) return std::nullopt;
  const QString code = QLocale::languageToCode(locale.language(), QLocale::ISO639Part2T);
  if (code.isEmpty()) return std::nullopt;
  return code;
}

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
  QImage paper(image.size(), QImage::Format_RGB32);
  paper.fill(Qt::white);
  QPainter painter(&paper);
  painter.drawImage(0, 0, image);
  painter.end();
  return paper.convertToFormat(QImage::Format_Grayscale8);
}

Result<Observations> recognizeText(const QImage& image, const QStringList& languageTags,
                                   bool usesLanguageCorrection) {
  if (image.isNull() || image.width() < 3 || image.height() < 3)
    return visionError(VNErrorCode::invalidImage, QStringLiteral("The image is empty."));
  const auto languages = tesseractLanguages(languageTags);
  if (!languages) return languages.error();

  // Tesseract's own diagnostics would otherwise reach standard error.
  std::vector<std::string> names{"debug_file"};
  std::vector<std::string> values{"/dev/null"};
  if (!usesLanguageCorrection) {
    names.insert(names.end(), {"load_system_dawg", "load_freq_dawg"});
    values.insert(values.end(), {"0", "0"});
  }
  tesseract::TessBaseAPI api;
  if (api.Init(nullptr, languages.value().toUtf8().constData(), tesseract::OEM_LSTM_ONLY, nullptr, 0, &names,
               &values, false) != 0)
    return visionError(
        VNErrorCode::unsupportedRecognitionLanguage,
        QStringLiteral("Text recognition is not available for %1.").arg(languageTags.join(", ")));

  const QImage gray = grayscaleOnWhite(image);
  api.SetPageSegMode(tesseract::PSM_AUTO);
  api.SetImage(gray.constBits(), gray.width(), gray.height(), 1, static_cast<int>(gray.bytesPerLine()));
  api.SetSourceResolution(300);
  if (api.Recognize(nullptr) != 0)
    return visionError(VNErrorCode::internalError, QStringLiteral("Text recognition failed."));

  Observations lines;
  std::unique_ptr<tesseract::ResultIterator> line(api.GetIterator());
  if (!line) return lines;
  do {
    std::unique_ptr<char[]> text(line->GetUTF8Text(tesseract::RIL_TEXTLINE));
    const QString string = QString::fromUtf8(text.get()).trimmed();
    if (string.isEmpty()) continue;
    const float confidence = std::clamp(line->Confidence(tesseract::RIL_TEXTLINE) / 100.0f, 0.0f, 1.0f);
    lines << VNRecognizedTextObservation({VNRecognizedText{string, confidence}});
  } while (line->Next(tesseract::RIL_TEXTLINE));
  return lines;
}

} // namespace

void VNImageRequestHandler::perform(std::shared_ptr<VNRecognizeTextRequest> request) const {
  foundation::Background::run(
      [image = image_, languages = request->recognitionLanguages,
       correction = request->usesLanguageCorrection] { return recognizeText(image, languages, correction); },
      [request](Result<Observations> outcome) {
        std::optional<Error> error;
        if (outcome) {
          request->results_ = std::move(outcome).value();
        } else {
          request->results_.reset();
          error = outcome.error();
        }
        if (request->completionHandler_) request->completionHandler_(*request, error);
      });
}

} // namespace vision
