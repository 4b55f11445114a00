#include "auth/AuthorizationAppleIDProvider.h"

#include "foundation/Clock.h"
#include "foundation/Files.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace auth;
using foundation::Error;
using foundation::Result;

namespace {

class SignInTest : public testing::Test {
protected:
  AuthorizationAppleIDCredential signIn() {
    std::optional<Result<AuthorizationAppleIDCredential>> answer;
    provider.signIn([&](Result<AuthorizationAppleIDCredential> result) { answer = std::move(result); });
    EXPECT_FALSE(answer) << "the answer must come on the main queue, not inside the call";
    clock.runUntilIdle();
    EXPECT_TRUE(answer && answer->ok())
        << (answer && !answer->ok() ? answer->error().message.toStdString() : "");
    return answer && answer->ok() ? answer->value() : AuthorizationAppleIDCredential{};
  }

  std::pair<CredentialState, std::optional<Error>> credentialState(const QString& userID) {
    std::optional<std::pair<CredentialState, std::optional<Error>>> answer;
    provider.getCredentialState(userID, [&](CredentialState state, const std::optional<Error>& error) {
      answer = std::make_pair(state, error);
    });
    EXPECT_FALSE(answer);
    clock.runUntilIdle();
    EXPECT_TRUE(answer);
    return answer.value_or(std::make_pair(CredentialState::notFound, std::optional<Error>()));
  }

  void signOut() {
    std::optional<Result<void>> answer;
    provider.signOut([&](Result<void> result) { answer = result; });
    clock.runUntilIdle();
    ASSERT_TRUE(answer && answer->ok());
  }

  foundation::ManualClock clock;
  AuthorizationAppleIDProvider provider;
};

TEST_F(SignInTest, CreatesAnAccountReadableByTheOwnerOnly) {
  const AuthorizationAppleIDCredential credential = signIn();
  EXPECT_FALSE(credential.user.isEmpty());
  EXPECT_EQ(credential.fullName, AuthorizationAppleIDProvider::systemFullName());
  EXPECT_FALSE(credential.fullName.isEmpty());

  const QString path = AuthorizationAppleIDProvider::accountFilePath();
  EXPECT_EQ(testsupport::fileMode(path), 0600u);
  // Also where an older file had wider rights, at the next write.
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ReadGroup | QFileDevice::ReadOther));
  signOut();
  EXPECT_EQ(testsupport::fileMode(path), 0600u);
}

TEST_F(SignInTest, ReusesTheAccountAcrossSignOut) {
  const QString first = signIn().user;
  EXPECT_EQ(signIn().user, first);
  signOut();
  EXPECT_EQ(signIn().user, first);
}

TEST_F(SignInTest, AnswersTheCredentialStateOfAnIdentifier) {
  EXPECT_EQ(credentialState("anyone").first, CredentialState::notFound) << "before any sign-in";
  const QString user = signIn().user;
  EXPECT_EQ(credentialState(user).first, CredentialState::authorized);
  EXPECT_EQ(credentialState("someone-else").first, CredentialState::notFound);
  EXPECT_EQ(credentialState("").first, CredentialState::notFound);
  signOut();
  const auto [state, error] = credentialState(user);
  EXPECT_EQ(state, CredentialState::revoked);
  EXPECT_FALSE(error);
}

TEST_F(SignInTest, SigningOutWithoutAnAccountSucceeds) {
  signOut();
  EXPECT_FALSE(QFile::exists(AuthorizationAppleIDProvider::accountFilePath()));
}

TEST_F(SignInTest, ADamagedAccountFileIsReportedAndKeptAside) {
  ASSERT_TRUE(foundation::writeFileAtomically(AuthorizationAppleIDProvider::accountFilePath(), "{not json"));

  const auto [state, error] = credentialState("anyone");
  EXPECT_EQ(state, CredentialState::notFound);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message, "The account file is damaged.");

  EXPECT_FALSE(signIn().user.isEmpty());
  const QDir folder = QFileInfo(AuthorizationAppleIDProvider::accountFilePath()).dir();
  const QStringList kept = folder.entryList({"account.json.unreadable-*"}, QDir::Files);
  ASSERT_EQ(kept.size(), 1);
  EXPECT_EQ(foundation::readFile(folder.filePath(kept.first())).data, "{not json");
}

} // namespace
