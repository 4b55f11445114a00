#pragma once
// The outcome of a Sign in with Apple button, as every sign-in card applies it.

#include "auth/AuthorizationAppleIDProvider.h"
#include "foundation/Error.h"
#include "ui/Binding.h"

// A failure logs "Sign in with Apple failed: " with the error and clears
// `isSignedIn`, leaving the card up for another attempt. A success sets
// `isSignedIn`, hides the card, gives the shared allowance manager the user
// identifier and then loads its balance, logging "Token balance loaded: " with
// the balance or "Failed to load token balance: " with the error. Returns
// whether the sign-in succeeded.
bool signInCompleted(const foundation::Result<auth::AuthorizationAppleIDCredential>& result,
                     const ui::Binding<bool>& isSignedIn, const ui::Binding<bool>& showSignInPopover);
