#include "editor/PencilCanvasView.h"

#include "controls/UIColor.h"
#include "foundation/UserDefaults.h"
#include "uikit/UIScreen.h"

#include <QEvent>
#include <QPainter>

namespace {

const char* const paperName = "paper";

// Cream paper with a blue band and grey rules, as wide as the screen; it
// follows the canvas's size.
class PaperView : public QWidget {
public:
  PaperView(QWidget& canvas, double screenWidth, std::vector<double> rules)
      : QWidget(&canvas), screenWidth_(screenWidth), rules_(std::move(rules)) {
    setObjectName(paperName);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(canvas.rect());
    canvas.installEventFilter(this);
    lower();
    show();
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize && watched == parent()) setGeometry(parentWidget()->rect());
    return false;
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(1.0, 253 / 255.0, 239 / 255.0, 1.0));
    QColor blue(0, 0, 255);
    blue.setAlphaF(0.2);
    painter.fillRect(QRectF(0, 0, screenWidth_, PencilCanvasView::topMargin), blue);
    QColor gray(128, 128, 128);
    gray.setAlphaF(0.5);
    for (double y : rules_) painter.fillRect(QRectF(0, y, screenWidth_, 1.0), gray);
  }

private:
  double screenWidth_;
  std::vector<double> rules_;
};

} // namespace

std::vector<double> PencilCanvasView::rules(double height) {
  std::vector<double> positions;
  const int count = int(height / lineSpacing);
  for (int i = 0; i <= count; ++i) {
    const double y = topMargin + lineSpacing * i;
    if (y < height) positions.push_back(y);
  }
  return positions;
}

void PencilCanvasView::setUp(pencil::PKCanvasView& canvas, const std::shared_ptr<Coordinator>& coordinator) const {
  canvas.setDrawingPolicy(pencil::PKCanvasViewDrawingPolicy::pencilOnly);
  canvas.setTool(pencil::PKInkingTool{pencil::PKInkingTool::InkType::pen, UIColor::darkBlue(), strokeThickness.get()});
  canvas.setDelegate(coordinator);
  canvas.setBackgroundColor(Qt::transparent);
  // One paper view: an earlier set-up's gives way to this one's.
  delete canvas.findChild<QWidget*>(paperName, Qt::FindDirectChildrenOnly);
  const QRectF screen = uikit::UIScreen::main().bounds();
  new PaperView(canvas, screen.width(), rules(screen.height()));
  auto& defaults = foundation::UserDefaults::standard();
  const QString uses = QStringLiteral("pencilCanvasUses");
  (void)defaults.setInteger(uses, defaults.integerForKey(uses) + 1);
}

ui::Element PencilCanvasView::body() const {
  const PencilCanvasView self = *this;
  // Made with each evaluation; the canvas holds it weakly, this element keeps it.
  auto coordinator = std::make_shared<Coordinator>(self);
  return ui::Hosted({.make = [self, coordinator]() -> QWidget* {
                       self.setUp(*self.canvasView, coordinator);
                       return self.canvasView.get();
                     },
                     .update =
                         [self, coordinator](QWidget*) {
                           self.canvasView->setTool(self.currentTool.get());
                           self.canvasView->setDelegate(coordinator);
                         },
                     .role = QStringLiteral("canvas"),
                     .borrowed = true});
}
