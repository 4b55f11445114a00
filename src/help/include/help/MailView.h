#pragma once
// A mail to write: the desktop has no mail composer to embed, so the view
// hands a mailto: address with the subject, the To and Bcc recipients and the
// plain-text body to the desktop's mail handler and closes its presentation at
// once. No screen presents it.

#include "ui/Views.h"

#include <QStringList>
#include <QUrl>

// "mailto:" + the To recipients joined by "," + "?subject=", "&bcc=" and
// "&body=": every value percent-encoded byte for byte (an "@" of an address
// kept), the body's line breaks sent as CR LF.
QUrl mailtoURL(const QString& subject, const QStringList& recipients, const QStringList& bccRecipients,
               const QString& messageBody);

struct MailView {
  ui::Environment<&ui::EnvironmentValues::dismiss> presentationMode{};
  QString subject;
  QStringList recipients;
  QStringList bccRecipients;
  QString messageBody;

  ui::Element body() const;
};
