#include "auth/AuthorizationAppleIDProvider.h"

#include "foundation/Files.h"
#include "foundation/MainQueue.h"
#include "foundation/Paths.h"
#include "foundation/UUID.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace auth {
namespace {

using foundation::Error;
using foundation::Result;

const QString errorDomain = QStringLiteral("auth");
constexpr int accountUnreadableCode = 1;
constexpr int accountNotSavedCode = 2;

struct Account {
  QString userIdentifier;
  QString fullName;
  bool revoked = false;
};

Error accountError(int code, const QString& message) { return Error{errorDomain, code, message}; }

// No file is no account; a file that cannot be read or parsed is an error.
Result<std::optional<Account>> loadAccount() {
  const foundation::FileRead read = foundation::readFile(AuthorizationAppleIDProvider::accountFilePath());
  if (read.status == foundation::FileRead::Status::noFile) return std::optional<Account>{};
  if (read.status == foundation::FileRead::Status::unreadable)
    return accountError(accountUnreadableCode, "The account file cannot be read: " + read.error);
  const QJsonObject object = QJsonDocument::fromJson(read.data).object();
  const QString userIdentifier = object.value("userIdentifier").toString();
  if (userIdentifier.isEmpty())
    return accountError(accountUnreadableCode, QStringLiteral("The account file is damaged."));
  return std::optional<Account>{Account{userIdentifier, object.value("fullName").toString(),
                                        object.value("state").toString() == "revoked"}};
}

Result<void> saveAccount(const Account& account) {
  const QJsonObject object{{"userIdentifier", account.userIdentifier},
                           {"fullName", account.fullName},
                           {"state", account.revoked ? "revoked" : "authorized"}};
  const QString path = AuthorizationAppleIDProvider::accountFilePath();
  auto written = foundation::writeFileAtomically(path, QJsonDocument(object).toJson(), foundation::ownerOnly);
  if (!written) return accountError(accountNotSavedCode, written.error().localizedDescription());
  return {};
}

// The stored account, or a fresh one when there is none. A damaged file is moved
// aside first so that nothing is lost; when that fails the account is not replaced.
Result<Account> existingOrNewAccount() {
  auto loaded = loadAccount();
  if (loaded && loaded.value()) return *loaded.value();
  if (!loaded) {
    auto kept = foundation::keepUnreadableCopy(AuthorizationAppleIDProvider::accountFilePath());
    if (!kept) return loaded.error();
  }
  return Account{foundation::uuidString(), {}, false};
}

template <class Completion, class... Arguments>
void completeOnMainQueue(Completion completion, Arguments... arguments) {
  foundation::MainQueue::async(
      [completion = std::move(completion), arguments...] { completion(arguments...); });
}

} // namespace

QString AuthorizationAppleIDProvider::accountFilePath() {
  return foundation::Paths::dataDirectory() + "/account.json";
}

QString AuthorizationAppleIDProvider::systemFullName() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
    return qEnvironmentVariable("USER", qEnvironmentVariable("LOGNAME"));
  const QString gecosName = QString::fromLocal8Bit(entry.pw_gecos).section(',', 0, 0).trimmed();
  return gecosName.isEmpty() ? QString::fromLocal8Bit(entry.pw_name) : gecosName;
}

void AuthorizationAppleIDProvider::signIn(SignInCompletion completion) {
  Result<AuthorizationAppleIDCredential> result = [&]() -> Result<AuthorizationAppleIDCredential> {
    auto account = existingOrNewAccount();
    if (!account) return account.error();
    account.value().fullName = systemFullName();
    account.value().revoked = false;
    auto saved = saveAccount(account.value());
    if (!saved) return saved.error();
    return AuthorizationAppleIDCredential{account.value().userIdentifier, account.value().fullName};
  }();
  completeOnMainQueue(std::move(completion), std::move(result));
}

void AuthorizationAppleIDProvider::getCredentialState(const QString& userID,
                                                      CredentialStateCompletion completion) {
  const auto loaded = loadAccount();
  if (!loaded) {
    completeOnMainQueue(std::move(completion), CredentialState::notFound,
                        std::optional<Error>(loaded.error()));
    return;
  }
  const std::optional<Account>& account = loaded.value();
  CredentialState state = CredentialState::notFound;
  if (account && account->userIdentifier == userID)
    state = account->revoked ? CredentialState::revoked : CredentialState::authorized;
  completeOnMainQueue(std::move(completion), state, std::optional<Error>());
}

void AuthorizationAppleIDProvider::signOut(SignOutCompletion completion) {
  Result<void> result = [&]() -> Result<void> {
    auto loaded = loadAccount();
    if (!loaded) return loaded.error();
    if (!loaded.value()) return {};
    Account account = *loaded.value();
    account.revoked = true;
    return saveAccount(account);
  }();
  completeOnMainQueue(std::move(completion), std::move(result));
}

} // namespace auth
