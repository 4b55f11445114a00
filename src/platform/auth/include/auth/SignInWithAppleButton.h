#pragma once
// The platform's Sign in with Apple button: black, 180 × 45, the "apple.logo"
// symbol and "Sign in with Apple" in white. A tap signs in to the local
// account (AuthorizationAppleIDProvider::signIn) and hands the completion the
// credential or the error, on the main queue. The local account has no
// scopes to request: its credential always carries the user identifier and
// the system's name for the user.

#include "auth/AuthorizationAppleIDProvider.h"

#include "ui/Views.h"

namespace auth {

struct SignInWithAppleButton {
  AuthorizationAppleIDProvider::SignInCompletion onCompletion;

  ui::Element body() const;
};

} // namespace auth
