// Colours, fonts, text runs, symbol images and bitmaps.
#include "Primitives.h"

#include "symbols/Symbols.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <array>
#include <cmath>
#include <list>
#include <map>
#include <tuple>
#include <unordered_map>

namespace ui {

namespace {
double largeSize(TextStyle style) {
  switch (style) {
  case TextStyle::largeTitle:
    return 34;
  case TextStyle::title:
    return 28;
  case TextStyle::title2:
    return 22;
  case TextStyle::title3:
    return 20;
  case TextStyle::headline:
    return 17;
  case TextStyle::body:
    return 17;
  case TextStyle::callout:
    return 16;
  case TextStyle::subheadline:
    return 15;
  case TextStyle::footnote:
    return 13;
  case TextStyle::caption:
    return 12;
  case TextStyle::caption2:
    return 11;
  }
  return 17;
}
} // namespace

double Font::pointSize(ContentSizeCategory category) const {
  if (fixedSize) return *fixedSize;
  const double size = largeSize(style);
  const int steps = int(category) - int(ContentSizeCategory::large);
  return steps < 0 ? std::max(11.0, size + steps) : size + 2 * steps;
}

FontWeight Font::resolvedWeight() const {
  if (fontWeight) return *fontWeight;
  return !fixedSize && style == TextStyle::headline ? FontWeight::semibold : FontWeight::regular;
}

namespace {
// Each design draws with the family of one Debian package that
// scripts/install-deps installs, registered with Qt from the package's own
// files, so that neither the machine's default or fixed font nor fontconfig's
// substitutes decide how text looks and measures.
QString registeredFamily(const QString& folder, const QStringList& files, const QString& family) {
  QString registered;
  for (const QString& file : files) {
    const int id = QFontDatabase::addApplicationFont(folder + file);
    if (registered.isEmpty() && id >= 0) registered = QFontDatabase::applicationFontFamilies(id).value(0);
  }
  return registered.isEmpty() ? family : registered;
}

QStringList interFiles() {
  QStringList files;
  for (const char* weight :
       {"Thin", "ExtraLight", "Light", "Regular", "Medium", "SemiBold", "Bold", "ExtraBold", "Black"}) {
    const QString name = QLatin1String(weight);
    files << QStringLiteral("Inter-%1.otf").arg(name)
          << QStringLiteral("Inter-%1Italic.otf").arg(name == u"Regular" ? QString() : name);
  }
  return files;
}

const QString& designFamily(FontDesign design) {
  static const QString dejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/");
  static const std::array<QString, 4> families = {
      registeredFamily(QStringLiteral("/usr/share/fonts/opentype/inter/"), interFiles(),
                       QStringLiteral("Inter")),
      registeredFamily(QStringLiteral("/usr/share/fonts/truetype/comfortaa/"),
                       {"Comfortaa-Regular.ttf", "Comfortaa-Light.ttf", "Comfortaa-Bold.ttf"},
                       QStringLiteral("Comfortaa")),
      registeredFamily(dejaVu,
                       {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono-Oblique.ttf",
                        "DejaVuSansMono-BoldOblique.ttf"},
                       QStringLiteral("DejaVu Sans Mono")),
      registeredFamily(
          dejaVu,
          {"DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf", "DejaVuSerif-Italic.ttf", "DejaVuSerif-BoldItalic.ttf"},
          QStringLiteral("DejaVu Serif")),
  };
  return families[size_t(design)];
}
} // namespace

const QFont& Font::qfont(ContentSizeCategory category) const {
  using Key = std::tuple<double, int, int, bool>;
  static std::map<Key, QFont> cache;
  const double size = pointSize(category);
  Key key{size, int(resolvedWeight()), int(fontDesign), isItalic};
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  QFont font(designFamily(fontDesign));
  static const QFont::Weight weights[] = {QFont::ExtraLight, QFont::Thin,      QFont::Light,
                                          QFont::Normal,     QFont::Medium,    QFont::DemiBold,
                                          QFont::Bold,       QFont::ExtraBold, QFont::Black};
  font.setWeight(weights[int(resolvedWeight())]);
  font.setItalic(isItalic);
  font.setPixelSize(std::max(1, int(std::lround(size))));
  return cache.emplace(key, font).first->second;
}

namespace detail {

QColor foreground(const Node& node) {
  const auto& environment = node.environment();
  if (environment.foregroundColor) return environment.foregroundColor->value;
  if (environment.tint) return environment.tint->value;
  return Color::primary.value;
}

struct TextRun {
  QString text;
  std::optional<Color> color = std::nullopt;
  std::optional<Font> font = std::nullopt;
  std::optional<FontWeight> weight = std::nullopt;
  // Its own colour, else the node's foreground.
  QColor drawnColor(const Node& node) const { return color ? color->value : foreground(node); }
  bool operator==(const TextRun&) const = default;
};

struct Lines {
  int count = 0;
  bool truncated = false;
};

// A text layout breaks lines only at U+2028: line feeds and carriage returns
// become that, and the CR of a CRLF pair a zero-width character, so the text
// keeps its length and the runs their ranges.
QString withLineSeparators(QString text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'\n')
      text[i] = QChar::LineSeparator;
    else if (text[i] == u'\r')
      text[i] = i + 1 < text.size() && text[i + 1] == u'\n' ? QChar(0x200B) : QChar::LineSeparator;
  }
  return text;
}

// What a laid-out paragraph depends on besides its width and line limit: its
// characters (with line separators), where its runs end, each run's resolved
// font (fonts are cached, so their address names them) and colour, the font
// of the whole text, and whether more of the text follows it.
struct TextKey {
  QString text;
  std::vector<qsizetype> runEnds;
  std::vector<const QFont*> fonts;
  std::vector<QColor> colors;
  const QFont* textFont = nullptr;
  bool followed = false;
  bool operator==(const TextKey&) const = default;
};

struct TextKeyHash {
  size_t operator()(const TextKey& key) const {
    size_t seed = qHashMulti(qHash(key.text), quintptr(key.textFont), key.followed);
    for (qsizetype end : key.runEnds) seed = qHashMulti(seed, end);
    for (const QFont* font : key.fonts) seed = qHashMulti(seed, quintptr(font));
    for (const QColor& color : key.colors) seed = qHashMulti(seed, color.rgba64().toArgb32());
    return seed;
  }
};

// One paragraph of a text (up to and with its line separator) in its fonts
// and colours, with what it measured by width and line limit, and the lines
// it was last broken into. Shaping, which each breaking into lines repeats,
// dominates the cost of text, so a measure asked again and lines drawn at the
// width they were broken for cost nothing. A paragraph that more text
// follows leaves out the empty line a layout starts after its separator:
// that line is the next paragraph's first.
class LaidOutText {
public:
  struct Breaking {
    std::optional<double> width; // none: as wide as the text
    std::optional<int> limit;
    bool wholeWords = false; // lines break between words only, however narrow
    bool operator==(const Breaking&) const = default;
  };
  struct Measure {
    double width = 0;  // of the widest line
    double height = 0; // of all lines
    Lines lines;
  };

  explicit LaidOutText(const TextKey& key) : followed_(key.followed), length_(key.text.size()) {
    layout_.setText(key.text);
    layout_.setFont(*key.textFont);
    QList<QTextLayout::FormatRange> formats;
    qsizetype start = 0;
    for (size_t i = 0; i < key.runEnds.size(); ++i) {
      QTextCharFormat format;
      format.setFont(*key.fonts[i]);
      format.setForeground(key.colors[i]);
      formats.append({int(start), int(key.runEnds[i] - start), format});
      start = key.runEnds[i];
    }
    layout_.setFormats(formats);
  }

  const Measure& measure(Breaking breaking) {
    for (auto& [measured, measure] : measures_)
      if (measured == breaking) return measure;
    Measure measure{.lines = breakLines(breaking)};
    for (int i = 0; i < measure.lines.count; ++i) {
      measure.width = std::max(measure.width, layout_.lineAt(i).naturalTextWidth());
      measure.height += layout_.lineAt(i).height();
    }
    if (measures_.size() >= 8) measures_.erase(measures_.begin());
    measures_.push_back({breaking, measure});
    return measures_.back().second;
  }

  // The layout with its lines broken for `breaking`.
  const QTextLayout& layout(Breaking breaking, Lines& lines) {
    lines = breakLines(breaking);
    return layout_;
  }

private:
  const Lines& breakLines(Breaking breaking) {
    if (broken_ == breaking) return lines_;
    const double width = breaking.width.value_or(1e7);
    QTextOption option = layout_.textOption();
    option.setWrapMode(breaking.wholeWords ? QTextOption::WordWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout_.setTextOption(option);
    lines_ = {};
    layout_.beginLayout();
    double y = 0;
    while (true) {
      QTextLine line = layout_.createLine();
      if (!line.isValid() || (followed_ && line.textStart() >= length_)) break;
      if (breaking.limit && lines_.count == *breaking.limit) {
        lines_.truncated = true;
        break;
      }
      line.setLineWidth(width);
      line.setPosition(QPointF(0, y));
      y += line.height();
      ++lines_.count;
    }
    layout_.endLayout();
    broken_ = breaking;
    return lines_;
  }

  QTextLayout layout_;
  bool followed_;
  qsizetype length_;
  std::optional<Breaking> broken_;
  Lines lines_;
  std::vector<std::pair<Breaking, Measure>> measures_;
};

// A runtime's laid-out texts by what they show, so that a text shown again,
// in another node or after its node was rebuilt, is not measured again. The least
// recently used go once the texts held pass a budget of characters; a node
// keeps the one it shows.
class LaidOutTexts : public NodeLocal {
public:
  std::shared_ptr<LaidOutText> laidOut(const TextKey& key) {
    if (auto found = index_.find(key); found != index_.end()) {
      recent_.splice(recent_.begin(), recent_, found->second);
      return found->second->second;
    }
    auto made = std::make_shared<LaidOutText>(key);
    recent_.emplace_front(key, made);
    index_.emplace(key, recent_.begin());
    held_ += cost(key);
    while (held_ > budget && recent_.size() > 1) {
      held_ -= cost(recent_.back().first);
      index_.erase(recent_.back().first);
      recent_.pop_back();
    }
    return made;
  }

private:
  static constexpr qsizetype budget = 256 * 1024;
  static qsizetype cost(const TextKey& key) { return key.text.size() + 64; }

  using Entry = std::pair<TextKey, std::shared_ptr<LaidOutText>>;
  std::list<Entry> recent_;
  std::unordered_map<TextKey, std::list<Entry>::iterator, TextKeyHash> index_;
  qsizetype held_ = 0;
};

class TextPrimitive final : public Primitive {
public:
  explicit TextPrimitive(std::vector<TextRun> runs) : runs_(std::move(runs)) {
    for (auto& run : runs_) text_ += run.text;
  }
  QString role() const override { return QStringLiteral("text"); }
  QString label() const override { return text_; }
  bool paintsContent() const override { return true; }
  const std::vector<TextRun>& runs() const { return runs_; }
  // The same runs given again keep the node and the sizes it measured; a
  // changed environment rebuilds the node whatever its element.
  bool equals(const Primitive& previous) const override {
    auto* old = dynamic_cast<const TextPrimitive*>(&previous);
    return old && old->runs_ == runs_;
  }

  QSizeF sizeThatFits(Node& node, Proposal p) const override {
    std::optional<double> width = p.width && !std::isinf(*p.width) ? p.width : std::nullopt;
    // Offered no width, text shrinks to nothing, answered without laying it
    // out; asked for its least size, it answers its widest word.
    if (width && *width <= 0) {
      const double least = node.runtime().measuresLeastSizes() ? widestWord(node) : 0;
      return {least, std::ceil(QFontMetricsF(baseFont(node, runs_.front())).height())};
    }
    if (auto fast = singleLine(node, width)) return *fast;
    const std::optional<int> limit = node.environment().lineLimit;
    double w = 0, h = 0;
    bool truncated = false;
    int used = 0;
    for (const Paragraph& paragraph : paragraphs(node)) {
      if (limit && used == *limit) { // the limit came before this paragraph
        truncated = true;
        break;
      }
      const auto& measure =
          paragraph.text->measure({width, limit ? std::optional<int>(*limit - used) : std::nullopt});
      w = std::max(w, measure.width);
      h += measure.height;
      used += measure.lines.count;
      truncated = measure.lines.truncated;
      if (truncated) break;
    }
    if (truncated && width) w = *width;
    return QSizeF(std::ceil(w), std::ceil(h));
  }

  void paint(Node& node, QPainter& painter) const override {
    const QRectF& frame = node.frame();
    // Shrunk to nothing (measured without being laid out): nothing to draw,
    // rather than one letter a line below the frame.
    if (frame.width() < 1) return;
    painter.save();
    if (singleLine(node, frame.width() + 0.5)) {
      const QFont& font = baseFont(node, runs_.front());
      painter.setFont(font);
      painter.setPen(runs_.front().drawnColor(node));
      QFontMetricsF metrics(font);
      painter.drawText(QPointF(frame.left(), frame.top() + metrics.ascent()), text_);
      painter.restore();
      return;
    }
    const std::optional<int> limit = node.environment().lineLimit;
    const std::vector<Paragraph>& shown = paragraphs(node);
    double y = frame.top();
    int used = 0;
    for (size_t p = 0; p < shown.size() && !(limit && used == *limit); ++p) {
      Lines lines;
      const QTextLayout& layout = shown[p].text->layout(
          {frame.width() + 0.5, limit ? std::optional<int>(*limit - used) : std::nullopt}, lines);
      used += lines.count;
      // The last line shown ends in an ellipsis when more text follows it.
      const bool cut = lines.truncated || (limit && used == *limit && p + 1 < shown.size());
      for (int i = 0; i < lines.count; ++i) {
        QTextLine line = layout.lineAt(i);
        if (cut && i == lines.count - 1) {
          QFont font = baseFont(node, runs_.front());
          painter.setFont(font);
          painter.setPen(runs_.front().drawnColor(node));
          QFontMetricsF metrics(font);
          QString rest = text_.mid(shown[p].start + line.textStart()).simplified();
          painter.drawText(QPointF(frame.left(), y + line.ascent()),
                           metrics.elidedText(rest, Qt::ElideRight, frame.width() + 0.5));
        } else {
          line.draw(&painter, QPointF(frame.left() + lineOffset(node, frame.width(), line), y - line.y()));
        }
        y += line.height();
      }
    }
    painter.restore();
  }

  // The font a run is drawn in: its own, else the node's, at the node's text size.
  const QFont& baseFont(const Node& node, const TextRun& run) const {
    Font font = run.font ? *run.font : node.environment().resolvedFont();
    if (run.weight) font = font.weight(*run.weight);
    return font.qfont(node.environment().sizeCategory);
  }

private:
  // Where a line of a text of several lines starts, by the text alignment.
  static double lineOffset(const Node& node, double width, const QTextLine& line) {
    const double room = std::max(0.0, width - line.naturalTextWidth());
    switch (node.environment().multilineTextAlignment) {
    case TextAlignment::leading:
      return 0;
    case TextAlignment::center:
      return room / 2;
    case TextAlignment::trailing:
      return room;
    }
    return 0;
  }

  // Shaping dominates layout: the advance of a text in a font is measured
  // once (fonts are cached, so their address names them).
  static double cachedAdvance(const QFont& font, const QString& text) {
    static QHash<QPair<quintptr, QString>, double> advances;
    auto key = qMakePair(quintptr(&font), text);
    if (auto it = advances.constFind(key); it != advances.constEnd()) return *it;
    if (advances.size() > 20000) advances.clear();
    double advance = QFontMetricsF(font).horizontalAdvance(text);
    advances.insert(key, advance);
    return advance;
  }

  // The widest stretch of the text between two places where a line may
  // break; a text of one run and one word is measured without a layout.
  double widestWord(Node& node) const {
    if (runs_.size() == 1 && !breaksWithin(text_))
      if (auto whole = singleLine(node, std::nullopt)) return whole->width();
    double widest = 0;
    for (const Paragraph& paragraph : paragraphs(node))
      widest = std::max(widest, paragraph.text->measure({0.0, std::nullopt, true}).width);
    return std::ceil(widest);
  }
  static bool breaksWithin(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    const qsizetype first = finder.toNextBoundary();
    return first >= 0 && first < text.size();
  }

  // One run that fits on one line: measured without a text layout.
  std::optional<QSizeF> singleLine(const Node& node, std::optional<double> width) const {
    if (runs_.size() != 1 || text_.contains(u'\n') || text_.contains(u'\r')) return {};
    const QFont& font = baseFont(node, runs_.front());
    double advance = cachedAdvance(font, text_);
    if (width && advance > *width) return {};
    return QSizeF(std::ceil(advance), std::ceil(QFontMetricsF(font).height()));
  }

  struct Paragraph {
    qsizetype start; // in the text
    std::shared_ptr<LaidOutText> text;
  };
  // What a node shows: its text's resolved fonts and colours, and its
  // paragraphs laid out, kept with the node while they stay the same.
  struct Shown : NodeLocal {
    std::vector<TextRun> runs;
    std::vector<const QFont*> fonts;
    std::vector<QColor> colors;
    std::vector<Paragraph> paragraphs;
  };
  const std::vector<Paragraph>& paragraphs(Node& node) const {
    std::vector<const QFont*> fonts;
    std::vector<QColor> colors;
    for (auto& run : runs_) {
      fonts.push_back(&baseFont(node, run));
      colors.push_back(run.drawnColor(node));
    }
    auto& shown = node.local<Shown>();
    if (shown.paragraphs.empty() || shown.runs != runs_ || shown.fonts != fonts || shown.colors != colors) {
      shown.paragraphs = splitIntoParagraphs(node.runtime().shared<LaidOutTexts>(), fonts, colors);
      shown.runs = runs_;
      shown.fonts = std::move(fonts);
      shown.colors = std::move(colors);
    }
    return shown.paragraphs;
  }

  // Each paragraph of the text is laid out on its own, so that a paragraph
  // shown again (one the rest of the text changed around) is not. Text
  // that reads right to left, where the direction of one paragraph can turn
  // on another's, stays whole.
  std::vector<Paragraph> splitIntoParagraphs(LaidOutTexts& texts, const std::vector<const QFont*>& fonts,
                                             const std::vector<QColor>& colors) const {
    const QString text = withLineSeparators(text_);
    const bool whole = std::any_of(text.begin(), text.end(), [](QChar c) {
      switch (c.direction()) {
      case QChar::DirR:
      case QChar::DirAL:
      case QChar::DirAN:
      case QChar::DirRLE:
      case QChar::DirRLO:
      case QChar::DirRLI:
      case QChar::DirFSI:
        return true;
      default:
        return false;
      }
    });
    std::vector<qsizetype> runEnds; // in the text
    for (auto& run : runs_) runEnds.push_back((runEnds.empty() ? 0 : runEnds.back()) + run.text.size());
    std::vector<Paragraph> paragraphs;
    for (qsizetype start = 0; start < text.size() || paragraphs.empty();) {
      // A paragraph ends after its separator, unless nothing follows that.
      qsizetype end = whole ? -1 : text.indexOf(QChar::LineSeparator, start);
      end = end < 0 || end + 1 >= text.size() ? text.size() : end + 1;
      TextKey key{text.sliced(start, end - start), {}, {}, {}, fonts.front(), end < text.size()};
      for (size_t r = 0; r < runs_.size(); ++r) {
        const qsizetype from = std::max(start, r ? runEnds[r - 1] : 0), to = std::min(end, runEnds[r]);
        if (from >= to) continue;
        key.runEnds.push_back(to - start);
        key.fonts.push_back(fonts[r]);
        key.colors.push_back(colors[r]);
      }
      paragraphs.push_back({start, texts.laidOut(key)});
      start = end;
    }
    return paragraphs;
  }

  std::vector<TextRun> runs_;
  QString text_;
};

class SymbolPrimitive final : public Primitive {
public:
  SymbolPrimitive(QString name, bool resizable) : name_(std::move(name)), resizable_(resizable) {}
  QString role() const override { return QStringLiteral("image"); }
  QString label() const override { return name_; }
  bool paintsContent() const override { return true; }
  const QString& name() const { return name_; }
  QSizeF sizeThatFits(Node& node, Proposal p) const override {
    if (name_.isEmpty()) return {0, 0};
    const auto& environment = node.environment();
    QSizeF natural = symbols::size(name_, environment.resolvedFont().pointSize(environment.sizeCategory));
    if (!resizable_) return natural;
    return {p.width && !std::isinf(*p.width) ? *p.width : natural.width(),
            p.height && !std::isinf(*p.height) ? *p.height : natural.height()};
  }
  void paint(Node& node, QPainter& painter) const override {
    if (name_.isEmpty()) return;
    symbols::paint(painter, node.frame(), name_, foreground(node));
  }

private:
  QString name_;
  bool resizable_;
};

class BitmapPrimitive final : public Primitive {
public:
  BitmapPrimitive(QImage image, bool resizable) : image_(std::move(image)), resizable_(resizable) {}
  QString role() const override { return QStringLiteral("image"); }
  bool paintsContent() const override { return true; }
  const QImage& image() const { return image_; }
  QSizeF sizeThatFits(Node&, Proposal p) const override {
    QSizeF natural = image_.deviceIndependentSize();
    if (!resizable_) return natural;
    return {p.width && !std::isinf(*p.width) ? *p.width : natural.width(),
            p.height && !std::isinf(*p.height) ? *p.height : natural.height()};
  }
  void paint(Node& node, QPainter& painter) const override {
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(node.frame(), image_);
    painter.restore();
  }

private:
  QImage image_;
  bool resizable_;
};

QString plainText(const Node& node) {
  if (auto* text = dynamic_cast<const TextPrimitive*>(&node.primitive())) return text->label();
  return {};
}

QFont drawnFont(const Node& node) {
  if (auto* text = dynamic_cast<const TextPrimitive*>(&node.primitive()))
    return text->baseFont(node, text->runs().front());
  return node.environment().resolvedFont().qfont(node.environment().sizeCategory);
}

QColor drawnColor(const Node& node) {
  if (auto* text = dynamic_cast<const TextPrimitive*>(&node.primitive()))
    return text->runs().front().drawnColor(node);
  return foreground(node);
}

} // namespace detail

using namespace detail;

Element Text(const QString& text) {
  return Element(std::make_shared<TextPrimitive>(std::vector<TextRun>{{text}}));
}
Element SymbolImage(const QString& systemName) {
  return Element(std::make_shared<SymbolPrimitive>(systemName, false));
}
Element Image(const QImage& image) { return Element(std::make_shared<BitmapPrimitive>(image, false)); }

Element Element::resizable() const {
  if (auto* symbol = dynamic_cast<const SymbolPrimitive*>(&primitive()))
    return Element(std::make_shared<SymbolPrimitive>(symbol->name(), true));
  if (auto* bitmap = dynamic_cast<const BitmapPrimitive*>(&primitive()))
    return Element(std::make_shared<BitmapPrimitive>(bitmap->image(), true));
  return *this;
}

namespace {
// Applies a style to every run of a text element that lacks it.
template <class F> std::optional<Element> restyleText(const Element& element, F apply) {
  auto* text = dynamic_cast<const TextPrimitive*>(&element.primitive());
  if (!text) return {};
  auto runs = text->runs();
  for (auto& run : runs) apply(run);
  return Element(std::make_shared<TextPrimitive>(std::move(runs)));
}
} // namespace

Element operator+(const Element& left, const Element& right) {
  auto* a = dynamic_cast<const TextPrimitive*>(&left.primitive());
  auto* b = dynamic_cast<const TextPrimitive*>(&right.primitive());
  Q_ASSERT_X(a && b, "operator+", "only texts concatenate");
  if (!a || !b) return left;
  auto runs = a->runs();
  runs.insert(runs.end(), b->runs().begin(), b->runs().end());
  return Element(std::make_shared<TextPrimitive>(std::move(runs)));
}

Element Element::foregroundColor(const Color& color) const {
  if (auto text = restyleText(*this, [&](TextRun& run) {
        if (!run.color) run.color = color;
      }))
    return *text;
  return Element(
      std::make_shared<EnvironmentModifier>([color](EnvironmentValues& e) { e.foregroundColor = color; }),
      {*this});
}

Element Element::font(const Font& font) const {
  if (auto text = restyleText(*this, [&](TextRun& run) {
        if (!run.font) run.font = font;
      }))
    return *text;
  return Element(std::make_shared<EnvironmentModifier>([font](EnvironmentValues& e) { e.font = font; }),
                 {*this});
}

Element Element::fontWeight(FontWeight weight) const {
  if (auto text = restyleText(*this, [&](TextRun& run) {
        if (!run.weight) run.weight = weight;
      }))
    return *text;
  return Element(std::make_shared<EnvironmentModifier>(
                     [weight](EnvironmentValues& e) { e.font = e.resolvedFont().weight(weight); }),
                 {*this});
}

} // namespace ui
