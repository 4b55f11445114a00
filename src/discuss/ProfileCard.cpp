#include "discuss/InteractiveViews.h"

#include "appstate/NotificationNames.h"
#include "controls/Looks.h"
#include "store/SettingsViewAssist.h"
#include "discuss/SignOutButton.h"

#include "Looks.h"

#include "foundation/Log.h"

using namespace ui;
using namespace discusslooks;
using foundation::logLine;

namespace {

Element chip(const Element& content) {
  return content.padding(5).background(Color::white).clipShape(Shape{ShapeKind::roundedRectangle, 15});
}

const Font figureFont = Font::system(12).design(FontDesign::monospaced);

} // namespace

Element InteractiveViews::profileContent() const {
  return VStack({Element(SettingsViewAssist{isExpandedSet.binding()}), tokenBox()});
}

void InteractiveViews::registerOpenSettingsObserver() const {
  if (openSettingsObserver->isActive()) return;
  const InteractiveViews self = *this;
  *openSettingsObserver =
      foundation::NotificationCenter::defaultCenter().addObserver(NotificationName::openSettings,
                                                                 [self](const foundation::Notification&) {
                                                                   self.userSettings.set(
                                                                       SettingsManager::shared()->userSettings.get());
                                                                   self.showingSettings.set(true);
                                                                 });
}

Element InteractiveViews::tokenBox() const {
  const InteractiveViews self = *this;
  const bool open = *isTokensLeft;
  const Color tint = open ? Color::blue : Color::gray;
  const Element toggle = plainButton([self] { self.isTokensLeft.set(!*self.isTokensLeft); },
                                     HStack({SymbolImage("ellipsis.bubble.fill").font(Font::subheadline).foregroundColor(tint),
                                             Text("Tokens Balance")
                                                 .font(Font::subheadline.design(FontDesign::rounded))
                                                 .foregroundColor(tint),
                                             Spacer()}));
  const qint64 days = tokenManager->daysUntilReset().value_or(0);
  const Element figures = VStack(
      {Text("Monthly Discuss Tokens Remaining")
           .font(Font::subheadline.weight(FontWeight::semibold).design(FontDesign::rounded)),
       HStack({Text("Each month you receive 100,000 tokens for use on GPT4oMini within Orvel Discuss; this is "
                    "approximately equivalent to 75,000 words.")
                   .font(Font::caption.design(FontDesign::rounded))}),
       chip(Text("Tokens Balance: " + QString::asprintf("%lld", static_cast<long long>(tokenManager->tokenBalance.get())))
                .font(figureFont)),
       chip(Text("Days Left Till Reset: " + QString::asprintf("%lld", static_cast<long long>(days))).font(figureFont))
           .onAppear([self] {
             self.tokenManager->loadTokenBalance(
                 [](const std::optional<qint64>& balance, const std::optional<foundation::Error>& error) {
                   if (balance)
                     logLine("Token balance loaded: ", *balance);
                   else if (error)
                     logLine("Failed to load token balance: ", error->description());
                 });
           })});
  const Element content =
      open ? VStack({toggle, figures, If(isSignedIn.get(), Element(SignOutButton{isSignedIn})),
                     chip(plainButton([self] { self.showingDeleteConfirmation.set(true); },
                                      Text("Delete Account").font(rounded).foregroundColor(Color::blue)))})
           : toggle;
  return card(VStack({content})).onAppear([self] {
    self.userSettings.set(SettingsManager::shared()->userSettings.get());
    if (self.userSettings->username.isEmpty()) self.showingSettings.set(true);
    self.registerOpenSettingsObserver();
  });
}

Element InteractiveViews::deletionSheet() const {
  const InteractiveViews self = *this;
  const auto sheetButton = [](const QString& title, const Color& color, std::function<void()> action) {
    return plainButton(std::move(action), Text(title)
                                              .foregroundColor(Color::blue)
                                              .padding(5)
                                              .background(ZStack({Color::white, color.opacity(0.2)}))
                                              .cornerRadius(15));
  };
  return VStack({Spacer(),
                 looks::logo(),
                 Text("Delete Token Balance Account").font(Font::title2.weight(FontWeight::semibold)).padding(top, 10),
                 Text("Important: This will reset your Token Balance to 0 for 30 days")
                     .font(Font::subheadline.weight(FontWeight::semibold).design(FontDesign::rounded))
                     .padding(10),
                 Text("Are you sure you want to delete your Token Balance account? Note, your profile information "
                      "(Username, Date of Birth, Goals etc.) is not stored in your Token Balance account, this "
                      "information is stored only on your device. Orvel only maintains records of your Token "
                      "Balance. Deleting this account will set your token Balance to 0, and you will not receive a "
                      "further 100K tokens for 30 days.")
                     .multilineTextAlignment(TextAlignment::center)
                     .font(rounded),
                 HStack(VerticalAlignment::center, 16,
                        {sheetButton("Cancel", Color::blue, [self] { self.showingDeleteConfirmation.set(false); }),
                         sheetButton("Delete", Color::red, [self] { self.confirmDeletion(); })})
                     .padding(horizontalEdges),
                 Spacer()})
      .frame(FlexibleFrame{.maxHeight = 400})
      .padding();
}

void InteractiveViews::confirmDeletion() const {
  const InteractiveViews self = *this;
  logLine("[DEBUG] SettingsViewAssist: Delete Account button tapped.");
  tokenManager->deleteAccount([self](bool success, const std::optional<foundation::Error>& error) {
    if (success) {
      self.isSignedIn.set(false);
      logLine("[DEBUG] SettingsViewAssist: Account deletion succeeded; token balance remains saved in JSON.");
      return;
    }
    self.showDeletionFailure.set(true);
    if (error) {
      logLine("[DEBUG] SettingsViewAssist: Account deletion failed with error: ", error->localizedDescription());
      self.deletionFailure.set(error->localizedDescription());
    } else {
      logLine("[DEBUG] SettingsViewAssist: Account deletion did not succeed, but no error was returned.");
      self.deletionFailure.set(QStringLiteral("Account deletion did not succeed, but no error was returned."));
    }
  });
  showingDeleteConfirmation.set(false);
}
