/*
 * Exercises atomic writing, reading and setting aside of files on the real file system, under the
 * data directory. Writes that fail midway are produced in a forked child under a file size limit,
 * which either kills the child or makes its write return an error; the parent then inspects what
 * is left on disk. The other tests check which mode a written file gets, which names count as
 * temporaries, and how missing and unreadable files are told apart.
 */
#include "foundation/Files.h"

#include "foundation/Paths.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace foundation;

namespace {

const QByteArray oldContent = "old content\n";
// Must lie above the size of the old content and below that of `large`, so that a write of `large`
// starts and then breaks off.
constexpr rlim_t fileSizeLimit = 64 * 1024;

// Runs `writeFileAtomically(path, data)` in a child process that may write no
// file larger than 64 KiB. Returns the child's wait status.
int writeInLimitedChild(const QString& path, const QByteArray& data, bool ignoreSizeSignal) {
  const pid_t child = fork();
  if (child == 0) {
    if (ignoreSizeSignal) std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{fileSizeLimit, fileSizeLimit};
    setrlimit(RLIMIT_FSIZE, &limit);
    // _exit() skips the exit handlers and stdio buffers copied from the test process, which exit()
    // would run and flush a second time.
    _exit(writeFileAtomically(path, data).ok() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

// Hidden files are included because a temporary's name starts with a dot; without that flag,
// leftovers would go unseen.
QStringList filesBeside(const QString& path) {
  return QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

// Each test starts with the old content in place, so both "unchanged" and "replaced" can be told
// from what is read back.
class AtomicWrite : public testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(writeFileAtomically(path, oldContent)); }
  const QString path = Paths::dataDirectory() + "/entries/journal.json";
  // 4 MiB, 64 times the child's limit.
  const QByteArray large = QByteArray(4 * 1024 * 1024, 'x');
};

TEST_F(AtomicWrite, AWriterKilledHalfwayLeavesTheOldContent) {
  // The kernel kills the child with SIGXFSZ once its temporary file passes the limit.
  const int status = writeInLimitedChild(path, large, false);
  // WTERMSIG means something only for a child ended by a signal, hence the assertion first.
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  const FileRead read = readFile(path);
  EXPECT_EQ(read.status, FileRead::Status::ok);
  EXPECT_EQ(read.data, oldContent);
  // What it leaves is known as the temporary of its file.
  QStringList left = filesBeside(path);
  left.removeOne("journal.json");
  ASSERT_EQ(left.size(), 1);
  EXPECT_EQ(fileNameOfTemporary(left[0]), QStringView(u"journal.json"));
}

TEST(TemporaryNames, OnlyTheWritersNamesAreTakenForTemporaries) {
  // Names are made anew each time, so many are tried to cover different suffixes.
  for (int n = 0; n < 50; ++n) {
    const QString made = temporaryNameFor("journal.json");
    EXPECT_EQ(fileNameOfTemporary(made), QStringView(u"journal.json")) << made.toStdString();
  }
  // The accepted form is a dot, the file's name, a dot and a suffix of thirteen characters. The
  // names below miss it by a suffix too short or too long, a capital letter, no leading dot, a
  // dash before the suffix, an empty file name, or no suffix.
  EXPECT_EQ(fileNameOfTemporary(u".a.ics.0000000000000"), QStringView(u"a.ics"));
  for (const char* other : {".a.ics.Xq3ZpA", ".a.ics.000000000000", ".a.ics.00000000000000", ".a.ics.000000000000A",
                            "a.ics.0000000000000", ".a.ics-0000000000000", "..0000000000000", ".a.ics"})
    EXPECT_EQ(fileNameOfTemporary(QString::fromLatin1(other)), std::nullopt) << other;
}

TEST_F(AtomicWrite, AFailedWriteReportsAnErrorAndLeavesNoTrace) {
  // With the signal ignored the child lives on to handle the failed write: it must return an
  // error, seen here as exit code 1, and remove its temporary.
  const int status = writeInLimitedChild(path, large, true);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(readFile(path).data, oldContent);
  EXPECT_EQ(filesBeside(path), QStringList{"journal.json"});
}

TEST_F(AtomicWrite, ReplacesTheContentAndKeepsTheFilesMode) {
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
  ASSERT_TRUE(writeFileAtomically(path, "new"));
  EXPECT_EQ(readFile(path).data, "new");
  // Qt reports the User flags, the rights of the current user, beside the Owner flags, so a file
  // of mode 0600 owned by the caller shows both pairs.
  EXPECT_EQ(QFile::permissions(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadUser | QFileDevice::WriteUser);
  EXPECT_EQ(filesBeside(path), QStringList{"journal.json"});
}

struct ModeCase {
  const char* name;
  unsigned umask;
  std::optional<unsigned> existingMode; // none: a new file
  // With none given, the mode comes from the existing file or, for a new one, from the umask.
  std::optional<QFileDevice::Permissions> permissions;
  unsigned mode;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const ModeCase& example, std::ostream* out) { *out << example.name; }

class AtomicWriteMode : public testing::TestWithParam<ModeCase> {};

TEST_P(AtomicWriteMode, GivesTheFileItsMode) {
  const ModeCase& example = GetParam();
  const QString path = Paths::dataDirectory() + "/modes/" + example.name;
  // A file left by an earlier run would turn the "new file" cases into rewrites.
  QFile::remove(path);
  if (example.existingMode) {
    ASSERT_TRUE(writeFileAtomically(path, oldContent));
    // chmod() is not subject to the umask, so the file gets exactly the mode named in the case.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), *example.existingMode), 0);
  }
  // Set after the preparation, so that it bears only on the write being tested.
  const testsupport::ScopedUmask umask(example.umask);
  ASSERT_TRUE(writeFileAtomically(path, "new", example.permissions));
  EXPECT_EQ(readFile(path).data, "new");
  EXPECT_EQ(testsupport::fileMode(path), example.mode);
}

// A new file gets 0666 less the umask: 022 gives 0644 and 002 gives 0664. An existing file keeps
// its 0664 even under 077, and ownerOnly wins over both, giving 0600 under umask 0 and over a file
// of 0644. The closing lambda turns the names into test names, so they must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(Files, AtomicWriteMode,
                         testing::Values(ModeCase{"newUnderUmask077", 077, std::nullopt, std::nullopt, 0600},
                                         ModeCase{"newUnderUmask022", 022, std::nullopt, std::nullopt, 0644},
                                         ModeCase{"newUnderUmask002", 002, std::nullopt, std::nullopt, 0664},
                                         ModeCase{"rewrittenKeepsItsMode", 077, 0664, std::nullopt, 0664},
                                         ModeCase{"ownerOnlyWhenNew", 0, std::nullopt, ownerOnly, 0600},
                                         ModeCase{"ownerOnlyOverAWiderFile", 022, 0644, ownerOnly, 0600}),
                         [](const testing::TestParamInfo<ModeCase>& info) { return info.param.name; });

TEST(ReadFile, TellsAMissingFileFromAnUnreadableOne) {
  const QString folder = Paths::dataDirectory();
  EXPECT_EQ(readFile(folder + "/missing.json").status, FileRead::Status::noFile);
  // A directory exists under the name but cannot be read as a file, so it must not pass for a
  // missing one.
  ASSERT_TRUE(QDir().mkpath(folder + "/directory.json"));
  const FileRead unreadable = readFile(folder + "/directory.json");
  EXPECT_EQ(unreadable.status, FileRead::Status::unreadable);
  EXPECT_FALSE(unreadable.error.isEmpty());
  // A link to itself never resolves. Something is there all the same, so this is unreadable and
  // not noFile.
  ASSERT_TRUE(QFile::link(folder + "/loop.json", folder + "/loop.json"));
  EXPECT_EQ(readFile(folder + "/loop.json").status, FileRead::Status::unreadable);
}

TEST(KeepUnreadableCopy, MovesTheFileAsideUnderAFreshName) {
  const QString path = Paths::dataDirectory() + "/broken.json";
  ASSERT_TRUE(writeFileAtomically(path, "first"));
  const auto first = keepUnreadableCopy(path);
  ASSERT_TRUE(first);
  // Uses the same path again: the second copy needs another name, or it would overwrite the first.
  ASSERT_TRUE(writeFileAtomically(path, "second"));
  const auto second = keepUnreadableCopy(path);
  ASSERT_TRUE(second);
  EXPECT_NE(first.value(), second.value());
  EXPECT_EQ(readFile(first.value()).data, "first");
  EXPECT_EQ(readFile(second.value()).data, "second");
  EXPECT_EQ(readFile(path).status, FileRead::Status::noFile);
}
