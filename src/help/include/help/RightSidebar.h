#pragma once
// The right column of the main screen. Awake (signed in and woken), it hosts
// the Discuss panel on a chat session of its own; asleep, it shows "Wake AI",
// the sign-in card in its place while a sign-in is pending, and "Sign out of
// Apple" while signed in. A title row above both closes the column.
//
// `isSignedIn` and `isWake` belong to the main screen, which shares
// `isSignedIn` with the entry editor's card; `showSignInPopover` is the
// column's own, seeded when the column is made. Closing the column drops its
// state: reopening it starts from the main screen's values and a new, empty
// chat session.

#include "assistant/InteractiveSessionData.h"
#include "assistant/TokenManager.h"
#include "auth/AuthorizationAppleIDProvider.h"
#include "store/DiaryEntry.h"
#include "store/SettingsManager.h"
#include "store/UserSettings.h"
#include "ui/Views.h"

#include <functional>
#include <memory>
#include <optional>

struct RightSidebar {
  // Observed only: the column redraws when the allowance manager publishes.
  ui::ObservedObject<TokenManager> tokenManager{TokenManager::shared()};
  ui::State<bool> showPrivacyPolicy{false}; // presents the sign-in card's privacy sheet
  bool isExpanded = true;                   // accepted, not read
  bool askHuman = false;                    // accepted, not read
  QString openAIResponse{};                 // accepted, not read
  ui::Binding<QString> newQuestion{};
  ui::StateObject<InteractiveSessionData> interactiveSession{};
  bool showingSettings = false;                                              // accepted, not read
  UserSettings userSettings = SettingsManager::shared()->userSettings.get(); // accepted, not read
  QString selectedPersonality = QStringLiteral("Formal");
  bool showAlert2 = false; // accepted, not read
  ui::Binding<std::optional<DiaryEntry>> entry{};
  ui::Binding<bool> showRightColumn{};
  ui::Binding<bool> showMiddleColumn{};
  ui::Binding<bool> showLeftColumn{};         // accepted, not read
  std::function<void()> toggleMiddleColumn{}; // accepted, never called
  ui::Binding<bool> isExpandedSet{};          // accepted, not read
  ui::Binding<bool> isExpandedWake{};         // accepted, not read
  bool isExpandedWoken = true;                // accepted, not read
  QString suggestion{};                       // accepted, not read
  bool isShowingMailView = false;             // accepted, not read
  ui::Binding<bool> isSignedIn{};
  ui::State<bool> showSignInPopover{false};
  ui::Binding<bool> isWake{};
  ui::Environment<&ui::EnvironmentValues::idiom> idiom{};

  ui::Element body() const;

  // The title row's action: flips the column; on a phone the middle column
  // shows exactly while this one does not; signed out and asleep, the card
  // goes.
  void toggleColumn() const;
  // "Wake AI": puts an awake AI to sleep, else wakes it and, signed out, asks
  // for a sign-in.
  void toggleWake() const;
  void signInCompleted(const foundation::Result<auth::AuthorizationAppleIDCredential>& result) const;
  // "Sign out of Apple": only clears `isSignedIn`.
  void signOut() const;

private:
  bool isPhone() const { return idiom.get() == ui::Idiom::phone; }
  ui::Element titleRow() const;
  ui::Element title() const;
  ui::Element awakeFace() const;
  ui::Element sleepingFace() const;
  ui::Element wakeButton() const;
  ui::Element signOutButton() const;
  ui::Element signInPopoverContent() const;
  ui::Element privacySheet() const;
};
