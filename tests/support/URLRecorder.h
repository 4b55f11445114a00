#pragma once
// Receives what would go to the desktop's default handler: install it with
// QDesktopServices::setUrlHandler(scheme, &recorder, "handle").

#include <QList>
#include <QObject>
#include <QUrl>

namespace testsupport {

class URLRecorder : public QObject {
  Q_OBJECT
public:
  QList<QUrl> opened;
public slots:
  void handle(const QUrl& url) { opened << url; }
};

} // namespace testsupport
