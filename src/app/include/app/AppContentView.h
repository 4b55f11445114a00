#pragma once
// The content of the application's window: a loading screen until the user's
// name is known (asking a first-time user for it in a sheet), then the
// three-column main screen. It owns its journal-store object and the delete
// flag and hands both down, checks access when it appears, sets the window's
// size limits on the Mac and shows the help sheet on "showOrvelHelp".
//
// The main screen is not rebuilt when the photo-library flag changes: what
// depends on the flag follows it, and nothing the user typed is lost.

#include "app/TabManager.h"
#include "appstate/AppStateSidebars.h"
#include "appstate/DeleteTriggered.h"

#include "foundation/NotificationCenter.h"
#include "store/AuthorizationManager.h"
#include "ui/Views.h"

#include <QSizeF>

struct AppContentView {
  AppContentView(bool showLeftColumn, bool showRightColumn);

  ui::EnvironmentObject<AppStateSidebars> appState;
  ui::EnvironmentObject<TabManager> tabManager;
  ui::StateObject<AuthorizationManager> authManager;
  ui::StateObject<DeleteTriggered> deleteTriggered;
  ui::Environment<&ui::EnvironmentValues::idiom> idiom;
  // The side columns the window limits allow for; only the Mac sets limits,
  // so a phone's hidden left column needs no test here.
  ui::State<bool> showLeftColumn;
  ui::State<bool> showRightColumn;
  ui::State<QString> tempUsername{QString()};
  ui::State<bool> showAlertTempUserName{false};
  ui::State<QString> saveError{QString()};
  ui::State<bool> isLoading{true};
  ui::State<bool> isUsernamePopoverPresented{false};
  ui::State<bool> showOrvelHelpSheet{false};
  ui::State<std::shared_ptr<foundation::NotificationCenter::Observer>> helpObserver;

  ui::Element body() const;

private:
  void checkName() const;
  void saveName() const;
  void appear() const;
};

// The first-run sheet that asks for the user's name.
struct UsernameSheet {
  ui::Binding<QString> tempUsername;
  ui::Binding<bool> showAlertTempUserName;
  ui::Binding<QString> saveError;
  std::function<void()> save;

  ui::Element body() const;
};

// The window's minimum size for the given side columns: width 1080 with both,
// 800 with one, 500 with none; height 500.
QSizeF minimumWindowSize(bool showLeftColumn, bool showRightColumn);

// Sets the first window scene's size limits and grows its first window to
// them, keeping its origin; a window already large enough keeps its size.
void applyWindowResize(QSizeF minimumSize);
