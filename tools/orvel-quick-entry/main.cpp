// orvel-quick-entry TITLE NOTES
//
// The desktop counterpart of the paired watch: sends one quick entry to the
// running Orvel over its watch link and prints the reply as JSON. Exits with 0
// when Orvel saved the entry, 1 when it answered with a failure, 2 when there
// was no answer (also when the link is served by another user: then nothing is
// sent), 64 on wrong usage.

#include "watch/MessageFrame.h"
#include "watch/MessageSender.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

constexpr int savedExit = 0;
constexpr int refusedExit = 1;
constexpr int noAnswerExit = 2;
constexpr int usageExit = 64;

void printLine(FILE* stream, const QString& text) {
  std::fputs(text.toUtf8().constData(), stream);
  std::fputc('\n', stream);
}

} // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() != 3) {
    printLine(stderr, QStringLiteral("usage: orvel-quick-entry TITLE NOTES"));
    return usageExit;
  }
  const auto socketPath = watch::defaultSocketPath();
  if (!socketPath) {
    printLine(stderr, "orvel-quick-entry: " + socketPath.error().localizedDescription());
    return noAnswerExit;
  }
  int exitCode = noAnswerExit;
  watch::sendMessage(
      {{"title", arguments[1]}, {"notes", arguments[2]}},
      [&](foundation::Result<QVariantMap> reply) {
        if (reply) {
          printLine(
              stdout,
              QString::fromUtf8(
                  QJsonDocument(QJsonObject::fromVariantMap(reply.value())).toJson(QJsonDocument::Compact)));
          exitCode = reply.value().value("status").toString() == "success" ? savedExit : refusedExit;
        } else {
          printLine(stderr, "orvel-quick-entry: " + reply.error().localizedDescription());
        }
        QCoreApplication::exit(exitCode);
      },
      socketPath.value());
  application.exec();
  return exitCode;
}
