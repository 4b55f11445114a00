#include "symbols/Symbols.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// Every name the table holds plus one it lacks, as the chips of a long list ask for them.
void BM_GlyphLookup(benchmark::State& state) {
  QStringList names = symbols::knownNames();
  names.append(QStringLiteral("no.such.symbol"));
  for (auto _ : state)
    for (const QString& name : names) benchmark::DoNotOptimize(symbols::glyph(name));
  state.SetItemsProcessed(state.iterations() * names.size());
}
BENCHMARK(BM_GlyphLookup);

// One chip-sized symbol painted into a list row.
void BM_PaintChipSymbol(benchmark::State& state) {
  QImage row(200, 24, QImage::Format_ARGB32_Premultiplied);
  row.fill(Qt::white);
  QPainter painter(&row);
  const QString name = QStringLiteral("leaf.arrow.triangle.circlepath");
  for (auto _ : state) symbols::paint(painter, QRectF(4, 4, 16, 16), name, Qt::blue);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PaintChipSymbol);

void BM_ToolbarIcon(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(symbols::icon(QStringLiteral("plus.circle.fill"), 17, Qt::blue));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ToolbarIcon);

} // namespace
