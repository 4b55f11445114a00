#include "store/AppState.h"

const std::shared_ptr<AppState>& AppState::shared() {
  static const auto instance = std::make_shared<AppState>();
  return instance;
}
