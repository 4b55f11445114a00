/*
 * Tests the local socket link between a session and the command-line tool that sends it a title
 * and notes. A client writes one line of JSON, the session hands the message to its delegate, and
 * the delegate's reply goes back as another line. The session and the clients in this process make
 * progress while the manual clock runs, so the tests wait through the clock; tests with no session
 * here may block on the tool instead. They share the default socket path, and several of them
 * remove, occupy or replace the file there.
 */
#include "watch/MessageFrame.h"
#include "watch/MessageSender.h"
#include "watch/Session.h"

#include "foundation/Clock.h"
#include "foundation/Log.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

#include <pwd.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace watch;
using foundation::Error;
using foundation::Result;

namespace {

// Records what the session tells it and answers messages as told.
struct RecordingDelegate : SessionDelegate {
  void activationDidComplete(Session&, ActivationState state, const std::optional<Error>& error) override {
    activations.push_back({state, error});
  }
  void sessionDidBecomeInactive(Session&) override { events.push_back("inactive"); }
  void sessionDidDeactivate(Session& session) override {
    events.push_back("deactivated");
    // Calls back into the session from inside its own callback, so activate() has to work while
    // the deactivation is still being reported.
    if (reactivate) session.activate();
  }
  void didReceiveMessage(Session&, const QVariantMap& message, ReplyHandler replyHandler) override {
    messages.push_back(message);
    answer(replyHandler);
  }

  std::vector<std::pair<ActivationState, std::optional<Error>>> activations;
  std::vector<std::string> events;
  std::vector<QVariantMap> messages;
  bool reactivate = false;
  // Replies at once, from within didReceiveMessage. Tests swap this function to reply twice, from
  // another thread or not at all.
  std::function<void(ReplyHandler&)> answer = [](ReplyHandler& reply) { reply({{"status", "success"}}); };
};

class WatchSessionTest : public testing::Test {
protected:
  // The delegate is set before activate() because the outcome is reported through it, and the
  // clock runs until idle before that outcome is read. A failed assertion here keeps the test body
  // from running.
  void SetUp() override {
    session.setDelegate(&delegate);
    session.activate();
    clock.runUntilIdle();
    ASSERT_EQ(delegate.activations.size(), 1u);
    ASSERT_EQ(delegate.activations.back().first, ActivationState::activated);
  }

  // Sends raw bytes on a new connection and returns the reply line.
  QByteArray exchangeRaw(const QByteArray& bytes) {
    QLocalSocket socket;
    socket.connectToServer(session.socketPath());
    EXPECT_TRUE(clock.runUntil([&] { return socket.state() == QLocalSocket::ConnectedState; }));
    socket.write(bytes);
    QByteArray received;
    // A reply can arrive in pieces, so reads are added up until a newline or the end of the
    // connection. The result of this wait is not asserted: after a timeout the caller compares
    // whatever has arrived.
    clock.runUntil([&] {
      received += socket.readAll();
      return received.endsWith('\n') || socket.state() == QLocalSocket::UnconnectedState;
    });
    return received;
  }

  Result<QVariantMap> send(const QVariantMap& message) {
    std::optional<Result<QVariantMap>> reply;
    sendMessage(
        message, [&](Result<QVariantMap> result) { reply = std::move(result); }, session.socketPath());
    EXPECT_TRUE(clock.runUntil([&] { return reply.has_value(); }));
    // Without a reply this yields an error result, so callers can go on to test ok() without
    // looking at an empty optional.
    return reply.value_or(Error{"test", 0, "no reply"});
  }

  // Members are destroyed in reverse order: the session goes first, while its delegate and the
  // clock still exist.
  foundation::ManualClock clock;
  RecordingDelegate delegate;
  Session session{defaultSocketPath().value()};
};

TEST_F(WatchSessionTest, ListensOnASocketOnlyItsOwnerCanUse) {
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(session.socketPath()).constData(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  // The mask drops the file type bits and keeps the permissions: read and write for the owner,
  // nothing for group and others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The printed text is given without its newline, which the test appends before comparing.
struct CompanionCase {
  const char* name;
  QVariantMap reply;
  int exitCode;
  const char* printed;
};

void PrintTo(const CompanionCase& example, std::ostream* out) { *out << example.name; }

class CompanionTest : public WatchSessionTest, public testing::WithParamInterface<CompanionCase> {};

TEST_P(CompanionTest, SendsTitleAndNotesAndPrintsTheReply) {
  const CompanionCase& example = GetParam();
  delegate.answer = [&](ReplyHandler& reply) { reply(example.reply); };
  QProcess tool;
  // The quotes and the non-ASCII character must come through argument passing, JSON escaping and
  // the socket unchanged.
  tool.start(QUICK_ENTRY_TOOL, {"Morning walk", "By the river, \"calm\" ☀"});
  // Waits through the clock because waitForFinished() would not run this process's event loop, and
  // the session needs it to take the message and answer.
  ASSERT_TRUE(clock.runUntil([&] { return tool.state() == QProcess::NotRunning; }, 30));

  EXPECT_EQ(tool.exitCode(), example.exitCode);
  EXPECT_EQ(tool.readAllStandardOutput(), QByteArray(example.printed) + "\n");
  ASSERT_EQ(delegate.messages.size(), 1u);
  EXPECT_EQ(delegate.messages[0],
            (QVariantMap{{"title", "Morning walk"}, {"notes", "By the river, \"calm\" ☀"}}));
}

// QVariantMap keeps its keys sorted, so the refused case prints "error" before "status" although
// the map lists them the other way round. A reply that reports failure gives exit code 1.
INSTANTIATE_TEST_SUITE_P(
    Replies, CompanionTest,
    testing::Values(CompanionCase{"saved", {{"status", "success"}}, 0, R"({"status":"success"})"},
                    CompanionCase{"refused",
                                  {{"status", "failed"}, {"error", "Calendar access not granted"}},
                                  1,
                                  R"({"error":"Calendar access not granted","status":"failed"})"}),
    [](const testing::TestParamInfo<CompanionCase>& info) { return info.param.name; });

TEST(Companion, FailsWhenNoSessionListens) {
  QProcess tool;
  tool.start(QUICK_ENTRY_TOOL, {"Title", "Notes"});
  ASSERT_TRUE(tool.waitForFinished(30000));
  // Exit code 2 means the message was not delivered, as opposed to 1 for a delivered message that
  // was answered with a failure and 64 for wrong usage.
  EXPECT_EQ(tool.exitCode(), 2);
  EXPECT_TRUE(tool.readAllStandardOutput().isEmpty());
  EXPECT_TRUE(tool.readAllStandardError().contains("cannot be reached"));
}

// Serves the default socket path from a child process of user 65534 (bound
// before, listening after the change of user, so the peer credentials name
// 65534) until one peer has come and gone. The child's exit status tells
// whether that peer sent anything.
class ForeignServer {
public:
  ForeignServer() {
    const QByteArray path = QFile::encodeName(defaultSocketPath().value());
    // The child writes one byte into this pipe once it is listening. The parent blocks on reading
    // it, so no test connects too early.
    int ready[2];
    if (::pipe(ready) != 0) return;
    child_ = ::fork();
    // The child is a copy of the test process, so it leaves through _exit and runs none of the
    // exit handlers inherited from Qt or the test framework. The alarm ends it after 30 seconds if
    // no peer turns up.
    if (child_ == 0) {
      ::alarm(30);
      const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
      // The order is essential. The bind comes first because it creates a file in a folder private
      // to the original user. The group changes before the user, since setgid would be refused
      // once root is given up.
      if (::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
          ::setgid(65534) != 0 || ::setuid(65534) != 0 || ::listen(server, 1) != 0)
        _exit(3);
      (void)::write(ready[1], "r", 1);
      const int peer = ::accept(server, nullptr, nullptr);
      char buffer[64];
      const ssize_t received = ::read(peer, buffer, sizeof buffer);
      // Zero bytes read means that the peer closed without sending. Received data and a failed
      // read both give exit status 1.
      _exit(received == 0 ? 0 : 1);
    }
    ::close(ready[1]);
    char signal = 0;
    // The parent has closed its own write end, so a child that exits early makes this read return
    // 0 at end of file instead of blocking, and listening_ stays false.
    listening_ = child_ > 0 && ::read(ready[0], &signal, 1) == 1;
    ::close(ready[0]);
  }
  // A bound socket file outlives its process and the child does not remove it, so this must, or
  // later tests would find it on the default path.
  ~ForeignServer() { ::unlink(QFile::encodeName(defaultSocketPath().value()).constData()); }
  bool isListening() const { return listening_; }
  // 0 when the peer sent nothing.
  int finish() {
    int status = 0;
    ::waitpid(child_, &status, 0);
    // A child ended by a signal, such as its own alarm, has no exit status; -1 keeps that apart
    // from the 0 for a silent peer.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

private:
  pid_t child_ = -1;
  bool listening_ = false;
};

TEST(Companion, SendsNothingToAServerOfAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "serving as another user takes root; run as root to check this";
  ForeignServer server;
  ASSERT_TRUE(server.isListening());
  QProcess tool;
  tool.start(QUICK_ENTRY_TOOL, {"Title", "Private notes"});
  ASSERT_TRUE(tool.waitForFinished(30000));
  EXPECT_EQ(tool.exitCode(), 2);
  EXPECT_TRUE(tool.readAllStandardOutput().isEmpty());
  EXPECT_EQ(tool.readAllStandardError(),
            "orvel-quick-entry: The watch link at " + QFile::encodeName(defaultSocketPath().value()) +
                " is served by user 65534, not by this user; nothing was sent.\n");
  EXPECT_EQ(server.finish(), 0) << "the server received nothing";
}

TEST(Companion, FailsWhenTheRuntimeFolderIsNotPrivate) {
  QTemporaryDir temporary(testsupport::temporaryHome() + "/tmp-XXXXXX");
  // Qt names its fallback runtime folder after the user, so the file that blocks it must carry the
  // same name.
  const QString user = QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
  QFile taken(temporary.path() + "/runtime-" + user); // Qt's own fallback is unusable
  ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
  const QString fallback = temporary.path() + "/orvel-runtime-" + QString::number(::geteuid());
  ASSERT_TRUE(QDir().mkpath(fallback));
  // An explicit chmod gives this mode whatever the umask is. The tool's message must name the same
  // 0755.
  ASSERT_EQ(::chmod(QFile::encodeName(fallback).constData(), 0755), 0);

  QProcess tool;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Both variables matter: with XDG_RUNTIME_DIR set the fallback folders would not be reached, and
  // TMPDIR points the tool, but not this process, at the prepared folder.
  environment.remove("XDG_RUNTIME_DIR");
  environment.insert("TMPDIR", temporary.path());
  tool.setProcessEnvironment(environment);
  tool.start(QUICK_ENTRY_TOOL, {"Title", "Notes"});
  ASSERT_TRUE(tool.waitForFinished(30000));
  EXPECT_EQ(tool.exitCode(), 2);
  EXPECT_TRUE(tool.readAllStandardError().contains(
      QFile::encodeName("orvel-quick-entry: The private runtime folder " + fallback +
                        " cannot be used: its mode is 0755, not 0700.\n")));
}

TEST(Companion, FailsOnWrongUsage) {
  QProcess tool;
  tool.start(QUICK_ENTRY_TOOL, {"only a title"});
  ASSERT_TRUE(tool.waitForFinished(30000));
  EXPECT_EQ(tool.exitCode(), 64);
  EXPECT_TRUE(tool.readAllStandardError().startsWith("usage: orvel-quick-entry TITLE NOTES"));
}

TEST_F(WatchSessionTest, SendsOnlyTheFirstOfSeveralReplies) {
  delegate.answer = [](ReplyHandler& reply) {
    reply({{"status", "first"}});
    reply({{"status", "second"}});
  };
  // Capturing starts before the message is sent, because the second reply is logged while send()
  // is still waiting.
  foundation::LogCapture log;
  const auto reply = send({{"title", "t"}, {"notes", "n"}});
  ASSERT_TRUE(reply.ok());
  EXPECT_EQ(reply.value(), (QVariantMap{{"status", "first"}}));
  EXPECT_TRUE(log.contains("Watch link ignored a second reply to one message."));
}

TEST_F(WatchSessionTest, TakesAReplyFromAnotherThread) {
  std::thread worker;
  delegate.answer = [&](ReplyHandler& reply) {
    // The handler is copied into the thread, since the reference is only good for the length of
    // the callback. The reply may therefore come after didReceiveMessage has returned.
    worker = std::thread([reply] { reply({{"status", "success"}, {"from", "worker"}}); });
  };
  const auto reply = send({{"title", "t"}, {"notes", "n"}});
  // Joined before the assertions: a fatal one returns from the test, and destroying a thread that
  // is still joinable ends the whole program.
  worker.join();
  ASSERT_TRUE(reply.ok());
  EXPECT_EQ(reply.value(), (QVariantMap{{"status", "success"}, {"from", "worker"}}));
}

TEST_F(WatchSessionTest, AnswersForAHandlerThatNeverReplies) {
  // Neither replies nor keeps a copy of the handler; the client must still get an answer rather
  // than wait for one.
  delegate.answer = [](ReplyHandler&) {};
  const auto reply = send({{"title", "t"}, {"notes", "n"}});
  ASSERT_TRUE(reply.ok());
  EXPECT_EQ(reply.value(), (QVariantMap{{"status", "failed"}, {"error", "No reply"}}));
}

TEST_F(WatchSessionTest, AcceptsAMessageOfExactlyTheLimit) {
  const QByteArray prefix = R"({"title":"t","notes":")";
  // The prefix is 22 bytes and the closing quote and brace are 2, so the filler is the limit minus
  // 24. The newline is added afterwards and does not count towards the limit.
  const QByteArray line = prefix + QByteArray(maximumMessageSize - prefix.size() - 2, 'x') + "\"}";
  ASSERT_EQ(line.size(), maximumMessageSize);
  EXPECT_EQ(exchangeRaw(line + "\n"), R"({"status":"success"})"
                                      "\n");
  ASSERT_EQ(delegate.messages.size(), 1u);
}

// The same reason text is expected twice, in the reply to the client and in the log line.
struct RefusalCase {
  const char* name;
  QByteArray bytes;
  const char* reason;
};

void PrintTo(const RefusalCase& example, std::ostream* out) { *out << example.name; }

class RefusalTest : public WatchSessionTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, RefusesWithAReplyAndALogLine) {
  foundation::LogCapture log;
  const QByteArray reply = exchangeRaw(GetParam().bytes);
  EXPECT_EQ(reply, QByteArray(R"({"error":")") + GetParam().reason +
                       R"(","status":"failed"})"
                       "\n");
  EXPECT_TRUE(log.contains(QStringLiteral("Watch link refused a message: ") + GetParam().reason))
      << log.lines().join('\n').toStdString();
  EXPECT_TRUE(delegate.messages.empty());
}

// The first case never ends its line, so the refusal must come from the size alone and not wait
// for a newline. The malformed case is cut off by its newline, which ends the message even inside
// an unfinished object.
INSTANTIATE_TEST_SUITE_P(
    Messages, RefusalTest,
    testing::Values(RefusalCase{"oversizedWithoutNewline", QByteArray(maximumMessageSize + 1, 'x'),
                                "Message too large"},
                    RefusalCase{"oversizedLine",
                                R"({"title":"t","notes":")" + QByteArray(maximumMessageSize, 'x') + "\"}\n",
                                "Message too large"},
                    RefusalCase{"malformed", "{\"title\": \"t\", \n", "Malformed message"},
                    RefusalCase{"notAnObject", "[\"title\", \"notes\"]\n", "Message is not an object"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

TEST_F(WatchSessionTest, RefusesPeersOfAnotherUser) {
  // Covers a peer with a different user ID, here our own plus one, and a peer whose user cannot be
  // determined. Both get the same reply; only the log tells them apart.
  for (const std::optional<uid_t> peer : {std::optional<uid_t>(::getuid() + 1), std::optional<uid_t>()}) {
    session.setPeerUserLookup([peer](qintptr) { return peer; });
    foundation::LogCapture log;
    EXPECT_EQ(exchangeRaw(R"({"title":"t","notes":"n"})"
                          "\n"),
              R"({"error":"Not allowed","status":"failed"})"
              "\n");
    const QString who = peer ? "user " + QString::number(*peer) : QStringLiteral("an unknown user");
    EXPECT_TRUE(log.contains("Watch link refused a peer of " + who + "."));
  }
  EXPECT_TRUE(delegate.messages.empty());
}

TEST_F(WatchSessionTest, ReadsThePeersUserFromTheSocket) {
  std::optional<uid_t> seen;
  session.setPeerUserLookup(
      [&](qintptr descriptor) { return seen = Session::peerCredentialsUser(descriptor); });
  EXPECT_TRUE(send({{"title", "t"}, {"notes", "n"}}).ok());
  EXPECT_EQ(seen, ::getuid());
}

TEST_F(WatchSessionTest, GoesInactiveThenDeactivatedWhenItsSocketIsRemoved) {
  delegate.reactivate = true;
  ASSERT_TRUE(QFile::remove(session.socketPath()));
  // The second event is the one in which the delegate calls activate(), so the new activation is
  // complete only after the clock has run until idle. Together with the one from SetUp that makes
  // two.
  ASSERT_TRUE(clock.runUntil([&] { return delegate.events.size() == 2; }));
  EXPECT_EQ(delegate.events, (std::vector<std::string>{"inactive", "deactivated"}));
  clock.runUntilIdle();
  ASSERT_EQ(delegate.activations.size(), 2u);
  EXPECT_EQ(delegate.activations.back().first, ActivationState::activated);
  EXPECT_TRUE(send({{"title", "t"}, {"notes", "n"}}).ok()) << "answers again after re-activation";
}

TEST_F(WatchSessionTest, ASecondSessionOnALiveSocketFailsToActivate) {
  RecordingDelegate otherDelegate;
  // Uses the path on which the fixture's session is already listening. The failed activation must
  // leave that socket file in place, as the last check shows.
  Session other(session.socketPath());
  other.setDelegate(&otherDelegate);
  other.activate();
  clock.runUntilIdle();
  ASSERT_EQ(otherDelegate.activations.size(), 1u);
  EXPECT_EQ(otherDelegate.activations[0].first, ActivationState::notActivated);
  ASSERT_TRUE(otherDelegate.activations[0].second);
  EXPECT_EQ(otherDelegate.activations[0].second->code, static_cast<int>(ErrorCode::sessionNotActivated));
  EXPECT_TRUE(send({{"title", "t"}, {"notes", "n"}}).ok()) << "the first session keeps serving";
}

// Does without the fixture, whose SetUp would put a live session on this path before the stale
// file could be made. Unlike a second session on a live socket, this activation must succeed.
TEST(WatchSession, ReplacesAStaleSocketFile) {
  foundation::ManualClock clock;
  const QByteArray path = QFile::encodeName(defaultSocketPath().value());
  const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
  ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(stale); // the file stays, with nobody behind it

  RecordingDelegate delegate;
  Session session(defaultSocketPath().value());
  session.setDelegate(&delegate);
  session.activate();
  clock.runUntilIdle();
  ASSERT_EQ(delegate.activations.size(), 1u);
  EXPECT_EQ(delegate.activations[0].first, ActivationState::activated);
  EXPECT_EQ(session.activationState(), ActivationState::activated);
}

} // namespace
