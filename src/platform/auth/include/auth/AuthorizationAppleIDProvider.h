#pragma once
// The sign-in identity and its credential-state query.
//
// On Linux there is no identity provider to ask: signing in creates a local
// account for the system user on first use (a random user identifier that stays
// the same from then on, and the user's full name from the system's user
// database) and reuses it afterwards. Signing out marks the account revoked; its
// identifier is kept, so the next sign-in of the same user gets it back.
//
// The account lives in $XDG_DATA_HOME/orvel/account.json (mode 0600, written
// atomically). Answers arrive on the main queue, never inside the call.

#include "foundation/Error.h"

#include <QString>

#include <functional>
#include <optional>

namespace auth {

enum class CredentialState { revoked, authorized, notFound };

struct AuthorizationAppleIDCredential {
  QString user;     // the stable user identifier
  QString fullName; // the user's full name, or the login name when the system has none
};

class AuthorizationAppleIDProvider {
public:
  using SignInCompletion = std::function<void(foundation::Result<AuthorizationAppleIDCredential>)>;
  using CredentialStateCompletion =
      std::function<void(CredentialState, const std::optional<foundation::Error>&)>;
  using SignOutCompletion = std::function<void(foundation::Result<void>)>;

  // Creates or reuses the local account and marks it authorized.
  void signIn(SignInCompletion completion);
  // authorized for the signed-in account's identifier, revoked for it after a
  // sign-out, notFound for any other identifier. An account file that cannot be
  // read answers notFound with the error.
  void getCredentialState(const QString& userID, CredentialStateCompletion completion);
  // Marks the account revoked; signing out without an account succeeds.
  void signOut(SignOutCompletion completion);

  static QString accountFilePath();
  // The current user's full name (first field of the passwd GECOS entry), or
  // the login name when that is empty.
  static QString systemFullName();
};

} // namespace auth
