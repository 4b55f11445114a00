#include "foundation/Paths.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace foundation;

namespace {

// Sets (or removes) an environment variable while it lives.
class ScopedVariable {
public:
  ScopedVariable(const char* name, std::optional<QByteArray> value) : name_(name) {
    if (const char* old = std::getenv(name)) previous_ = QByteArray(old);
    if (value)
      setenv(name, value->constData(), 1);
    else
      unsetenv(name);
  }
  ~ScopedVariable() {
    if (previous_)
      setenv(name_, previous_->constData(), 1);
    else
      unsetenv(name_);
  }

private:
  const char* name_;
  std::optional<QByteArray> previous_;
};

// Without a usable $XDG_RUNTIME_DIR, and with the temporary folder's Qt
// fallback taken by a file, the runtime folder is Orvel's own fallback.
class RuntimeFallback : public testing::Test {
protected:
  QTemporaryDir temporary{testsupport::temporaryHome() + "/tmp-XXXXXX"};
  ScopedVariable runtime{"XDG_RUNTIME_DIR", std::nullopt};
  ScopedVariable tmpdir{"TMPDIR", QFile::encodeName(temporary.path())};
  const QString fallback = temporary.path() + "/orvel-runtime-" + QString::number(::geteuid());

  void SetUp() override {
    QFile taken(temporary.path() + "/runtime-" + QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
  }
};

TEST_F(RuntimeFallback, IsAFolderOfTheUsersOwnWithMode0700) {
  const testsupport::ScopedUmask umask(0);
  const auto folder = Paths::runtimeDirectory();
  ASSERT_TRUE(folder) << folder.error().message.toStdString();
  EXPECT_EQ(folder.value(), fallback);
  EXPECT_EQ(testsupport::fileMode(fallback), 0700u);
  EXPECT_EQ(Paths::runtimeDirectory().value(), fallback) << "and is used again";
}

TEST_F(RuntimeFallback, AFolderThatIsNotPrivateIsRefused) {
  struct Case {
    const char* name;
    std::function<void(const QString& path)> prepare;
    QString why;
  };
  const QString elsewhere = temporary.path() + "/elsewhere";
  ASSERT_TRUE(QDir().mkpath(elsewhere));
  ASSERT_EQ(::chmod(QFile::encodeName(elsewhere).constData(), 0700), 0);
  std::vector<Case> cases = {
      {"symbolic link", [&](const QString& path) { QFile::link(elsewhere, path); },
       "it is a symbolic link or not a folder"},
      {"file",
       [](const QString& path) {
         QFile file(path);
         file.open(QIODevice::WriteOnly);
       },
       "it is a symbolic link or not a folder"},
      {"open to others",
       [](const QString& path) {
         QDir().mkpath(path);
         ::chmod(QFile::encodeName(path).constData(), 0755);
       },
       "its mode is 0755, not 0700"},
  };
  if (::geteuid() == 0)
    cases.push_back({"another user's",
                     [](const QString& path) {
                       QDir().mkpath(path);
                       ::chmod(QFile::encodeName(path).constData(), 0700);
                       ::chown(QFile::encodeName(path).constData(), 65534, 65534);
                     },
                     "it belongs to user 65534"});
  for (const Case& c : cases) {
    QFile::remove(fallback);
    QDir(fallback).removeRecursively();
    c.prepare(fallback);
    const auto folder = Paths::runtimeDirectory();
    ASSERT_FALSE(folder) << c.name;
    EXPECT_EQ(folder.error().message,
              "The private runtime folder " + fallback + " cannot be used: " + c.why + ".")
        << c.name;
    QFile::remove(fallback);
    QDir(fallback).removeRecursively();
  }
}

} // namespace
