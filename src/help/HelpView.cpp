#include "help/HelpView.h"

#include "browser/WebViewHelp.h"
#include "controls/Looks.h"
#include "foundation/Settings.h"

using namespace ui;

namespace {

const Font roundedTitle = Font::title.design(FontDesign::rounded);

QString helpSiteHost() { return foundation::Settings::value(QStringLiteral("helpSiteHost")); }

// The panel's and its sections' look.
Element card(Element content, double opacity) {
  return looks::groupedCard(content, {.opacity = opacity}).padding(horizontalEdges, 10);
}

Element wide(Element content) { return content.frame(FlexibleFrame{.maxWidth = infinity}); }

// A plain button of a symbol and a text, then a space, so it sits at the leading edge.
Element toggleRow(const QString& symbol, const QString& title, const Binding<bool>& flag) {
  const Color colour = flag.get() ? Color::blue : Color::gray;
  return HStack(
      {Button(
           [flag] { flag.set(!flag.get()); },
           HStack({SymbolImage(symbol).font(Font::subheadline).foregroundColor(colour),
                   Text(title).font(Font::subheadline.design(FontDesign::rounded)).foregroundColor(colour)}))
           .buttonStyle(ButtonStyle::plain()),
       Spacer()});
}

// What a page sheet shows where the page goes.
Element page(const QString& path) {
  const std::optional<QUrl> url = helpPageURL(path);
  if (!url)
    return Text("No help site is set: the setting helpSiteHost is empty or not a host name.")
        .padding()
        .frame(FlexibleFrame{.maxWidth = infinity, .maxHeight = infinity});
  return Element(WebViewHelp{*url});
}

// The sheet of one help page; on the Mac the page measures 600 × 800 points,
// elsewhere it takes the sheet's size.
struct PageSheet {
  QString title;
  QString path;
  Binding<bool> shown;
  ui::Environment<&EnvironmentValues::idiom> idiom{};

  Element body() const {
    const Shape rounded{ShapeKind::roundedRectangle, 15};
    Element shownPage = page(path)
                            .clipShape(rounded)
                            .padding(3)
                            .background(Element(Color::systemGroupedBackground.opacity(0.6)))
                            .clipShape(rounded);
    if (idiom.get() != Idiom::phone && idiom.get() != Idiom::pad)
      shownPage = shownPage.frame(FixedFrame{.width = 600, .height = 800});
    const Binding<bool> flag = shown;
    return VStack(
               {HStack({Text(title).font(roundedTitle).padding(Edge::bottom, 10),
                        Text(helpSiteHost()).font(roundedTitle).padding(Edge::bottom, 10), Spacer()})
                    .padding(horizontalEdges)
                    .padding(verticalEdges, 10)
                    .padding(Edge::bottom, -21),
                shownPage,
                looks::blueButton([flag] { flag.set(false); },
                                  Text("Done").foregroundColor(Color::blue).font(looks::rounded(Font::title)))
                    .padding(),
                Spacer()})
        .padding(5);
  }
};

} // namespace

std::optional<QUrl> helpPageURL(const QString& path) {
  const QUrl url("https://" + helpSiteHost() + path, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty() || url.path() != path || url.hasQuery() || url.hasFragment() ||
      !url.userInfo().isEmpty())
    return std::nullopt;
  return url;
}

Element HelpView::body() const {
  return VStack({If(showHelpRow.get(), expandedHelpView(), collapsedHelpView())});
}

Element HelpView::collapsedHelpView() const {
  return card(
      wide(HStack(VerticalAlignment::center, {toggleRow("questionmark.circle.fill", "Help", showHelpRow)})),
      0.6);
}

Element HelpView::expandedHelpView() const {
  return card(wide(VStack({header(), VStack(HorizontalAlignment::leading, {helpOptions()})})), 0.6);
}

Element HelpView::header() const {
  return HStack({toggleRow("questionmark.circle.fill", "Help", showHelpRow)});
}

Element HelpView::helpOptions() const { return VStack({WebButtonsSection(), askHumanSection()}); }

Element HelpView::WebButtonsSection() const {
  const auto webButton = [](const QString& symbol, const QString& title, const State<bool>& flag) {
    return looks::blueButton(
        [flag] { flag.set(!flag.get()); },
        HStack({looks::blueSymbol(symbol), Text(title).foregroundColor(Color::blue).font(looks::rounded())}));
  };
  const Binding<bool> faqs = showWebView.binding();
  const Binding<bool> help = showWebViewHelp.binding();
  return card(VStack({HStack({Spacer(),
                              webButton("questionmark.text.page", "FAQs", showWebView)
                                  .sheet(faqs,
                                         [faqs] {
                                           return Element(PageSheet{"Orvel FAQs via:", "/faqs", faqs});
                                         }),
                              Spacer(),
                              webButton("questionmark.circle", "Help", showWebViewHelp)
                                  .sheet(help,
                                         [help] {
                                           return Element(PageSheet{"Orvel Help via:", "/help", help});
                                         }),
                              Spacer()})}),
              0.3);
}

Element HelpView::askHumanSection() const {
  // Without an address the sentence leaves out how to write to the desk.
  const QString address = foundation::Settings::value(QStringLiteral("helpDeskAddress")).trimmed();
  const QString byEmail = address.isEmpty() ? QString() : " by emailing " + address;
  const Element text = Text("For any questions, contact the help desk" + byEmail + " and we will respond promptly.");
  return card(wide(VStack({toggleRow("figure.wave", "Ask Human", showAskHuman),
                           If(showAskHuman.get(), VStack({HStack({text, Spacer()})}).padding())})),
              0.3);
}
