#pragma once
// The companion's side of the watch link: sends one message to the session and
// hands back its reply.

#include "foundation/Date.h"
#include "foundation/Error.h"

#include <QString>
#include <QVariantMap>

#include <functional>

namespace watch {

using ReplyCompletion = std::function<void(foundation::Result<QVariantMap>)>;

// Connects to the session at `socketPath`, sends `message` and calls
// `completion` once on the main thread with the reply, or with why there is
// none: no session listening, a server of another user (then nothing is
// sent), a message over the limit, a broken or missing reply, or no answer
// within `timeout` seconds.
void sendMessage(const QVariantMap& message, ReplyCompletion completion, const QString& socketPath,
                 foundation::TimeInterval timeout = 30);

} // namespace watch
