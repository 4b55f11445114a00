#pragma once
// The placeholder of the shell's search bars, and the search bar that goes
// into a view controller's navigation bar.

#include "uikit/UIViewController.h"

#include <QString>

inline const QString searchBarPlaceholder = QStringLiteral("Search Orvels...");

// Makes the controller's navigation item show a search bar, sized to fit,
// whose delegate is the controller when it is a search-bar delegate.
void addSearchBarToNavigationBar(uikit::UIViewController& viewController);
