#include "browser/FaviconImage.h"

#include "browser/WebAddress.h"

#include "foundation/MainQueue.h"
#include "foundation/Settings.h"
#include "http/HTTPClient.h"

#include <QImage>
#include <QUrl>

using namespace ui;

namespace {

enum class FaviconPhase { loading, loaded, failed };

// A site icon is small: a larger answer is not read.
constexpr qint64 maximumAnswerSize = 1024 * 1024;

Element globe() { return SymbolImage("globe").resizable().frame(FixedFrame{12, 12}); }

struct FaviconView {
  QString host;
  State<FaviconPhase> phase{FaviconPhase::loading};
  State<QImage> image{};

  void fetch() const {
    const QString origin = foundation::Settings::value("faviconServiceOrigin", "https://www.google.com");
    const QString url = origin + QStringLiteral("/s2/favicons");
    if (origin.isEmpty() || !QUrl(url, QUrl::StrictMode).isValid()) {
      phase.set(FaviconPhase::failed);
      return;
    }
    const FaviconView self = *this;
    http::get(
        url, {{QStringLiteral("domain"), host}}, {},
        [self](const foundation::Result<http::Response>& result) {
          if (!result || result.value().statusCode != 200) return self.phase.set(FaviconPhase::failed);
          foundation::Background::run([body = result.value().body] { return QImage::fromData(body); },
                                      [self](QImage loaded) { self.show(std::move(loaded)); });
        },
        maximumAnswerSize);
  }

  void show(QImage loaded) const {
    if (loaded.isNull()) return phase.set(FaviconPhase::failed);
    loaded.setDevicePixelRatio(1);
    image.set(loaded);
    phase.set(FaviconPhase::loaded);
  }

  Element body() const {
    switch (phase.get()) {
    case FaviconPhase::loading: {
      const FaviconView self = *this;
      return ProgressView().frame(FixedFrame{12, 12}).onAppear([self] { self.fetch(); });
    }
    case FaviconPhase::loaded:
      return Image(image.get())
          .resizable()
          .frame(FixedFrame{12, 12})
          .clipShape({ShapeKind::roundedRectangle, 4});
    case FaviconPhase::failed:
      break;
    }
    return globe();
  }
};

} // namespace

Element faviconImage(const QString& address) {
  const std::optional<QString> host = hostOf(address);
  if (!host) return globe();
  return Element(FaviconView{*host}).id(address);
}
