#include "discuss/SignOutButton.h"

#include "assistant/TokenManager.h"
#include "foundation/Log.h"
#include "foundation/MainQueue.h"

using foundation::logLine;

namespace {

// Marks the local account revoked and forgets its identifier.
void clearLocalSignIn(const ui::Binding<bool>& isSignedIn) {
  auth::AuthorizationAppleIDProvider().signOut([isSignedIn](foundation::Result<void> result) {
    if (result) {
      logLine("Signed out of Apple: the local sign-in is cleared.");
    } else {
      logLine("Failed to clear the local sign-in: ", result.error().localizedDescription());
    }
    TokenManager::shared()->setUserID(QString());
    isSignedIn.set(false);
  });
}

} // namespace

void revoke(auth::AuthorizationAppleIDProvider& provider, const QString& userID,
            std::function<void(const std::optional<foundation::Error>&)> completion) {
  provider.getCredentialState(
      userID, [completion = std::move(completion)](auth::CredentialState state,
                                                   const std::optional<foundation::Error>& error) {
        foundation::MainQueue::async([completion, state, error] {
          if (error) {
            completion(error);
            return;
          }
          switch (state) {
          case auth::CredentialState::revoked:
          case auth::CredentialState::notFound:
            logLine("User has been signed out or credential is not found.");
            break;
          case auth::CredentialState::authorized:
            logLine("User is still authorized. Consider deleting the keychain entry.");
            break;
          }
          TokenManager::shared()->setUserID(QString());
          completion(std::nullopt);
        });
      });
}

void SignOutButton::signOut() const {
  const std::optional<QString> userID = TokenManager::shared()->userID;
  if (!userID) {
    logLine("No user ID found for sign-out.");
    clearLocalSignIn(isSignedIn);
    return;
  }
  auth::AuthorizationAppleIDProvider provider;
  revoke(provider, *userID, [isSignedIn = isSignedIn](const std::optional<foundation::Error>& error) {
    foundation::MainQueue::async([isSignedIn, error] {
      if (error) logLine("Failed to check the Apple Sign-In credential: ", error->localizedDescription());
      clearLocalSignIn(isSignedIn);
    });
  });
}

ui::Element SignOutButton::body() const {
  const SignOutButton button = *this;
  return ui::Button(
             [button] { button.signOut(); },
             ui::HStack({ui::SymbolImage("apple.logo"),
                         ui::Text("Sign out of Apple").font(ui::Font::body.design(ui::FontDesign::rounded))})
                 .foregroundColor(ui::Color::white)
                 .padding(10)
                 .background(ui::Color::black)
                 .cornerRadius(10))
      .buttonStyle(ui::ButtonStyle::plain());
}
