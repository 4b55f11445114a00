#include "assistant/TokenManager.h"

#include "foundation/Log.h"

TokenManager& TokenManager::shared() {
  static TokenManager manager;
  return manager;
}

void TokenManager::setUserID(const QString& id) {
  userID = id;
  foundation::logLine("[DEBUG] setUserID: ", foundation::Private(id));
}
