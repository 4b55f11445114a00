#pragma once
// Between the vision layer and the module that holds Tesseract, loaded on
// first use: the module's entry `orvelRecognizeText` reads the lines of a
// greyscale image. Safe to call from any thread.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

namespace vision {

struct RecognizedLine {
  QString text;
  float confidence = 0; // 0 to 1
};

struct TextRecognition {
  enum class Outcome { recognized, languageUnavailable, failed };
  Outcome outcome = Outcome::failed;
  QList<RecognizedLine> lines;
};

// `image` is Format_Grayscale8; `languages` are Tesseract's model names joined
// by '+'; `usesLanguageCorrection` lets the models' dictionaries correct.
using RecognizeText = TextRecognition (*)(const QImage& image, const QByteArray& languages,
                                          bool usesLanguageCorrection);
inline constexpr const char* textEngineModule = "vision_engine";
inline constexpr const char* textEngineEntry = "orvelRecognizeText";

} // namespace vision
