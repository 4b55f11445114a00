// Pie and donut charts of sector marks.
#include "Primitives.h"

#include <QtMath>

#include <cmath>
#include <numeric>

namespace ui {

namespace {

using namespace detail;

struct ResolvedSector {
  SectorMark mark;
  Color color;
};

std::vector<ResolvedSector> resolve(const std::vector<SectorMark>& marks) {
  std::vector<ResolvedSector> result;
  size_t next = 0;
  for (auto& mark : marks) {
    Color color = mark.color ? *mark.color : chartPalette()[next++ % chartPalette().size()];
    result.push_back({mark, color});
  }
  return result;
}

class SectorPlotPrimitive final : public Primitive {
public:
  SectorPlotPrimitive(std::vector<ResolvedSector> sectors, double innerRatio)
      : sectors_(std::move(sectors)), innerRatio_(innerRatio) {}
  QString role() const override { return QStringLiteral("chart"); }
  bool paintsContent() const override { return true; }
  QSizeF sizeThatFits(Node&, Proposal p) const override {
    auto take = [](std::optional<double> v) { return v && !std::isinf(*v) ? *v : 200.0; };
    double side = std::min(take(p.width), take(p.height));
    return {take(p.width), side};
  }
  // Sectors run clockwise from 12 o'clock in the order given.
  void paint(Node& node, QPainter& painter) const override {
    double total = 0;
    for (auto& s : sectors_) total += std::max(0.0, s.mark.value);
    if (total <= 0) return;
    QRectF frame = node.frame();
    double outer = std::min(frame.width(), frame.height()) / 2;
    double inner = outer * std::clamp(innerRatio_, 0.0, 0.95);
    QPointF center = frame.center();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    double start = 90; // degrees, counter-clockwise from 3 o'clock as Qt counts
    QFont font = Font::caption.bold().qfont();
    painter.setFont(font);
    for (auto& sector : sectors_) {
      double sweep = 360 * std::max(0.0, sector.mark.value) / total;
      QPainterPath path;
      QRectF outerRect(center.x() - outer, center.y() - outer, 2 * outer, 2 * outer);
      path.arcMoveTo(outerRect, start);
      path.arcTo(outerRect, start, -sweep);
      QRectF innerRect(center.x() - inner, center.y() - inner, 2 * inner, 2 * inner);
      if (inner > 0)
        path.arcTo(innerRect, start - sweep, sweep);
      else
        path.lineTo(center);
      path.closeSubpath();
      painter.fillPath(path, sector.color.value);
      if (!sector.mark.annotation.isEmpty()) {
        double mid = qDegreesToRadians(start - sweep / 2);
        double radius = (inner + outer) / 2;
        QPointF at(center.x() + radius * std::cos(mid), center.y() - radius * std::sin(mid));
        QFontMetricsF metrics(font);
        QSizeF size(metrics.horizontalAdvance(sector.mark.annotation), metrics.height());
        painter.setPen(Qt::white);
        painter.drawText(QRectF(at - QPointF(size.width() / 2, size.height() / 2), size), Qt::AlignCenter,
                         sector.mark.annotation);
      }
      start -= sweep;
    }
    painter.restore();
  }

private:
  std::vector<ResolvedSector> sectors_;
  double innerRatio_;
};

} // namespace

const std::vector<Color>& chartPalette() {
  static const std::vector<Color> palette = {Color::blue, Color::green,  Color::orange, Color::purple,
                                             Color::red,  Color::yellow, Color::pink,   Color::gray};
  return palette;
}

Element SectorChart(std::vector<SectorMark> marks, double innerRadiusRatio, bool showsLegend) {
  auto sectors = resolve(marks);
  Element plot(std::make_shared<SectorPlotPrimitive>(sectors, innerRadiusRatio));
  if (!showsLegend) return plot;
  std::vector<Element> entries;
  for (auto& sector : sectors)
    entries.push_back(
        HStack(VerticalAlignment::center, 4,
               {Circle().fill(sector.color).frame(FixedFrame{8, 8}),
                Text(sector.mark.label).font(Font::caption).foregroundColor(Color::secondary)}));
  return VStack(HorizontalAlignment::center, 8, {plot, HStack(VerticalAlignment::center, 12, entries)});
}

} // namespace ui
