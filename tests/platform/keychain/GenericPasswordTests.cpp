#include "keychain/GenericPassword.h"

#include "foundation/Clock.h"

#include "TestEnvironment.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace keychain;

namespace {

// A private D-Bus session with gnome-keyring's Secret Service on it, its login
// keyring created and unlocked with an empty password. The bus address goes into
// this process's environment before libsecret first connects.
class SecretServiceForTest {
  static constexpr const char* busConfiguration = R"(<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

public:
  // Empty when the service runs; otherwise why it could not be started.
  QString start(foundation::ManualClock& clock) {
    const QString dbusDaemon = QStandardPaths::findExecutable("dbus-daemon");
    const QString keyringDaemon = QStandardPaths::findExecutable("gnome-keyring-daemon");
    if (dbusDaemon.isEmpty() || keyringDaemon.isEmpty())
      return "dbus-daemon or gnome-keyring-daemon is not installed";

    // A bus without service activation, so that nothing but our daemon can
    // claim the Secret Service name (activation would start one without a password).
    const QString config = testsupport::temporaryHome() + "/private-bus.conf";
    QFile configFile(config);
    if (!configFile.open(QIODevice::WriteOnly) || configFile.write(busConfiguration) < 0)
      return "cannot write " + config;
    configFile.close();
    bus_.start(dbusDaemon, {"--config-file=" + config, "--nofork", "--print-address=1"});
    if (!clock.runUntil([&] { return bus_.canReadLine() || bus_.state() == QProcess::NotRunning; }, 15) ||
        !bus_.canReadLine())
      return "dbus-daemon did not start: " + bus_.readAllStandardError();
    const QByteArray address = bus_.readLine().trimmed();
    setenv("DBUS_SESSION_BUS_ADDRESS", address.constData(), 1);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromUtf8(address));
    keyring_.setProcessEnvironment(environment);
    keyring_.start(keyringDaemon, {"--foreground", "--unlock", "--components=secrets"});
    if (!keyring_.waitForStarted(15000)) return "gnome-keyring-daemon did not start";
    keyring_.write("\n"); // the empty password of the new login keyring
    keyring_.closeWriteChannel();

    // The login keyring exists once an item can be stored in it.
    const GenericPassword probe{"orvel-test-probe", "probe"};
    const auto stored = [&] {
      const Status status = secItemAdd(probe, "probe").status;
      return status == Status::success || status == Status::duplicateItem;
    };
    if (!clock.runUntil(stored, 15))
      return "the Secret Service did not come up on the private bus: " + keyring_.readAllStandardError();
    secItemDelete(probe);
    return {};
  }

  ~SecretServiceForTest() {
    for (QProcess* process : {&keyring_, &bus_}) {
      process->terminate();
      if (!process->waitForFinished(5000)) process->kill();
      process->waitForFinished(5000);
    }
  }

private:
  QProcess bus_;
  QProcess keyring_;
};

class KeychainTest : public testing::Test {
protected:
  void SetUp() override {
    const QString problem = service_.start(clock_);
    if (!problem.isEmpty())
      GTEST_SKIP() << "No Secret Service for the keychain tests: " << problem.toStdString();
  }

  foundation::ManualClock clock_;
  SecretServiceForTest service_;
};

TEST_F(KeychainTest, StoresReadsUpdatesAndDeletesAnItem) {
  const GenericPassword item{"org.orvel.test", "OpenAIKey"};
  const QByteArray secret("sk-test\0with a zero byte", 24);

  EXPECT_EQ(secItemCopyMatching(item).status, Status::itemNotFound);
  ASSERT_EQ(secItemAdd(item, secret).status, Status::success);
  EXPECT_EQ(secItemCopyMatching(item).data, secret);

  EXPECT_EQ(secItemAdd(item, "other").status, Status::duplicateItem);
  EXPECT_EQ(secItemCopyMatching(item).data, secret) << "a refused add leaves the item alone";

  ASSERT_EQ(secItemUpdate(item, "sk-new").status, Status::success);
  EXPECT_EQ(secItemCopyMatching(item).data, "sk-new");

  ASSERT_EQ(secItemDelete(item).status, Status::success);
  EXPECT_EQ(secItemCopyMatching(item).status, Status::itemNotFound);
  EXPECT_EQ(secItemDelete(item).status, Status::itemNotFound);
  EXPECT_EQ(secItemUpdate(item, "sk-again").status, Status::itemNotFound);
  EXPECT_EQ(secItemCopyMatching(item).status, Status::itemNotFound) << "an update never creates an item";
}

TEST_F(KeychainTest, KeepsItemsOfOtherServicesAndAccountsApart) {
  const GenericPassword item{"org.orvel.test", "OpenAIKey"};
  const GenericPassword otherAccount{"org.orvel.test", "OtherKey"};
  const GenericPassword otherService{"org.orvel.other", "OpenAIKey"};
  ASSERT_TRUE(secItemAdd(item, "one").ok());
  ASSERT_TRUE(secItemAdd(otherAccount, "two").ok());
  ASSERT_TRUE(secItemAdd(otherService, "three").ok());

  ASSERT_TRUE(secItemDelete(item).ok());
  EXPECT_EQ(secItemCopyMatching(otherAccount).data, "two");
  EXPECT_EQ(secItemCopyMatching(otherService).data, "three");
}

TEST(KeychainWithoutService, ReportsTheServiceAsNotAvailable) {
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orvel-no-bus", 1);
  const ItemResult result = secItemAdd({"org.orvel.test", "OpenAIKey"}, "secret");
  EXPECT_EQ(result.status, Status::notAvailable);
  EXPECT_FALSE(result.message.isEmpty());
  EXPECT_EQ(secItemCopyMatching({"org.orvel.test", "OpenAIKey"}).status, Status::notAvailable);
}

} // namespace
