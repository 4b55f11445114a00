#pragma once
// The personal-details form: name, location, date of birth, gender, education
// level, goals and values, edited straight in the shared profile (every edit
// is written at once). Save stores the freshly found location and closes the
// presentation that holds the form.

#include "store/LocationManager.h"
#include "store/SettingsManager.h"

#include "ui/Views.h"

struct SettingsViewAssist {
  ui::Binding<bool> isExpandedSet; // the parent's; the form neither reads nor changes it
  ui::ObservedObject<SettingsManager> settingsManager{SettingsManager::shared()};
  ui::StateObject<LocationManager> locationManager = {};
  ui::State<bool> isLoadingSave{false};

  ui::Element body() const;

private:
  template <class F> ui::Binding<F> field(F UserSettings::*member) const;
  QString shownLocation() const;
  void save(const ui::DismissAction& dismiss) const;
};
