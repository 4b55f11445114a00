#include "app/AppContentView.h"

#include "app/ContentView.h"
#include "app/DroppingLogosView.h"
#include "app/HelpSheetView.h"
#include "app/TabManager.h"
#include "appstate/AppStateSidebars.h"
#include "appstate/NotificationNames.h"

#include "controls/LoadingView.h"
#include "controls/Looks.h"
#include "foundation/Calendar.h"
#include "foundation/MainQueue.h"
#include "store/SettingsManager.h"
#include "uikit/UIApplication.h"
#include "uikit/UIWindow.h"
#include "uikit/UIWindowScene.h"

#include <limits>

using namespace ui;

namespace {

constexpr foundation::TimeInterval loadingDuration = 2.0;
constexpr double minimumWindowHeight = 500;

foundation::Date sevenDaysBefore(foundation::Date now) {
  foundation::DateComponents components;
  components.day = -7;
  return foundation::Calendar::current().dateByAdding(components, now).value_or(now);
}

} // namespace

QSizeF minimumWindowSize(bool showLeftColumn, bool showRightColumn) {
  const int sideColumns = int(showLeftColumn) + int(showRightColumn);
  const double width = sideColumns == 2 ? 1080 : (sideColumns == 1 ? 800 : 500);
  return {width, minimumWindowHeight};
}

void applyWindowResize(QSizeF minimumSize) {
  const auto scenes = uikit::UIApplication::shared().connectedScenes();
  auto* scene = scenes.empty() ? nullptr : dynamic_cast<uikit::UIWindowScene*>(scenes.front());
  if (!scene || scene->windows().empty()) return;
  constexpr double noLimit = std::numeric_limits<double>::max();
  scene->sizeRestrictions()->setMinimumSize(minimumSize);
  scene->sizeRestrictions()->setMaximumSize({noLimit, noLimit});
  uikit::UIWindow* window = scene->windows().front();
  const QRectF frame = window->frame();
  const QSizeF grown(std::max(frame.width(), minimumSize.width()),
                     std::max(frame.height(), minimumSize.height()));
  if (grown != frame.size()) window->setFrame(QRectF(frame.topLeft(), grown));
}

AppContentView::AppContentView(bool showLeftColumn, bool showRightColumn)
    : showLeftColumn(showLeftColumn), showRightColumn(showRightColumn) {}

Element AppContentView::body() const {
  const auto view = *this;
  const Element content =
      isLoading.get()
          ? ZStack({Element(DroppingLogosView{}).onTapGesture([view] {
                      view.isUsernamePopoverPresented.set(true);
                    }),
                    Element(LoadingView{}).onAppear([view] { view.checkName(); })})
          : Element(ContentView{bind(appState.shared(), &AppStateSidebars::showLeftColumn),
                                bind(appState.shared(), &AppStateSidebars::showRightColumn),
                                Binding<bool>::constant(true), sevenDaysBefore(foundation::Date::now()),
                                foundation::Date::now(), bind(tabManager.shared(), &TabManager::selectedTab),
                                bind(appState.shared(), &AppStateSidebars::screenNumber)});
  return ZStack({content})
      .environmentObject(authManager.shared())
      .environmentObject(deleteTriggered.shared())
      .sheet(
          isUsernamePopoverPresented.binding(),
          [view] {
            return Element(UsernameSheet{view.tempUsername.binding(), view.showAlertTempUserName.binding(),
                                         view.saveError.binding(), [view] { view.saveName(); }});
          },
          SheetOptions{.detents = {0.7}, .dragIndicator = true, .interactiveDismissDisabled = true})
      .sheet(showOrvelHelpSheet.binding(), [] { return Element(HelpSheetView{}); })
      .onAppear([view] { view.appear(); });
}

Element UsernameSheet::body() const {
  std::vector<Element> rows{
      looks::logo(),
      Text("Welcome to Orvel!")
          .font(Font::title.weight(FontWeight::semibold).design(FontDesign::rounded))
          .padding(),
      Text("What shall we call you?")
          .font(Font::title2.design(FontDesign::rounded))
          .foregroundColor(Color::gray),
      TextField("Name or nickname", tempUsername)
          .textFieldStyle(TextFieldStyle::roundedBorder)
          .defaultFocus()
          .padding()
          .font(Font::body.design(FontDesign::rounded))
          .frame(FixedFrame{.width = 240}),
  };
  const auto message = [](const QString& text) {
    return looks::groupedCard(
        Text(text).foregroundColor(Color::black).font(Font::callout).frame(FixedFrame{.width = 240}),
        {.whiteUnderlay = false});
  };
  rows.push_back(If(showAlertTempUserName.get(),
                    message("A name or nickname is required to use Orvel. You can change this later on "
                            "your Profile page.")));
  rows.push_back(If(!saveError.get().isEmpty(), message(saveError.get())));
  rows.push_back(
      looks::blueButton(save, Text("Save").font(looks::rounded()).foregroundColor(Color::blue)).padding());
  return VStack(std::move(rows)).padding();
}

void AppContentView::checkName() const {
  if (!SettingsManager::shared()->load().username.isEmpty())
    isLoading.set(false);
  else
    isUsernamePopoverPresented.set(true);
}

void AppContentView::saveName() const {
  const QString name = tempUsername.get();
  if (name.isEmpty()) {
    showAlertTempUserName.set(true);
    return;
  }
  const auto& settingsManager = SettingsManager::shared();
  UserSettings settings = settingsManager->load();
  settings.username = name;
  settingsManager->save(settings);
  // The save reports failures only in the log: read the file back, so a name
  // that did not reach it keeps the sheet open.
  if (settingsManager->load().username != name) {
    saveError.set(QStringLiteral("Your name could not be saved. Please try again."));
    return;
  }
  saveError.set(QString());
  isUsernamePopoverPresented.set(false);
  isLoading.set(false);
}

void AppContentView::appear() const {
  if (!helpObserver.get()) {
    const auto presented = showOrvelHelpSheet;
    helpObserver.set(std::make_shared<foundation::NotificationCenter::Observer>(
        foundation::NotificationCenter::defaultCenter().addObserver(
            NotificationName::showOrvelHelp,
            [presented](const foundation::Notification&) { presented.set(true); })));
  }
  authManager->checkAndRequestAccess();
  if (idiom.get() == Idiom::mac) {
    applyWindowResize(minimumWindowSize(showLeftColumn.get(), showRightColumn.get()));
    const auto loading = isLoading;
    foundation::MainQueue::asyncAfter(loadingDuration, [loading] { loading.set(false); });
  }
}
