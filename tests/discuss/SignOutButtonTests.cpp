#include "discuss/SignOutButton.h"

#include "assistant/TokenManager.h"
#include "foundation/Clock.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "ui/TestHost.h"

#include <gtest/gtest.h>

namespace {

// The Discuss screen's stand-in: the button while signed in, a note after.
struct SignedInPanel {
  ui::State<bool> isSignedIn{true};
  ui::Element body() const {
    return ui::If(isSignedIn.get(), SignOutButton{isSignedIn.binding()}, ui::Text("Signed out"));
  }
};

class SignOutTest : public testing::Test {
protected:
  // Signs in with the local account and keeps its identifier as the token manager does.
  QString signIn() {
    QString user;
    auth::AuthorizationAppleIDProvider().signIn([&](auto result) { user = result.value().user; });
    clock.runUntilIdle();
    TokenManager::shared()->setUserID(user);
    return user;
  }
  void pressSignOut(ui::TestHost& host) {
    log.clear();
    ASSERT_TRUE(host.tap("Sign out of Apple"));
    host.advance(0);
  }
  auth::CredentialState stateOf(const QString& user) {
    std::optional<auth::CredentialState> state;
    auth::AuthorizationAppleIDProvider().getCredentialState(user, [&](auto s, auto) { state = s; });
    clock.runUntilIdle();
    return state.value();
  }

  foundation::ManualClock clock;
  const std::shared_ptr<TokenManager> tokens = TokenManager::shared(); // logs its start before the capture
  foundation::LogCapture log;
};

TEST_F(SignOutTest, WithoutAKeptIdentifierTheFlagTurnsOffAtOnce) {
  ui::TestHost host(SignedInPanel{});
  pressSignOut(host);
  EXPECT_EQ(log.lines(), (QStringList{"No user ID found for sign-out.",
                                      "Signed out of Apple: the local sign-in is cleared.",
                                      "[DEBUG] setUserID: <private: 0 chars>"}));
  EXPECT_TRUE(host.text("Signed out"));
}

TEST_F(SignOutTest, AnAuthorizedAccountIsSignedOutLocally) {
  const QString user = signIn();
  ui::TestHost host(SignedInPanel{});
  pressSignOut(host);
  EXPECT_EQ(log.lines().value(0), "User is still authorized. Consider deleting the keychain entry.");
  EXPECT_TRUE(log.lines().contains("Signed out of Apple: the local sign-in is cleared."));
  EXPECT_TRUE(host.text("Signed out"));
  EXPECT_EQ(TokenManager::shared()->userID, QString(""));
  EXPECT_EQ(stateOf(user), auth::CredentialState::revoked);
}

TEST_F(SignOutTest, ARevokedOrUnknownCredentialEndsTheSameWay) {
  signIn();
  auth::AuthorizationAppleIDProvider().signOut([](auto) {});
  clock.runUntilIdle();
  ui::TestHost host(SignedInPanel{});
  pressSignOut(host);
  EXPECT_EQ(log.lines().value(0), "User has been signed out or credential is not found.");
  EXPECT_TRUE(host.text("Signed out"));
  EXPECT_EQ(TokenManager::shared()->userID, QString(""));
}

TEST_F(SignOutTest, AFailedCredentialQueryIsReportedAndStillSignsOut) {
  signIn();
  ASSERT_TRUE(
      foundation::writeFileAtomically(auth::AuthorizationAppleIDProvider::accountFilePath(), "{broken"));
  ui::TestHost host(SignedInPanel{});
  pressSignOut(host);
  ASSERT_FALSE(log.lines().isEmpty());
  EXPECT_TRUE(log.lines()[0].startsWith("Failed to check the Apple Sign-In credential: "))
      << log.lines()[0].toStdString();
  EXPECT_FALSE(log.lines().join("\n").contains("revoked successfully"));
  EXPECT_TRUE(host.text("Signed out"));
  EXPECT_EQ(TokenManager::shared()->userID, QString(""));
}

} // namespace
