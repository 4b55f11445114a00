/*
 * Reads the text lines of a grey image with a Tesseract instance made for this one call, so calls
 * share no engine state. Settings go in through Init, then come the image, its resolution and the
 * recognition, and an iterator collects the lines.
 */
#include "TextEngine.h"

#include <tesseract/baseapi.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// C linkage keeps the exported name unmangled, so that it can be found by the string in
// textEngineEntry.
extern "C" Q_DECL_EXPORT vision::TextRecognition orvelRecognizeText(const QImage& image, const QByteArray& languages,
                                                                  bool usesLanguageCorrection) {
  using vision::TextRecognition;
  // Tesseract's own diagnostics would otherwise reach standard error.
  std::vector<std::string> names{"debug_file"};
  std::vector<std::string> values{"/dev/null"};
  // Tesseract loads its dictionaries during Init, so switching them off has to be part of the Init
  // call. Names and values pair up by index.
  if (!usesLanguageCorrection) {
    names.insert(names.end(), {"load_system_dawg", "load_freq_dawg"});
    values.insert(values.end(), {"0", "0"});
  }
  tesseract::TessBaseAPI api;
  if (api.Init(nullptr, languages.constData(), tesseract::OEM_LSTM_ONLY, nullptr, 0, &names, &values, false) != 0)
    return {TextRecognition::Outcome::languageUnavailable, {}};

  api.SetPageSegMode(tesseract::PSM_AUTO);
  // One byte per pixel, but QImage pads rows to 4 bytes: a width of 10 has a stride of 12, so the
  // stride is passed separately.
  api.SetImage(image.constBits(), image.width(), image.height(), 1, static_cast<int>(image.bytesPerLine()));
  api.SetSourceResolution(300);
  if (api.Recognize(nullptr) != 0) return {TextRecognition::Outcome::failed, {}};

  TextRecognition recognition{TextRecognition::Outcome::recognized, {}};
  std::unique_ptr<tesseract::ResultIterator> line(api.GetIterator());
  if (!line) return recognition;
  do {
    std::unique_ptr<char[]> text(line->GetUTF8Text(tesseract::RIL_TEXTLINE));
    const QString string = QString::fromUtf8(text.get()).trimmed();
    // In a do-while loop, continue still evaluates the condition, so the iterator moves on past a
    // blank line.
    if (string.isEmpty()) continue;
    // Tesseract reports percent: 87 becomes 0.87.
    const float confidence = std::clamp(line->Confidence(tesseract::RIL_TEXTLINE) / 100.0f, 0.0f, 1.0f);
    recognition.lines << vision::RecognizedLine{string, confidence};
  } while (line->Next(tesseract::RIL_TEXTLINE));
  return recognition;
}
