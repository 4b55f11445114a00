// Rendering a full page of handwriting (1,000 strokes of 40 points each, a
// tenth of them erasing) to an image, as the export and the text recognition
// of a drawing do.
#include "pencil/PKDrawing.h"

#include <QRandomGenerator>
#include <benchmark/benchmark.h>

#include <cmath>

namespace {

pencil::PKDrawing page() {
  QRandomGenerator random(7);
  QList<pencil::PKStroke> strokes;
  for (int i = 0; i < 1000; ++i) {
    pencil::PKStroke stroke{
        i % 10 == 9 ? pencil::PKStroke::Kind::erase : pencil::PKStroke::Kind::ink, QColor(0, 0, 139), {}};
    QPointF at(random.bounded(900.0), random.bounded(650.0));
    for (int p = 0; p < 40; ++p) {
      at += QPointF(random.bounded(6.0) - 2, random.bounded(6.0) - 3);
      stroke.points.append({at, 3 + 4 * std::abs(std::sin(p / 6.0))});
    }
    strokes.append(stroke);
  }
  return pencil::PKDrawing(strokes);
}

void BM_DrawingImage(benchmark::State& state) {
  const pencil::PKDrawing drawing = page();
  const double scale = static_cast<double>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(drawing.image(QRectF(0, 0, 1000, 700), scale));
}

BENCHMARK(BM_DrawingImage)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
