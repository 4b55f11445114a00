#include "help/RightSidebar.h"

#include "assistant/SignInCompletion.h"
#include "auth/SignInWithAppleButton.h"
#include "controls/Logo.h"
#include "controls/Looks.h"
#include "controls/PageSetting.h"
#include "discuss/InteractiveViews.h"

using namespace ui;

namespace {

Shape rounded(double radius) { return Shape{ShapeKind::roundedRectangle, radius}; }

Element titleImage(const QImage& image) {
  return Image(image)
      .resizable()
      .scaledToFit()
      .clipShape(rounded(9))
      .frame(FixedFrame{.width = 25, .height = 25});
}

} // namespace

void RightSidebar::toggleColumn() const {
  showRightColumn.set(!showRightColumn.get());
  if (isPhone()) showMiddleColumn.set(!showRightColumn.get());
  if (!isSignedIn.get() && !isWake.get()) showSignInPopover.set(false);
}

void RightSidebar::toggleWake() const {
  if (isWake.get()) {
    isWake.set(false);
    return;
  }
  isWake.set(true);
  if (!isSignedIn.get()) showSignInPopover.set(true);
}

void RightSidebar::signInCompleted(
    const foundation::Result<auth::AuthorizationAppleIDCredential>& result) const {
  ::signInCompleted(result, isSignedIn, showSignInPopover.binding());
}

void RightSidebar::signOut() const { isSignedIn.set(false); }

Element RightSidebar::body() const {
  const bool awake = isSignedIn.get() && isWake.get();
  return VStack({titleRow(), awake ? awakeFace() : sleepingFace()}).id("RightSidebar");
}

Element RightSidebar::titleRow() const {
  const RightSidebar self = *this;
  const Idiom shown = idiom.get();
  return HStack(
      {Spacer(),
       Button([self] { self.toggleColumn(); },
              HStack({If(shown == Idiom::phone || shown == Idiom::pad,
                         SymbolImage("sidebar.right").foregroundColor(Color::gray).font(Font::title2)),
                      Spacer(), title().padding(Edge::trailing, 5)}))
           .buttonStyle(ButtonStyle::plain())});
}

Element RightSidebar::title() const {
  if (isWake.get() && !isSignedIn.get()) return EmptyView();
  return HStack({titleImage(isWake.get() ? logoImage() : sleepImage()),
                 Text("Discuss").foregroundColor(Color::blue).font(looks::rounded(Font::subheadline))});
}

Element RightSidebar::awakeFace() const {
  const double maxWidth = isPhone() ? infinity : 280;
  return VStack({VStack({Element(InteractiveViews(interactiveSession.shared(), newQuestion, entry,
                                                  selectedPersonality, isWake, isSignedIn,
                                                  showSignInPopover.binding()))})
                     .frame(FlexibleFrame{.maxWidth = infinity})
                     .padding(5)
                     .background(Element(Color::white))
                     .clipShape(rounded(15))})
      .frame(FlexibleFrame{.minWidth = 220, .maxWidth = maxWidth})
      .background(Element(Color::systemGroupedBackground.opacity(0.3)))
      .clipShape(rounded(15));
}

Element RightSidebar::sleepingFace() const {
  const double maxWidth = isPhone() ? infinity : 280;
  return VStack({Spacer(), showSignInPopover.get() ? signInPopoverContent() : wakeButton(), Spacer(),
                 If(isSignedIn.get(), signOutButton())})
      .padding()
      .frame(FlexibleFrame{.maxWidth = infinity})
      .frame(FlexibleFrame{.minWidth = 220, .maxWidth = maxWidth})
      .background(Element(Color::white))
      .clipShape(rounded(15));
}

Element RightSidebar::wakeButton() const {
  const RightSidebar self = *this;
  return looks::blueButton([self] { self.toggleWake(); },
                           HStack({looks::blueSymbol("sleep"),
                                   Text("Wake AI").foregroundColor(Color::blue).font(looks::rounded())}));
}

Element RightSidebar::signOutButton() const {
  const RightSidebar self = *this;
  return Button([self] { self.signOut(); },
                HStack({SymbolImage("apple.logo").foregroundColor(Color::white),
                        Text("Sign out of Apple").foregroundColor(Color::white).font(looks::rounded())})
                    .padding(5)
                    .background(Element(Color::black))
                    .clipShape(rounded(10)))
      .buttonStyle(ButtonStyle::plain());
}

Element RightSidebar::signInPopoverContent() const {
  const RightSidebar self = *this;
  return VStack(
             {looks::logo().padding(Edge::bottom),
              HStack({SymbolImage("lock").foregroundColor(Color::black).font(Font::title3),
                      Text("Orvel Security").foregroundColor(Color::gray).font(Font::title3)}),
              Spacer(),
              Element(
                  auth::SignInWithAppleButton{[self](const auto& result) { self.signInCompleted(result); }})
                  .frame(FixedFrame{.width = 180, .height = 45})
                  .padding(),
              Spacer(),
              Button(openPrivacyPage, Text("Privacy Policy").foregroundColor(Color::blue).font(Font::caption))
                  .buttonStyle(ButtonStyle::plain())})
      .padding()
      .frame(FixedFrame{.width = 300, .height = 300})
      .sheet(showPrivacyPolicy.binding(), [self] { return self.privacySheet(); });
}

Element RightSidebar::privacySheet() const {
  const State<bool> shown = showPrivacyPolicy;
  return VStack(
      {Button([shown] { shown.set(false); }, Text("Close").font(Font::caption).foregroundColor(Color::blue))
           .buttonStyle(ButtonStyle::plain())
           .padding(),
       Spacer(), Text("Privacy Policy Content Goes Here"), Spacer()});
}
