// The Sign in with Apple button as a user sees and taps it.
#include "auth/SignInWithAppleButton.h"

#include "foundation/Clock.h"
#include "ui/TestHost.h"

#include "TestEnvironment.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace auth;
using foundation::Result;

namespace {

class SignInWithAppleButtonTest : public testing::Test {
protected:
  // Mounts the button, taps it and returns what its completion was handed.
  std::optional<Result<AuthorizationAppleIDCredential>> tapButton() {
    std::optional<Result<AuthorizationAppleIDCredential>> answer;
    ui::TestHost host(SignInWithAppleButton{[&](Result<AuthorizationAppleIDCredential> result) { answer = result; }},
                      {.size = {400, 200}});
    EXPECT_TRUE(host.tap("Sign in with Apple"));
    clock.runUntilIdle();
    return answer;
  }

  foundation::ManualClock clock;
};

TEST_F(SignInWithAppleButtonTest, IsABlackButtonWithTheLogoAndItsTitle) {
  ui::TestHost host(SignInWithAppleButton{}, {.size = {400, 200}});
  const ui::Node* button = host.role("button");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(host.frame(button).size(), QSizeF(180, 45));
  ASSERT_NE(host.symbol("apple.logo"), nullptr);
  EXPECT_EQ(host.color(host.text("Sign in with Apple")), QColor(Qt::white));
  EXPECT_EQ(host.color(host.symbol("apple.logo")), QColor(Qt::white));

  const QImage image = host.render();
  const QPointF insideEdge = host.frame(button).topLeft() + QPointF(10, 6);
  EXPECT_EQ(image.pixelColor(insideEdge.toPoint()), QColor(Qt::black));
}

TEST_F(SignInWithAppleButtonTest, ATapSignsInToTheLocalAccountAndHandsOverItsCredential) {
  const auto answer = tapButton();
  ASSERT_TRUE(answer && answer->ok());
  EXPECT_FALSE(answer->value().user.isEmpty());

  std::optional<CredentialState> state;
  AuthorizationAppleIDProvider().getCredentialState(answer->value().user,
                                                    [&](CredentialState s, const auto&) { state = s; });
  clock.runUntilIdle();
  EXPECT_EQ(state, CredentialState::authorized);
  EXPECT_EQ(tapButton()->value().user, answer->value().user) << "the same account at the next sign-in";
}

TEST_F(SignInWithAppleButtonTest, AnAccountThatCannotBeWrittenHandsOverTheError) {
  testsupport::replaceFolderWithFile(QFileInfo(AuthorizationAppleIDProvider::accountFilePath()).absolutePath());
  const auto answer = tapButton();
  ASSERT_TRUE(answer);
  ASSERT_FALSE(answer->ok());
  EXPECT_FALSE(answer->error().localizedDescription().isEmpty());
}

} // namespace
