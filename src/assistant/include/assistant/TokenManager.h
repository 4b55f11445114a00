#pragma once
// The AI token allowance manager, one shared instance for the whole run. For
// now it keeps the identifier of the account the user signed in with.

#include <QString>

#include <optional>

class TokenManager {
public:
  static TokenManager& shared();

  // The signed-in account's identifier as last given to setUserID; absent
  // until the first call of the run. An empty text counts as present.
  std::optional<QString> userID;

  // Stores the identifier and logs it (as a private value). Main thread.
  void setUserID(const QString& id);

private:
  TokenManager() = default;
};
