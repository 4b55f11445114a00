#pragma once
// The help card: collapsed, a single "Help" row; expanded, the FAQs and Help
// buttons, each opening the help site's page in a sheet, and the "Ask Human"
// section with the help desk's address. Whether the panel and its Ask Human
// section are open is the host's; which page sheet shows is the panel's own.
// The pages are "https://" + `helpSiteHost` + "/faqs" and "/help"; while the
// setting forms no such address a sheet says so in place of the page.

#include "ui/Views.h"

#include <QUrl>

#include <optional>

// The help site's page at `path`, or none while `helpSiteHost` forms no address.
std::optional<QUrl> helpPageURL(const QString& path);

struct HelpView {
  ui::Binding<bool> showHelpRow;
  ui::Binding<bool> showAskHuman;
  ui::Binding<bool> showOrvelUpdates;     // accepted from the hosts, not read
  ui::Binding<QString> userEmail;         // accepted, not read
  ui::Binding<QString> suggestionMail;    // accepted, not read
  ui::Binding<bool> isShowingMailView;    // accepted, not read
  ui::State<bool> showWebView{false};     // the FAQ sheet
  ui::State<bool> showWebViewHelp{false}; // the help page's sheet

  ui::Element body() const;

private:
  ui::Element collapsedHelpView() const;
  ui::Element expandedHelpView() const;
  ui::Element header() const;
  ui::Element helpOptions() const;
  ui::Element WebButtonsSection() const;
  ui::Element askHumanSection() const;
};
