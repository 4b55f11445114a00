/*
 * Builds the card of one diary entry and carries out what its controls start. `cardColumn` picks
 * the event or the reminder block by the entry's type and hands it the caller's `CardRows`;
 * `topRow`, `textPanel` and `bottomRow` are open to callers for making such rows. `withLifecycle`
 * reads the entry into the state the views draw from and repeats this when the shown fields
 * change. Photo lookup, cover loading and chip search answer later, so each takes a number from a
 * counter in the card's state and drops its answer once a newer one has started.
 */
#include "lists/CardBehaviour.h"

#include "lists/BuiltIf.h"
#include "lists/CardActions.h"
#include "lists/CardChips.h"
#include "lists/SearchResultsSidebarView.h"

#include "browser/WebViewHelp.h"
#include "controls/AiLabels.h"
#include "controls/Logo.h"
#include "controls/Looks.h"
#include "controls/RoundedCornerShape.h"
#include "entrytext/AiConversation.h"
#include "entrytext/AttachmentLines.h"
#include "foundation/DateFormatter.h"
#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "photos/ImageManager.h"
#include "photos/PhotoLibrary.h"
#include "topics/TagIcons.h"
#include "uikit/UIScreen.h"

#include <QUrl>

namespace cardbehaviour {

namespace {

bool onPhone() { return ui::environment().idiom == ui::Idiom::phone; }

// The photo line the photo strip writes; the photo column and the photo
// button show for it.
constexpr QStringView photoMarker = u"PhotoUID:";

// --- reading the entry ----------------------------------------------------------

// Only a reminder's entry is looked up: an event's card asks the store nothing,
// so it never waits for the store to read its items.
void fetchReminderCompletionStatus(const EntryCardState& card) {
  const DiaryEntry entry = card.entry.get();
  const std::optional<ReminderState> state =
      entry.eventType == EntryType::reminder ? reminderState(*card.eventStore, entry.id) : std::nullopt;
  // Reached both for an event and for a reminder the store cannot find. These values are written
  // straight away, whereas a found state goes through the main queue below and so lands after the
  // running handler has finished.
  if (!state) {
    card.isReminderCompleted.set(false);
    card.reminderListTitle.set(std::nullopt);
    return;
  }
  foundation::MainQueue::async([self = card, state] {
    self.isReminderCompleted.set(state->isCompleted);
    if (state->listTitle) self.reminderListTitle.set(state->listTitle);
  });
}

// The tags, titles, hashtags, reminder state and visible text read from the
// entry.
void readingPass(const EntryCardState& card) {
  // One reading supplies the tags, titles and visible text, so they agree with each other. The
  // chips and boxes draw from these fields instead of parsing the text themselves, so a changed
  // text reaches them only once this pass has run again.
  const CardReading reading = readCardText(card.entry.get().text);
  card.topLevelTags.set(reading.topics.topLevelTags);
  card.categoryTags.set(reading.topics.categoryTags);
  card.subcategoryTags.set(reading.topics.subcategoryTags);
  card.subSubcategoryTags.set(reading.topics.subSubcategoryTags);
  card.projectTags.set(reading.projects.projectTags);
  card.subprojectTags.set(reading.projects.subprojectTags);
  card.subSubprojectTags.set(reading.projects.subSubprojectTags);
  card.projectTitle.set(reading.projects.projectTitle);
  card.subprojectTitle.set(reading.projects.subprojectTitle);
  card.subsubprojectTitle.set(reading.projects.subsubprojectTitle);
  fetchReminderCompletionStatus(card);
  card.tags.set(reading.tags);
  card.displayFilteredText.set(reading.displayFilteredText);
}

void updateDisplayFilteredText(const EntryCardState& card) {
  card.displayFilteredText.set(::displayFilteredText(card.entry.get().text));
}

// Latches `setCover` on the text's "PhotoUID:" marker, clears the cover without it.
void hasPhotos(const EntryCardState& card) {
  // The `::` picks the text test of the same name; unqualified, the call would find this function
  // instead. Without the marker and with the cover already off, the early return leaves
  // `selectedPhoto` alone, and `lookUpCover` settles it.
  if (!::hasPhotos(card.entry.get().text)) {
    if (!card.setCover.get()) return;
    card.setCover.set(false);
    // Emptying the selection also sets off the photo handler in `withLifecycle`, which drops the
    // thumbnail along with the cover.
    card.selectedPhoto.set(std::nullopt);
    card.fetchedCoverImage.set(std::nullopt);
    return;
  }
  card.setCover.set(true);
}

// Resolves the photo identifiers of `text`; the answer of the latest lookup
// becomes `selectedPhoto`.
void lookUpCover(const EntryCardState& card, const QString& text) {
  // Numbers the lookup before asking. If lookup 4 is still pending when lookup 5 starts, the
  // answer to 4 later finds 5 in `coverLookup` and returns without touching the photo, even if it
  // arrives last.
  const quint64 lookup = card.coverLookup.get() + 1;
  card.coverLookup.set(lookup);
  const QStringList identifiers = parsePhotoIdentifiers(text);
  card.photoChecker->fetchPhotosByIdentifiers(
      identifiers, [self = card, lookup, identifiers](const std::vector<photos::Asset>& found) {
        if (self.coverLookup.get() != lookup) return;
        if (!found.empty()) {
          self.selectedPhoto.set(found.front());
          return;
        }
        // A value that is no file name and date may be a local identifier.
        std::optional<photos::Asset> asset;
        // Tried only when the checker found nothing and the first identifier does not split into a
        // file name and date. Otherwise `asset` stays empty, and the assignment below then clears
        // `selectedPhoto`, so a photo that is no longer found does not stay on the card.
        if (!identifiers.isEmpty() && !splitPhotoIdentifier(identifiers.front())) {
          asset = photos::PhotoLibrary::shared()
                      .fetchAssetsWithLocalIdentifiers({identifiers.front()})
                      .firstObject();
          if (!asset)
            foundation::logLine("Failed to fetch asset for identifier: ", foundation::Private(identifiers.front()));
        }
        self.selectedPhoto.set(asset);
      });
}

void fetchWebPage(const EntryCardState& card) { card.WebPageURL.set(fetchWebPageURL(card.entry.get().text)); }

// --- images -------------------------------------------------------------------------

// The cover at screen size; an answer for a photo no longer selected, or
// for a request since replaced, is dropped.
void requestCover(const EntryCardState& card, const photos::Asset& asset) {
  // The flag goes up before the request, and within this function only the answer to the newest
  // request lowers it. When request 1 for photo A is overtaken by request 2 for photo B, answer 1
  // returns with the flag still up, because answer 2 is still due.
  card.isFetchingCoverImage.set(true);
  const quint64 request = card.coverRequest.get() + 1;
  card.coverRequest.set(request);
  const QSize screen = uikit::UIScreen::main().bounds().size().toSize();
  photos::ImageManager::defaultManager().requestImage(
      asset, screen, photos::ContentMode::aspectFill, {},
      [self = card, asset, request](const QImage& image, const photos::ImageResultInfo&) {
        foundation::MainQueue::async([self, asset, request, image] {
          if (self.coverRequest.get() != request) return;
          // Lowered before the photo is compared: the request has ended even if its photo is no
          // longer selected, and a flag left up would keep the colour strip of an event hidden in
          // `sideBackground`.
          self.isFetchingCoverImage.set(false);
          if (self.selectedPhoto.get() != asset) return;
          // A null image raises the error flag, which holds `fetchCoverImage` on the plain
          // placeholder until another photo is selected.
          if (image.isNull())
            self.showCoverImageError.set(true);
          else
            self.fetchedCoverImage.set(image);
        });
      });
}

void requestThumbnail(const EntryCardState& card, const photos::Asset& asset) {
  photos::ImageManager::defaultManager().requestImage(
      asset, QSize(300, 300), photos::ContentMode::aspectFill, {},
      [self = card, asset](const QImage& image, const photos::ImageResultInfo&) {
        foundation::MainQueue::async([self, asset, image] {
          // No request number is needed here: the answer counts only while its own photo is
          // selected, whichever request it belongs to. A null image is ignored, so the placeholder
          // or an earlier thumbnail stays.
          if (self.selectedPhoto.get() == asset && !image.isNull()) self.thumbnailImage.set(image);
        });
      });
}

// --- actions ---------------------------------------------------------------------------

void showError(const EntryCardState& card, const QString& message) {
  card.errorMessage.set(message);
  card.showErrorAlert.set(true);
}

// "Yes" of the delete confirmation: `onDelete`, and for the selected card
// the app's delete signal, follow only a delete the store made.
void confirmDelete(const EntryCardState& card) {
  const bool wasSelected = card.isSelected;
  card.isLoading.set(true);
  const bool sent =
      deleteCardEntry(card.entry.get().id, [self = card, wasSelected](const foundation::Result<void>& result) {
        self.isLoading.set(false);
        if (!result) {
          showError(self, result.error().localizedDescription());
          return;
        }
        // `onDelete` may be empty, and calling an empty `std::function` throws, hence the test.
        if (self.onDelete) self.onDelete();
        if (wasSelected) self.deleteTriggered->deleteTriggered.set(true);
      });
  // An entry with an empty identifier is refused without the callback ever running, so the loading
  // state has to be taken back here or it would stay on.
  if (!sent) card.isLoading.set(false);
}

void completeReminderTapped(const EntryCardState& card) {
  // There are three outcomes. A failed save clears the flag and raises the alert; a missing
  // reminder comes back as a result holding false and changes nothing on the card; a saved one
  // sets the flag, after which `cardColumn` no longer builds the reminder block.
  const foundation::Result<bool> completed = completeReminder(*card.eventStore, card.entry.get().id);
  if (!completed) {
    card.isReminderCompleted.set(false);
    showError(card, completed.error().localizedDescription());
    return;
  }
  if (completed.value()) card.isReminderCompleted.set(true);
}

// A photo attached to the entry `entryID`: the card of that entry looks its
// photo up again, from its own text and from the editor's copy of it.
void photoAttached(const EntryCardState& card, const std::optional<QString>& entryID) {
  namespace MainQueue = foundation::MainQueue;
  using foundation::logLine;
  using foundation::Private;
  const EntryCardState self = card;
  // Run inside the delayed handlers, so the identifier is compared with the entry the card holds
  // by then. A signal without an identifier, or for another entry, ends the handler before
  // anything is looked up.
  auto matches = [self, entryID] {
    if (!entryID || *entryID != self.entry.get().id) return false;
    logLine("entry and refreshID match");
    return true;
  };
  auto finish = [self] {
    self.appStatePhoto->refreshEntryView.set(false);
    logLine("done refresh");
  };
  // First handler: the entry's own text now, the photo chosen 0.2 s later.
  MainQueue::asyncAfter(0.1, [self, matches, finish] {
    if (!matches()) return;
    const QString text = self.entry.get().text;
    logLine("selected Entry.text:");
    logLine(Private(text));
    // This lookup shares its counter with the one in the second handler. This one starts about 0.1
    // s after the signal and the other about 0.2 s, so an answer to this one that comes after the
    // other has started is dropped, and the editor's text decides the photo.
    lookUpCover(self, text);
    // This step does not wait for the lookup: it logs whatever photo is selected by then and
    // lowers the refresh flag.
    MainQueue::asyncAfter(0.2, [self, finish] {
      if (const auto photo = self.selectedPhoto.get())
        logLine("Updated selectedPhoto: ", photo->localIdentifier);
      else
        logLine("No matching photos found.");
      finish();
    });
  });
  // Second handler: the cover on at once, then the editor's copy of the text,
  // which already holds the new photo line.
  MainQueue::asyncAfter(0.1, [self, matches, finish] {
    if (!matches()) return;
    // The cover is on before a photo may be known. `sideBackground` asks for a photo as well, so
    // it keeps the colour fill until the lookup answers, while `eventCard` already takes its
    // taller minimum height.
    self.setCover.set(true);
    MainQueue::asyncAfter(0.1, [self, finish] {
      const auto selected = self.selectedEntry.get();
      if (!selected) return;
      // The editor's copy counts only when it is of this card's entry; otherwise the photo line of
      // another entry would put its picture on this card.
      const QString text = selected->id == self.entry.get().id ? selected->text : self.entry.get().text;
      logLine("selected selectedEntry.text:");
      logLine(Private(text));
      lookUpCover(self, text);
      finish();
    });
  });
}

// --- lifecycle ----------------------------------------------------------------------

// The fields of the entry the card shows; the handler on the entry compares
// these only (a refetched entry carries a new event object).
struct ShownFields {
  QString id;
  foundation::Date date;
  QString text;
  QString eventName;
  EntryType eventType;
  QColor associatedColor;
  // Compares member by member. A field newly shown on the card has to be added to this struct too,
  // or a change in that field alone would not run the entry handler in `withLifecycle`.
  bool operator==(const ShownFields&) const = default;
  explicit ShownFields(const DiaryEntry& entry)
      : id(entry.id), date(entry.date), text(entry.text), eventName(entry.eventName), eventType(entry.eventType),
        associatedColor(entry.associatedColor) {}
};

// --- views ------------------------------------------------------------------------------

ui::Element placeholderImage() { return ui::Image(blueImage()).resizable().scaledToFill(); }

// A plain-style button on a white pill.
ui::Element framedButton(ui::Element label, std::function<void()> action) {
  return looks::pill(ui::Button(std::move(action), label).buttonStyle(ui::ButtonStyle::plain()),
                     ui::Color::white);
}

// The entry's title.
ui::Element middleRowEntry(const EntryCardState& card) {
  using namespace ui;
  return VStack(HorizontalAlignment::leading,
                {HStack({Text(card.entry.get().eventName)
                             .font(looks::rounded(TextStyle::subheadline).weight(FontWeight::semibold))
                             .foregroundColor(Color::black)})
                     .padding(Edge::trailing)});
}

// Chooses by state: a loaded image first, then the plain placeholder after an error, and otherwise
// a placeholder with a progress mark whose appearing starts the request. Selecting a new photo
// empties the image and lowers the error in `withLifecycle`, which leads back to the last case.
ui::Element fetchCoverImage(const EntryCardState& card, const photos::Asset& asset) {
  using namespace ui;
  Element content;
  if (const auto& image = card.fetchedCoverImage.get())
    content = Image(*image).resizable().scaledToFill();
  else if (card.showCoverImageError.get())
    content = placeholderImage();
  else
    // One placeholder per photo: a photo changed while the last one decodes
    // appears anew and asks for its own image.
    content = ZStack({placeholderImage(), ProgressView()})
                  .onAppear([self = card, asset] { requestCover(self, asset); })
                  .id(asset.localIdentifier);
  return VStack({content});
}

ui::Element fetchMediumSmallLargeThumbnail(const EntryCardState& card, const photos::Asset& asset) {
  using namespace ui;
  // There is no error case here: while `thumbnailImage` is empty, also after a request that gave a
  // null image, the placeholder stays. Its frame of 300 by 300 has the same figures as the size
  // asked for in `requestThumbnail`, so the two should change together.
  if (const auto& image = card.thumbnailImage.get())
    return Image(*image).resizable().scaledToFill().clipShape({ShapeKind::roundedRectangle, 15}).padding(1);
  return placeholderImage()
      .frame(FixedFrame{.width = 300, .height = 300})
      .background(Color::blue.opacity(0.2))
      .clipShape({ShapeKind::roundedRectangle, 15})
      .padding(1)
      .onAppear([self = card, asset] { requestThumbnail(self, asset); })
      .id(asset.localIdentifier);
}

// The colour strip, then the cover or the entry's colour; behind the event
// and the reminder blocks.
ui::Element sideBackground(const EntryCardState& card) {
  using namespace ui;
  const DiaryEntry shown = card.entry.get();
  const bool phone = onPhone();
  const bool reminder = shown.eventType == EntryType::reminder;
  // A reminder gets 4 on every device and an event gets 4 off the phone, which leaves 6 for an
  // event on the phone.
  const double stripWidth = reminder || !phone ? 4 : 6;
  // The strip is hidden while the cover of an event loads. A reminder is exempt because its fill
  // below is always the plain colour, so a running load must not take its strip away.
  Element strip = If(!card.isFetchingCoverImage.get() || reminder,
                     Element(Color(shown.associatedColor))
                         .frame(FixedFrame{.width = stripWidth})
                         .clipShape({ShapeKind::roundedRectangle, phone ? 4.0 : 2.0}));
  const auto photo = card.selectedPhoto.get();
  // `setCover` can be on while the lookup has not answered, so the photo is tested too, and the
  // pale colour stands in until it arrives. The leading padding of -1 pulls the cover one point
  // over the edge it shares with the strip.
  Element fill = !reminder && card.setCover.get() && photo
                     ? fetchCoverImage(card, *photo).padding(Edge::leading, -1).zIndex(0)
                     : Element(Color(shown.associatedColor).opacity(0.2));
  return HStack(VerticalAlignment::center, 0, {strip, fill});
}

// The photo row: the thumbnail and the visible text, while the card's photo
// switch is on.
ui::Element belowmiddleRowEntry(const EntryCardState& card) {
  using namespace ui;
  // With the switch off the whole row is left out, its handlers included. The photo and open/close
  // buttons in `bottomRow` flip this same state.
  if (!card.isNoteIconEntry.get()) return EmptyView();
  const QString text = card.entry.get().text;
  const QString shownText = card.displayFilteredText.get();
  const auto photo = card.selectedPhoto.get();
  const EntryCardState self = card;
  Element photoColumn =
      If(text.contains(photoMarker),
         VStack(HorizontalAlignment::leading,
                {photo ? fetchMediumSmallLargeThumbnail(card, *photo).padding(horizontalEdges, 2.5) : EmptyView()})
             .padding(Edge::top, shownText.isEmpty() ? 10 : 0));
  // The box depends on the raw text but shows the filtered one, so an entry whose text filters
  // down to nothing still gets a box. That box has a minimum width of 100 instead of 140, and is
  // white over a cover and clear without one, since the second background lies behind the first.
  Element textBox =
      If(!text.isEmpty(), VStack(HorizontalAlignment::leading,
                                 {ScrollView(HStack({Text(shownText), Spacer()}))
                                      .padding(verticalEdges, 10)
                                      .padding(Edge::leading, 10)
                                      .padding(Edge::trailing, 5)
                                      .frame(FlexibleFrame{.minWidth = shownText.isEmpty() ? 100.0 : 140.0,
                                                           .maxWidth = infinity,
                                                           .maxHeight = 180})
                                      .background(shownText.isEmpty() ? Color::clear : Color::white)
                                      .background(card.setCover.get() ? Color::white : Color::clear)
                                      .clipShape({ShapeKind::roundedRectangle, 15})
                                      .padding(horizontalEdges, 5)}));
  // The row can appear long after the last reading pass, because it is built only while its switch
  // is on. Filtering again on appearing and on each text change keeps the box in step with the
  // entry.
  return VStack(HorizontalAlignment::leading, {photoColumn, textBox})
      .onAppear([self] { updateDisplayFilteredText(self); })
      .onChange<QString>(text, [self](const QString&) { updateDisplayFilteredText(self); });
}

ui::Element searchResultsSheet(const EntryCardState& card) {
  const EntryCardState self = card;
  return ui::Element(SearchResultsSidebarView{.searchResults = card.searchResults.binding(),
                                              .searchText = card.searchText.binding(),
                                              .selectedEntry = card.selectedEntry,
                                              .onSelect = [self](const DiaryEntry&) {
                                                // The callback ignores the entry it is given, since
                                                // the view holds `selectedEntry` itself. It lowers
                                                // both search flags, so a choice closes whichever of
                                                // the two displays is open.
                                                self.showSearchPopover.set(false);
                                                self.showingSearchResults.set(false);
                                              }});
}

ui::Element webPagePanel(const EntryCardState& card) {
  using namespace ui;
  const EntryCardState self = card;
  const auto address = card.WebPageURL.get();
  // A missing address becomes an empty URL, which is not valid. Strict parsing refuses malformed
  // text instead of mending it. The scheme is tested separately because an address such as
  // "example.org/page" parses as a valid relative URL, yet names nothing a web view could load.
  const QUrl url(address.value_or(QString()), QUrl::StrictMode);
  Element content;
  if (address && url.isValid() && !url.scheme().isEmpty()) {
    Element bar =
        HStack(VerticalAlignment::top,
               {Button([self] { self.showWebPageOpen.set(false); },
                       HStack({cardchips::symbol(QStringLiteral("globe"), Font::subheadline)}))
                    .buttonStyle(ButtonStyle::plain())
                    .padding(5)
                    .cornerRadius(15)
                    .contentShape(),
                Spacer()})
            .padding(Edge::top, -5)
            .padding(Edge::bottom, -10);
    content = VStack({bar, HStack({WebViewHelp{url}})})
                  .clipShape({ShapeKind::roundedRectangle, 15})
                  .frame(FlexibleFrame{.maxWidth = infinity})
                  .frame(FlexibleFrame{.minHeight = 200})
                  .padding(verticalEdges, 5)
                  .padding(horizontalEdges, 2)
                  .background(Color::white.opacity(0.3))
                  .clipShape({ShapeKind::roundedRectangle, 15})
                  .padding(Edge::leading, 10)
                  .padding(Edge::top, 5);
  }
  // The handlers sit on the outer row and not on the panel inside it. On first appearing there may
  // be no address yet, so the content is empty; the row still appears, fetches the address into
  // `WebPageURL`, and the panel can then be built from it.
  return HStack({content})
      .onAppear([self] {
        foundation::logLine("BottomRowEntry Fetching Page");
        fetchWebPage(self);
      })
      .onChange<bool>(card.showWebPageOpen.get(), [self](const bool& open) {
        if (open) fetchWebPage(self);
      });
}

// The boxes of the top row: the content on the entry colour at 0.1 over white.
ui::Element blockBox(std::vector<ui::Element> lines, const QColor& color) {
  using namespace ui;
  // Applied twice on purpose: inside the padding it limits the lines, and outside it limits the
  // padded box. Without the second frame, the 5 points of padding on each side could take a box of
  // 180 to 190.
  const FlexibleFrame width{.minWidth = 120, .maxWidth = 180};
  return VStack(HorizontalAlignment::leading, std::move(lines))
      .frame(width)
      .padding(Edge::top, 15)
      .padding(5)
      .background(cardchips::tinted(color, 0.1))
      .cornerRadius(15)
      .frame(width);
}

ui::Element iconBox(ui::Element content, const QColor& color) {
  return content.padding(5).background(cardchips::tinted(color, 0.2)).cornerRadius(15);
}

// The event block: the top row, the text panel, the photo row and the bottom
// row, over the colour strip and the cover, outlined while selected.
ui::Element eventCard(const EntryCardState& card, const CardRows& own) {
  using namespace ui;
  const bool phone = onPhone();
  const bool cover = card.setCover.get();
  Element rows = VStack(HorizontalAlignment::leading,
                        {HStack(VerticalAlignment::top, {Spacer(), own.topRowEntry().padding(Edge::top, -20)}),
                         Spacer(), VStack({own.middleBlock()}),
                         VStack(HorizontalAlignment::leading, {belowmiddleRowEntry(card)}).padding(Edge::leading, 10),
                         VStack({own.bottomRowEntry()}).padding(Edge::bottom)});
  // Hit testing is off because the outline lies over the whole card and must not catch the taps
  // meant for the buttons and chips below it.
  Element outline = If(card.isSelected, RoundedRectangle(phone ? 20 : 15)
                                            .stroke(Color::black.opacity(0.7), 2)
                                            .allowsHitTesting(false));
  // The cover state alone sets the least height: 320 on the phone and 220 elsewhere with a cover,
  // 0 without one, where the rows decide. The background given first lies nearest the rows, so the
  // entry colour at 0.2 is seen over the white and not over whatever lies behind the card.
  return VStack(HorizontalAlignment::leading,
                {rows.frame(FlexibleFrame{.minHeight = cover ? (phone ? 320.0 : 220.0) : 0.0,
                                          .alignment = Alignment::leading})
                     .padding(Edge::trailing, 10)
                     .padding(Edge::top, 5)
                     .padding(Edge::bottom, -5)
                     .background(sideBackground(card))
                     .background(Color::white)
                     .overlay(outline)
                     .cornerRadius(phone ? 20 : 15)});
}

ui::Element completionCircle(const EntryCardState& card) {
  using namespace ui;
  // Only the flag decides the look: a green check mark without a ring, or a white disc with a grey
  // ring of width 1. A tap always asks for completion; nothing here opens a completed reminder
  // again.
  const bool completed = card.isReminderCompleted.get();
  return SymbolImage(completed ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle.fill"))
      .resizable()
      .frame(FixedFrame{.width = 15, .height = 15})
      .foregroundColor(completed ? Color::green : Color::white)
      .overlay(Circle().stroke(Color::gray.opacity(0.7), completed ? 0 : 1))
      .onTapGesture([self = card] { completeReminderTapped(self); });
}

// The reminder block, shown for an open reminder while reminders are on:
// the top row, the time, the completion circle and the title.
ui::Element reminderBlock(const EntryCardState& card, const CardRows& own) {
  using namespace ui;
  const DiaryEntry shown = card.entry.get();
  const EntryCardState self = card;
  Element top = VStack(HorizontalAlignment::leading,
                       {HStack({Spacer(), own.topRowEntry().frame(FixedFrame{.width = 180}).padding(Edge::top, -60)}),
                        HStack({timeLine(card)}).padding(Edge::bottom, 5).padding(Edge::leading, 10)});
  Element title =
      HStack({completionCircle(card),
              HStack({Text(shown.eventName)
                          .font(looks::rounded(TextStyle::subheadline).weight(FontWeight::semibold))
                          .foregroundColor(Color::black)
                          .onTapGesture([self] { self.showReminder.set(true); }),
                      Spacer()})})
          .padding(Edge::top, -10)
          .padding(horizontalEdges, 10);
  // The title and the block as a whole raise `showReminder`, while the circle has its own tap that
  // completes the reminder. The block's background is `sideBackground`, which for a reminder gives
  // the strip and the pale colour, laid over white.
  return VStack(HorizontalAlignment::leading, {VStack(HorizontalAlignment::leading, {top, title, Spacer()})})
      .padding(Edge::bottom, 5)
      .background(HStack(VerticalAlignment::center, 0, {sideBackground(card)}).background(Color::white))
      .cornerRadius(onPhone() ? 20 : 15)
      .onTapGesture([self] { self.showReminder.set(true); });
}

} // namespace

void performSearch(const EntryCardState& card, const QString& tag) {
  card.searchText.set(tag);
  const quint64 search = card.chipSearch.get() + 1;
  card.chipSearch.set(search);
  card.authManager->performSearch(tag, [self = card, search](AuthorizationManager::Entries results) {
    foundation::MainQueue::async([self, search, results = std::move(results)] {
      // Checked on the main queue, right before the results are written. If a second tag is tapped
      // while the first search is under way, the first answer finds a higher number and leaves the
      // newer search's results and sheet alone.
      if (self.chipSearch.get() != search) return;
      // The results go in before the sheet is raised, so it opens on the new list. An empty answer
      // lowers the sheet and leaves the popover as it was; a filled one raises the sheet and
      // closes the popover.
      self.searchResults.set(results);
      self.showingSearchResults.set(!results.empty());
      if (!results.empty()) self.showSearchPopover.set(false);
    });
  });
}

ui::Element withLifecycle(const EntryCardState& card, ui::Element body) {
  const EntryCardState self = card;
  return body
      .onAppear([self] {
        fetchReminderCompletionStatus(self);
        readingPass(self);
        // The lock starts as the creator's switch; a card back in sight (in a
        // lazy list) keeps it as the user left it.
        if (!self.hasAppeared.get()) self.isNoteIconEntry.set(self.isNoteIcon.get());
        self.hasAppeared.set(true);
        // `hasPhotos` comes first: from the text alone it switches the cover on, or drops the old
        // photo when the marker has gone. `lookUpCover` then finds the photo itself, and a change
        // of `selectedPhoto` sets off the photo handler below.
        hasPhotos(self);
        lookUpCover(self, self.entry.get().text);
      })
      .onChange<ShownFields>(ShownFields(card.entry.get()),
                             [self](const ShownFields&) {
                               readingPass(self);
                               // Unlike a return into sight, a changed entry puts the photo row
                               // back to the creator's switch, even if the user had opened or
                               // closed it by hand.
                               self.isNoteIconEntry.set(self.isNoteIcon.get());
                               hasPhotos(self);
                               lookUpCover(self, self.entry.get().text);
                               self.authManager->checkAndRequestAccess();
                             })
      .onChange<bool>(card.isNoteIcon.get(), [self](const bool& on) { self.isNoteIconEntry.set(on); })
      .onChange<std::optional<photos::Asset>>(card.selectedPhoto.get(),
                                              [self](const std::optional<photos::Asset>& photo) {
                                                // Both images belong to the photo selected before.
                                                // Emptying them brings the placeholders back, and
                                                // these ask for the new photo's images when they
                                                // appear; without this the old picture would stay
                                                // under the new selection.
                                                self.fetchedCoverImage.set(std::nullopt);
                                                self.thumbnailImage.set(std::nullopt);
                                                if (photo)
                                                  self.showCoverImageError.set(false);
                                                else // no cover view waits for an answer
                                                  self.isFetchingCoverImage.set(false);
                                              })
      .onReceive<std::optional<QString>>(
          card.appStatePhoto->attaches(),
          [self](const std::optional<QString>& entryID) { photoAttached(self, entryID); });
}

ui::Element withMenuAndDialogs(const EntryCardState& card, ui::Element body) {
  using namespace ui;
  const EntryCardState self = card;
  // The menu's "Delete" and the trash button of `bottomRow` only raise the confirmation.
  // `confirmDelete` is reached through "Yes" alone, and "No" has no action. An error from deleting
  // or completing arrives in the alert, so `errorMessage` must be set before its flag, as
  // `showError` does.
  return body
      .contextMenu({VStack(HorizontalAlignment::leading,
                           {Text("Menu").foregroundColor(Color::black),
                            Button([self] { self.showConfirmationDialog.set(true); },
                                   HStack({Text("Delete").foregroundColor(Color::blue).font(Font::subheadline)}))})})
      .confirmationDialog(QStringLiteral("Delete"), card.showConfirmationDialog.binding(),
                          {AlertButton{"Yes", [self] { confirmDelete(self); }, ButtonRole::destructive},
                           AlertButton{"No", {}, ButtonRole::cancel}},
                          QStringLiteral("Are you sure? This action cannot be undone."))
      .alert(QStringLiteral("Error"), card.showErrorAlert.binding(), {}, card.errorMessage.get());
}

ui::Element timeLine(const EntryCardState& card) {
  using namespace ui;
  // An entry at 14:05 reads "2:05 PM" in an English locale. The font starts from the one in the
  // environment and changes only its design, so the size follows the surroundings of the line.
  return Text(foundation::cachedDateFormatter(QStringLiteral("h:mm a")).string(card.entry.get().date))
      .foregroundColor(Color::blue)
      .font(environment().resolvedFont().design(FontDesign::rounded));
}

ui::Element textPanel(const EntryCardState& card, ui::Element dateLine, bool coverCase) {
  using namespace ui;
  // Two separate conditions: `coverCase` comes from the caller and chooses the backing, while
  // `cover` is the card's own state and here affects only the leading padding on the phone.
  const bool cover = card.setCover.get();
  Element core =
      VStack(HorizontalAlignment::leading, {HStack({dateLine}).padding(Edge::bottom, -5), middleRowEntry(card)});
  // The negative bottom padding lets what follows move up by 40 points, so the panel sits lower
  // against it. With the photo row open the value is 0 and the panel does not reach into the
  // content below.
  const double lowered = coverCase && !card.isNoteIconEntry.get() ? -40 : 0;
  const QColor color = card.entry.get().associatedColor;
  const auto rightCorners = uikit::UIRectCorner::topRight | uikit::UIRectCorner::bottomRight;
  if (onPhone()) {
    // The inner and outer leading padding add up to the same inset either way: 6 + 5 = 11 with a
    // cover and 0 + 11 = 11 without. Only the backing moves, since the outer part lies outside it,
    // so changing one figure means changing its partner to keep the text in place.
    Element finished =
        core.padding(verticalEdges, 10)
            .padding(Edge::leading, cover ? 6 : 0)
            .background(HStack({coverCase ? Element(Color::white.opacity(0.6)) : Element(Color::clear)}))
            .clipShape(RoundedCornerShape{rightCorners, 15})
            .padding(Edge::leading, cover ? 5 : 11)
            .padding(Edge::bottom, -5);
    return VStack({finished}).padding(Edge::bottom, lowered);
  }
  // Here the insets differ by case: 20 + 4 - 10 = 14 points with `coverCase`, counting the padding
  // of the return below, and 0 + 11 + 0 = 11 without. The tint of 0.1 lies in front of the white,
  // so the photo does not show through the panel as it does on the phone.
  Element finished = core.padding(verticalEdges, 5)
                         .padding(Edge::leading, coverCase ? 20 : 0)
                         .background(HStack({coverCase ? Element(Color(color).opacity(0.1)) : Element(Color::clear)}))
                         .background(coverCase ? Element(Color::white) : Element(Color::clear))
                         .clipShape(RoundedCornerShape{rightCorners, 8})
                         .padding(Edge::leading, coverCase ? 4 : 11);
  return VStack({finished}).padding(Edge::leading, coverCase ? -10 : 0).padding(Edge::bottom, lowered);
}

ui::Element bottomRow(const EntryCardState& card, ui::Element openClose) {
  using namespace ui;
  using cardchips::symbol;
  const DiaryEntry shown = card.entry.get();
  const EntryCardState self = card;
  // The sheet hangs on the chip line because a chip starts the search: `performSearch` raises
  // `showingSearchResults` once there are results, and the sheet then reads them from the card's
  // state.
  Element chipLine =
      cardchips::hashtagChips(card.tags.get(), shown.associatedColor,
                              [self](const QString& tag) { performSearch(self, tag); })
          .sheet(card.showingSearchResults.binding(), [self] { return searchResultsSheet(self); });
  const bool hasWebPage = shown.text.contains(u"URLID:");
  const bool hasPhotoMark = shown.text.contains(photoMarker);
  // Shared by the photo button and the open/close button, so both flip one state and cannot
  // disagree about whether the photo row is open.
  auto togglePhotoRow = [self] { self.isNoteIconEntry.set(!self.isNoteIconEntry.get()); };
  // The group is left out when there is nothing to open: no visible text, no photo line and no web
  // page line. One of the three is enough for the open/close button, while the globe and the photo
  // button each need their own line in the text.
  Element switches =
      If(!card.displayFilteredText.get().isEmpty() || hasPhotoMark || hasWebPage,
         HStack({If(hasWebPage, framedButton(symbol(QStringLiteral("globe"), Font::caption2),
                                             [self] { self.showWebPageOpen.set(!self.showWebPageOpen.get()); })),
                 If(hasPhotoMark, framedButton(symbol(QStringLiteral("photo"), Font::caption2), togglePhotoRow)),
                 framedButton(openClose, togglePhotoRow)})
             .onAppear([self] { updateDisplayFilteredText(self); })
             .onChange<QString>(shown.text, [self](const QString&) { updateDisplayFilteredText(self); }));
  Element actions = HStack({Spacer(),
                            framedButton(symbol(QStringLiteral("trash"), Font::subheadline),
                                         [self] { self.showConfirmationDialog.set(true); }),
                            switches});
  // The panel needs the web page line as well as the flag, so a flag left on after the line is
  // removed from the text does not keep the panel open.
  return VStack({chipLine, actions, If(card.showWebPageOpen.get() && hasWebPage, webPagePanel(card))});
}

ui::Element topRow(const EntryCardState& card, TopRowRule rule, ui::Element eventBadge) {
  using namespace ui;
  using cardchips::symbol;
  using looks::rounded;
  const DiaryEntry shown = card.entry.get();
  const QColor color = shown.associatedColor;
  const EntryCardState self = card;
  auto topicTap = [self] { self.selectedTab.set(1); };
  auto projectTap = [self] { self.selectedTab.set(2); };
  // The members are filled by position and the tag lists come straight from the card's fields, so
  // their order must follow the struct. Two lists swapped here could still compile and would show
  // tags at the wrong level.
  const TopicTags topics{card.topLevelTags.get(), card.categoryTags.get(), card.subcategoryTags.get(),
                         card.subSubcategoryTags.get()};
  // The card reads the lists and titles, not whether a project line exists.
  const ProjectTags projects{card.projectTags.get(),
                             card.subprojectTags.get(),
                             card.subSubprojectTags.get(),
                             card.projectTitle.get(),
                             card.subprojectTitle.get(),
                             card.subsubprojectTitle.get(),
                             false};
  // The caller's rule alone chooses the block, and the switch below has no default. A new
  // `CardBlock` value needs a case of its own, or `block` would stay a default element and the row
  // would show no content for it.
  const CardBlock kind = rule(topics, projects.projectTags, shown.text, shown.eventType);
  const bool cover = card.setCover.get();
  auto coverBackgrounds = [&](Element box) {
    // Over a cover, the white at 0.6 has only clear behind it, so the photo shows through faintly.
    // Without a cover, the entry colour at 0.1 lies over solid white.
    return box.background(cover ? Color::white.opacity(0.6) : Color(color).opacity(0.1))
        .background(cover ? Color::clear : Color::white)
        .cornerRadius(15);
  };
  // A box whose first line is a symbol and title taking the topic tap,
  // with `trailing` at its end, then `more` lines.
  auto headed = [&](const QString& symbolName, const QString& title, Element trailing, std::vector<Element> more) {
    Element firstLine =
        HStack({VStack(HorizontalAlignment::leading,
                       {HStack({symbol(symbolName, Font::subheadline.weight(FontWeight::semibold)).onTapGesture(topicTap),
                                Text(title)
                                    .font(rounded(TextStyle::subheadline).weight(FontWeight::semibold))
                                    .foregroundColor(Color::black)
                                    .onTapGesture(topicTap)})}),
                Spacer(), VStack({trailing})});
    // The symbol line has to go in first, because `blockBox` lays the lines out in the order
    // given; the extra lines follow beneath it.
    std::vector<Element> lines = {firstLine.padding(Edge::top, 5)};
    for (Element& line : more) lines.push_back(line);
    // The row's own spacer keeps the box at the trailing edge; a second one
    // beside the box would take half the row from it.
    return VStack({HStack({blockBox(std::move(lines), color)}).padding(Edge::top, -10)});
  };
  Element block;
  switch (kind) {
  case CardBlock::project: {
    // Each project tag gives one row, with the tag itself as its identity. The row builder
    // captures by reference, so it may run only while this function is running; the taps inside it
    // hold their own copy of `projectTap`.
    Element rows = ForEach(
        projects.projectTags, [](const QString& t) { return t; },
        [&](const QString& tag) {
          // The icon is looked up for this tag, with "project" passed along as the second
          // argument, whereas the title beside it is the one project title held by the card.
          const QString icon = getProjectIconAndName(tag, QStringLiteral("project")).symbolName;
          Element row = HStack(
              {HStack({symbol(icon, Font::subheadline.weight(FontWeight::semibold)).onTapGesture(projectTap),
                       Text(projects.projectTitle)
                           .font(rounded(TextStyle::subheadline).weight(FontWeight::semibold))
                           .lineLimit(1)
                           .foregroundColor(Color::black)
                           .onTapGesture(projectTap)}),
               Spacer(),
               iconBox(HStack(VerticalAlignment::top,
                              {SymbolImage(QStringLiteral("list.bullet.clipboard")).foregroundColor(Color::blue)}),
                       color)
                   .padding(verticalEdges, 10)
                   .onTapGesture(projectTap)});
          // Sub-project rows are added only if there are such tags, and the tap on them opens the
          // same tab as the project line. The padding of -15 draws them up towards the line they
          // belong to.
          Element subRows =
              If(!projects.subprojectTags.isEmpty(),
                 cardchips::subProjectRows(projects, color).padding(Edge::top, -15).onTapGesture(projectTap));
          return VStack(HorizontalAlignment::leading,
                        {VStack(HorizontalAlignment::leading, {row}),
                         VStack(HorizontalAlignment::leading, {subRows}).padding(Edge::bottom, -5)});
        });
    block = coverBackgrounds(VStack(HorizontalAlignment::leading, {rows}).padding(Edge::top, 5).padding(5))
                .frame(FlexibleFrame{.minWidth = 120, .maxWidth = 160});
    break;
  }
  case CardBlock::wellBeing:
  case CardBlock::productivity: {
    // Both kinds share one layout, and this flag only swaps the symbol and the label of the marker
    // line. The heading, the leaf and its tap are the same for both, so a change to them affects
    // both kinds.
    const bool wellBeing = kind == CardBlock::wellBeing;
    Element marker =
        HStack({symbol(QStringLiteral("arrow.turn.down.right"), Font::footnote),
                iconBox(symbol(wellBeing ? QStringLiteral("heart.fill") : QStringLiteral("checklist"), Font::subheadline),
                        color),
                Text(wellBeing ? QStringLiteral("Well-Being") : QStringLiteral("Productivity")).font(Font::subheadline)})
            .padding(Edge::leading, 5)
            .padding(Edge::bottom, 2.5)
            .padding(Edge::top, -10);
    Element leaf = iconBox(symbol(QStringLiteral("leaf"), Font::subheadline.weight(FontWeight::semibold)), color)
                       .padding(Edge::top, 5)
                       .onTapGesture(topicTap);
    block = headed(QStringLiteral("globe"), QStringLiteral("Orvel Web"), leaf, {marker});
    break;
  }
  case CardBlock::aiJournal: {
    // The two lines are read from the text on each build and not kept in the card's state, so they
    // need no reading pass to follow an edit. The second is set in by 10 against 5 to appear as a
    // step below the first.
    Element top = HStack({symbol(QStringLiteral("arrow.turn.down.right"), Font::footnote),
                          symbol(extractedSelectedTopSymbol(shown.text), Font::subheadline),
                          Text(extractedSelectedTop(shown.text)).font(Font::subheadline)})
                      .padding(Edge::leading, 5)
                      .padding(Edge::bottom, 2.5);
    Element sub = HStack({symbol(QStringLiteral("arrow.turn.down.right"), Font::footnote),
                          symbol(extractedSelectedSubSymbol(shown.text), Font::footnote),
                          Text(extractedSelectedSub(shown.text)).foregroundColor(Color::black).font(Font::footnote)})
                      .padding(Edge::leading, 10)
                      .padding(Edge::bottom, 2.5);
    block = headed(QStringLiteral("fireworks"), QStringLiteral("AI Journal"), AiLabels(shown.text).padding(Edge::top, 5),
                   {top, sub});
    break;
  }
  case CardBlock::topic: {
    const Element column = cardchips::topicColumn(topics, cardchips::tinted(color, 0.2), topicTap);
    // With no category tags, the bottom padding of -5 cancels the 5 added around the box, leaving
    // no space below the top-level line. With categories it is 0, and the full 5 remains.
    block = coverBackgrounds(VStack(HorizontalAlignment::leading, {column})
                                 .padding(Edge::top, 5)
                                 .padding(Edge::bottom, topics.categoryTags.isEmpty() ? -5 : 0)
                                 .padding(5))
                .frame(FlexibleFrame{.minWidth = 120, .maxWidth = 180});
    break;
  }
  case CardBlock::reminder:
    // Padding given before the background enlarges the tinted box, and padding after it moves the
    // box. At the top this makes 20 + 10 = 30 points inside the tint and 40 above it, so the order
    // of these calls matters. The list title may be empty and is handed on as it is.
    block = VStack(HorizontalAlignment::trailing, {HStack({cardchips::reminderChip(card.reminderListTitle.get())})})
                .padding(Edge::top, 20)
                .padding(10)
                .background(cardchips::tinted(color, 0.1))
                .cornerRadius(15)
                .padding(Edge::top, 40)
                .padding(Edge::trailing, 10);
    break;
  case CardBlock::event:
    // The badge comes ready-made from the caller, and only the tinted box around it is added here.
    // The switch uses it in this case alone, so a badge passed for another kind of block is not
    // shown.
    block = VStack(HorizontalAlignment::trailing, {HStack({eventBadge})})
                .padding(5)
                .background(cardchips::tinted(color, 0.1))
                .cornerRadius(15)
                .padding(Edge::top, 25);
    break;
  }
  // No stack spacing beside the spacer: its least length is the gap, so
  // the block has the row's width but that.
  return VStack(HorizontalAlignment::leading, {HStack(VerticalAlignment::top, 0, {Spacer(), block})})
      .frame(FlexibleFrame{.maxWidth = 180});
}

ui::Element cardColumn(const EntryCardState& card, const CardRows& rows) {
  using namespace ui;
  const bool reminder = card.entry.get().eventType == EntryType::reminder;
  const bool reminderOn = card.isReminderOn.get();
  // `builtIf` gets a function, so a block's rows are made only if its condition holds, while `If`
  // gets an element already built. A reminder that is completed, or met with reminders switched
  // off, yields no block. With reminders off, an empty caption line is added, under an event card
  // too. The functions capture by reference and are valid only during this call.
  return VStack(HorizontalAlignment::leading,
                {builtIf(!reminder, [&] { return eventCard(card, rows); }),
                 builtIf(reminder && reminderOn && !card.isReminderCompleted.get(),
                         [&] { return reminderBlock(card, rows); }),
                 If(!reminderOn, Text("").font(Font::caption2))});
}

} // namespace cardbehaviour
