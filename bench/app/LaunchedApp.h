// The application launched on one window scene, as its main does, and what
// the window benchmarks read of the process it runs in.
#pragma once

#include "app/AppDelegate.h"
#include "lists/EntryView.h"
#include "store/AuthorizationManager.h"
#include "ui/HostingWidget.h"
#include "uikit/UIApplication.h"
#include "uikit/UIWindowScene.h"

#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>

#include <malloc.h>
#include <sys/resource.h>

#include <functional>
#include <set>

namespace launched {

struct App {
  AppDelegate delegate;
  uikit::UIApplication application{&delegate};
  uikit::UIWindowScene& scene = application.connectWindowScene(QGuiApplication::primaryScreen());
  bool launched = application.finishLaunching();

  ui::HostingWidget* hosting() const {
    auto* window = delegate.window();
    return window ? dynamic_cast<ui::HostingWidget*>(window->rootViewController()->view()) : nullptr;
  }
};

inline bool holds(const ui::Node& node, const std::function<bool(const ui::Node&)>& match) {
  if (match(node)) return true;
  for (const auto& child : node.children())
    if (holds(*child, match)) return true;
  return false;
}

// Whether a card of a stored item (not the new entry the window starts
// with) is built in sight in the window's tree.
inline bool showsCards(const App& app) {
  ui::HostingWidget* hosting = app.hosting();
  return hosting && holds(hosting->runtime().window().root(), [](const ui::Node& node) {
           if (node.primitive().type() != typeid(EntryView) || !node.isInSight()) return false;
           const DiaryEntry entry =
               static_cast<const ui::detail::ViewPrimitive<EntryView>&>(node.primitive()).view().state.entry.get();
           return entry.calendarEvent || entry.eventType == EntryType::reminder;
         });
}

// Whether the window shows today's answer: a card of a stored item, or, over
// a journal without entries, an answer of the journal store's that holds
// none (its published entries are no longer those it started with).
class TodaysAnswer {
public:
  explicit TodaysAnswer(const App& app)
      : app_(app), initial_(AuthorizationManager::shared()->entries.shared()) {}

  bool shown() const {
    const AuthorizationManager::SharedEntries answer = AuthorizationManager::shared()->entries.shared();
    return (answer != initial_ && answer && answer->empty()) || showsCards(app_);
  }

private:
  const App& app_;
  AuthorizationManager::SharedEntries initial_;
};

inline void runEventLoopFor(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

// The CPU time of the process, user and system, in milliseconds.
inline long processCpuMs() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

// A KiB figure of /proc/self/status, such as "VmRSS:" or "VmHWM:".
inline long statusKiB(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (status.open(QIODevice::ReadOnly))
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith(field)) return line.mid(int(qstrlen(field))).trimmed().split(' ').front().toLong();
  return 0;
}

// The KiB that malloc holds in use, in its arenas and its mapped blocks.
inline long heapInUseKiB() {
  const struct mallinfo2 info = ::mallinfo2();
  return long((info.uordblks + info.hblkhd) / 1024);
}

// The KiB of the texts (notes, titles, identifiers) of the journal store's
// last answer, its entries' and their events', each shared buffer once.
inline long answerTextsKiB() {
  const AuthorizationManager::SharedEntries answer = AuthorizationManager::shared()->entries.shared();
  if (!answer) return 0;
  std::set<const void*> counted;
  size_t bytes = 0;
  const auto add = [&](const QString& text) {
    if (text.capacity() > 0 && counted.insert(text.constData()).second) bytes += size_t(text.capacity()) * 2;
  };
  for (const DiaryEntry& entry : *answer) {
    add(entry.id);
    add(entry.text);
    add(entry.eventName);
    if (!entry.calendarEvent) continue;
    add(entry.calendarEvent->title);
    if (entry.calendarEvent->notes) add(*entry.calendarEvent->notes);
  }
  return long(bytes / 1024);
}

} // namespace launched
