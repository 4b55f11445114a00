#include "assistant/SignInCompletion.h"

#include "assistant/TokenManager.h"
#include "foundation/Log.h"

using foundation::logLine;

bool signInCompleted(const foundation::Result<auth::AuthorizationAppleIDCredential>& result,
                     const ui::Binding<bool>& isSignedIn, const ui::Binding<bool>& showSignInPopover) {
  if (!result.ok()) {
    logLine("Sign in with Apple failed: ", result.error().localizedDescription());
    isSignedIn.set(false);
    return false;
  }
  isSignedIn.set(true);
  showSignInPopover.set(false);
  const std::shared_ptr<TokenManager>& tokens = TokenManager::shared();
  tokens->setUserID(result.value().user);
  tokens->loadTokenBalance(
      [](const std::optional<qint64>& balance, const std::optional<foundation::Error>& error) {
        if (balance)
          logLine("Token balance loaded: ", *balance);
        else if (error)
          logLine("Failed to load token balance: ", error->localizedDescription());
      });
  return true;
}
