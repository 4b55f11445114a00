#pragma once
// The "Sign out of Apple" button: checks the signed-in account's credential
// state, then always clears the local sign-in (the account is marked revoked
// and the kept identifier emptied) and turns the signed-in flag off.

#include "auth/AuthorizationAppleIDProvider.h"
#include "ui/Views.h"

#include <functional>
#include <optional>

struct SignOutButton {
  ui::Binding<bool> isSignedIn;

  ui::Element body() const;
  void signOut() const;
};

// Asks for the credential state of `userID` and logs it; a known state clears
// the token manager's identifier. The completion runs once on the main queue,
// with the query's error if it failed.
void revoke(auth::AuthorizationAppleIDProvider& provider, const QString& userID,
            std::function<void(const std::optional<foundation::Error>&)> completion);
