// Pie and donut charts of sector marks.
#include "Primitives.h"

#include <QtMath>

#include <cmath>
#include <numeric>

namespace ui {

namespace {

using namespace detail;

// Turns chart marks into a plot element, with an optional legend stacked below it. SectorChart
// first resolves one colour per mark, and the same resolved list then feeds the painted plot, the
// annotation views laid over it and the legend, so the three agree on colours and order. The plot
// primitive paints the sectors and text annotations itself, while annotation views are real child
// elements offset from the plot's centre. The angle and radius arithmetic therefore exists twice,
// in paint and in midPoint, and both copies must change together. Negative values count as zero
// throughout.
struct ResolvedSector {
  SectorMark mark;
  Color color;
};

// Marks without a colour take the palette's colours, one per distinct label.
std::vector<ResolvedSector> resolve(const std::vector<SectorMark>& marks) {
  std::vector<ResolvedSector> result;
  std::vector<std::pair<QString, Color>> byLabel;
  // The first mark of a label fixes that label's colour for later uncoloured marks, even when the
  // first one brought its own. A mark's own colour still wins for that mark alone.
  for (auto& mark : marks) {
    auto known = std::ranges::find(byLabel, mark.label, &std::pair<QString, Color>::first);
    // The palette index is the number of labels seen so far, explicitly coloured ones included,
    // and wraps at the palette's end. With A uncoloured, B coloured and C uncoloured, A takes
    // entry 0 and C takes entry 2.
    if (known == byLabel.end())
      known = byLabel.insert(byLabel.end(),
                             {mark.label, mark.color ? *mark.color : chartPalette()[byLabel.size() % chartPalette().size()]});
    result.push_back({mark, mark.color ? *mark.color : known->second});
  }
  return result;
}

// The sector's mid-angle point at `radiusRatio` of the radius, from the centre
// of a plot of `size` (y down), as the plot paints.
QPointF midPoint(const std::vector<ResolvedSector>& sectors, size_t index, QSizeF size, double radius) {
  // Needs a positive total, since the angles divide by it; the caller ensures this by asking only
  // about sectors whose value is above zero.
  double total = 0;
  for (auto& s : sectors) total += std::max(0.0, s.mark.value);
  double start = 90;
  for (size_t i = 0; i < index; ++i) start -= 360 * std::max(0.0, sectors[i].mark.value) / total;
  // Half of the sector's sweep past its start, hence 180 rather than 360. For values 1 and 3,
  // sector 0 has its middle at 90 - 180 * 1 / 4 = 45 degrees; in a 200 by 200 plot at radius 0.75
  // that gives about (53, -53), up and to the right.
  const double mid = qDegreesToRadians(start - 180 * std::max(0.0, sectors[index].mark.value) / total);
  const double outer = std::min(size.width(), size.height()) / 2;
  return {outer * radius * std::cos(mid), -outer * radius * std::sin(mid)};
}

class SectorPlotPrimitive final : public Primitive {
public:
  SectorPlotPrimitive(std::vector<ResolvedSector> sectors, double innerRatio)
      : sectors_(std::move(sectors)), innerRatio_(innerRatio) {}
  QString role() const override { return QStringLiteral("chart"); }
  bool paintsContent() const override { return true; }
  QSizeF sizeThatFits(Node&, Proposal p) const override {
    // A missing or infinite proposal falls back to 200. The plot keeps the full width but is never
    // taller than it is wide: 300 by 200 stays as it is, 150 by 400 becomes 150 by 150.
    auto take = [](std::optional<double> v) { return v && !std::isinf(*v) ? *v : 200.0; };
    double side = std::min(take(p.width), take(p.height));
    return {take(p.width), side};
  }
  // Sectors run clockwise from 12 o'clock in the order given.
  void paint(Node& node, QPainter& painter) const override {
    double total = 0;
    for (auto& s : sectors_) total += std::max(0.0, s.mark.value);
    // Covers an empty chart and one whose values are all zero or negative, before the total is
    // used as a divisor.
    if (total <= 0) return;
    QRectF frame = node.frame();
    double outer = std::min(frame.width(), frame.height()) / 2;
    // The cap at 0.95 keeps a visible ring however large the ratio; zero gives a full pie.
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
      // The negative sweep runs clockwise along the outer edge. The inner arc then runs back the
      // opposite way, from the sector's end to its start, so the outline encloses just the ring
      // segment.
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
        // Halfway across the ring, or half the outer radius for a pie. SectorChart computes the
        // same position as a ratio for annotation views.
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

Element legendEntry(const QString& label, const Color& color) {
  return HStack(VerticalAlignment::center, 4,
                {Circle().fill(color).frame(FixedFrame{8, 8}),
                 Text(label).font(Font::caption).foregroundColor(Color::secondary)});
}

// Children at their ideal sizes in rows that wrap within the width offered,
// each row centred.
class WrappingRowsPrimitive final : public Primitive {
public:
  WrappingRowsPrimitive(double spacing, double lineSpacing) : spacing_(spacing), lineSpacing_(lineSpacing) {}
  QSizeF sizeThatFits(Node& node, Proposal p) const override {
    // Without a finite width nothing wraps, and the single row's own width is reported. With one,
    // the whole offered width is claimed even if the rows are narrower, which leaves place the
    // room to centre them.
    const double width = p.width && !std::isinf(*p.width) ? *p.width : infinity;
    double widest = 0;
    double height = 0;
    for (const Row& row : arrange(node, width)) {
      widest = std::max(widest, row.width);
      height += (height > 0 ? lineSpacing_ : 0) + row.height;
    }
    return {std::isinf(width) ? widest : width, height};
  }
  void place(Node& node, const QRectF& frame) const override {
    double y = frame.top();
    // Rows are computed again from the final frame width rather than kept from sizing, so a frame
    // narrower than the one measured can break into more rows than the reported height allows for.
    for (const Row& row : arrange(node, frame.width())) {
      double x = frame.left() + (frame.width() - row.width) / 2;
      for (const auto& [child, size] : row.items) {
        child->place(QRectF(QPointF(x, y + (row.height - size.height()) / 2), size));
        x += size.width() + spacing_;
      }
      y += row.height + lineSpacing_;
    }
  }

private:
  struct Row {
    // The node pointers are borrowed from the parent's children, so a row is good only for the
    // layout call that built it.
    std::vector<std::pair<Node*, QSizeF>> items;
    double width = 0;
    double height = 0;
  };
  std::vector<Row> arrange(Node& node, double width) const {
    std::vector<Row> rows;
    for (auto& child : node.children()) {
      const QSizeF size = child->sizeThatFits(Proposal::unspecified());
      // A child wider than the limit still gets a row to itself. At width 100 and spacing 12,
      // children of 40, 40 and 30 give rows of 92 and 30, because 92 + 12 + 30 exceeds 100.
      if (rows.empty() || (!rows.back().items.empty() && rows.back().width + spacing_ + size.width() > width))
        rows.emplace_back();
      Row& row = rows.back();
      // Must run before the child is appended: an empty item list is what marks the first child,
      // which takes no leading spacing.
      row.width += (row.items.empty() ? 0 : spacing_) + size.width();
      row.height = std::max(row.height, size.height());
      row.items.emplace_back(child.get(), size);
    }
    return rows;
  }
  double spacing_;
  double lineSpacing_;
};

// One entry per label, in rows that wrap within the chart's width.
Element legend(const std::vector<std::pair<QString, Color>>& entries) {
  std::vector<Element> items;
  for (size_t i = 0; i < entries.size(); ++i) items.push_back(legendEntry(entries[i].first, entries[i].second));
  return Element(std::make_shared<WrappingRowsPrimitive>(12, 4), std::move(items));
}

} // namespace

const std::vector<Color>& chartPalette() {
  // The order matters, as resolve hands out entries by position, and the list must not be empty
  // because its size is used as a modulus.
  static const std::vector<Color> palette = {Color::blue, Color::green,  Color::orange, Color::purple,
                                             Color::red,  Color::yellow, Color::pink,   Color::gray};
  return palette;
}

Element SectorChart(std::vector<SectorMark> marks, double innerRadiusRatio, bool showsLegend) {
  auto sectors = resolve(marks);
  Element plot(std::make_shared<SectorPlotPrimitive>(sectors, innerRadiusRatio));
  const bool hasViews = std::ranges::any_of(sectors, [](auto& s) { return !s.mark.annotationView.primitive().isEmpty(); });
  if (hasViews)
    plot = GeometryReader([plot, sectors, innerRadiusRatio](GeometryProxy proxy) {
      std::vector<Element> layers{plot};
      // The middle of the ring as a fraction of the outer radius, with the same clamp as paint: an
      // inner ratio of 0.6 gives 0.8.
      const double radius = (1 + std::clamp(innerRadiusRatio, 0.0, 0.95)) / 2;
      for (size_t i = 0; i < sectors.size(); ++i) {
        if (sectors[i].mark.annotationView.primitive().isEmpty() || sectors[i].mark.value <= 0) continue;
        const QPointF at = midPoint(sectors, i, proxy.size(), radius);
        // The id is the mark's index, not the layer's position, so skipping an empty or zero
        // sector does not renumber the views after it.
        layers.push_back(sectors[i].mark.annotationView.fixedSize().offset(at.x(), at.y()).id(qint64(i)));
      }
      return ZStack(layers).frame(FixedFrame{proxy.size().width(), proxy.size().height()});
    });
  if (!showsLegend) return plot;
  std::vector<std::pair<QString, Color>> entries;
  // Keeps the first sector's colour for each label, in mark order. Sectors of zero value are
  // listed too, although they have no visible area in the plot.
  for (auto& sector : sectors)
    if (std::ranges::find(entries, sector.mark.label, &std::pair<QString, Color>::first) == entries.end())
      entries.emplace_back(sector.mark.label, sector.color);
  return VStack(HorizontalAlignment::center, 8, {plot, legend(entries)});
}

} // namespace ui
