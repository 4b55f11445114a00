#include "help/MailView.h"

#include "uikit/UIApplication.h"

using namespace ui;

namespace {

QString encoded(const QString& value, const QByteArray& kept = {}) {
  return QString::fromLatin1(QUrl::toPercentEncoding(value, kept));
}

QString encodedAddresses(const QStringList& addresses) {
  QStringList parts;
  for (const QString& address : addresses) parts << encoded(address, "@");
  return parts.join(',');
}

} // namespace

QUrl mailtoURL(const QString& subject, const QStringList& recipients, const QStringList& bccRecipients,
               const QString& messageBody) {
  QString body = messageBody;
  body.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
  return QUrl("mailto:" + encodedAddresses(recipients) + "?subject=" + encoded(subject) +
                  "&bcc=" + encodedAddresses(bccRecipients) + "&body=" + encoded(body),
              QUrl::StrictMode);
}

Element MailView::body() const {
  const QUrl url = mailtoURL(subject, recipients, bccRecipients, messageBody);
  const DismissAction dismiss = presentationMode.get();
  return EmptyView().onAppear([url, dismiss] {
    uikit::UIApplication::shared().open(url);
    dismiss();
  });
}
