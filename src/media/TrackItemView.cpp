#include "media/TrackItemView.h"

#include "mediaplayer/MPMediaItemCollection.h"
#include "mediaplayer/MPMusicPlayerController.h"

using namespace ui;

namespace {

const Shape cardShape{ShapeKind::roundedRectangle, 15};

Element buttonLabel(const QString& symbol, bool onGroupedBackground = true) {
  const Element label = SymbolImage(symbol).font(Font::subheadline).padding(3).foregroundColor(Color::blue);
  const Element onWhite = onGroupedBackground
                              ? label.background(Color::systemGroupedBackground.opacity(0.6)).background(Color::white)
                              : label.background(Color::white);
  return onWhite.cornerRadius(15);
}

Element cardButton(const QString& symbol, std::function<void()> action, bool onGroupedBackground = true) {
  return Button(std::move(action), buttonLabel(symbol, onGroupedBackground)).buttonStyle(ButtonStyle::plain());
}

// The track's image filling `side` points square (or the space offered), or
// a grey square of `greySide` points (or of the space offered).
Element artwork(const MusicTrack& track, std::optional<double> side, std::optional<double> greySide) {
  const auto framed = [](Element content, std::optional<double> length) {
    return length ? content.frame(FixedFrame{.width = length, .height = length}) : content;
  };
  if (track.artwork) return framed(Image(*track.artwork).resizable().scaledToFill(), side).clipShape(cardShape);
  return framed(Rectangle().fill(Color::gray), greySide).clipShape(cardShape);
}

// Buttons at the bottom centre of what they lie over, `above` points up. The
// row is no wider than its buttons, so it fits a 70-point card.
Element overArtwork(std::vector<Element> buttons, double above) {
  return VStack({Spacer(), HStack(VerticalAlignment::center, 0, {Spacer(0), HStack(std::move(buttons)), Spacer(0)})})
      .padding(Edge::bottom, above);
}

Element texts(const MusicTrack& track, const Font& font) {
  const Font rounded = font.design(FontDesign::rounded);
  return VStack(HorizontalAlignment::center, 0,
                {Text(track.title).font(rounded).lineLimit(1),
                 Text(track.artistName).font(rounded).foregroundColor(Color::secondary).lineLimit(1)});
}

Element playAndStop(const std::function<void()>& onPlay, const std::shared_ptr<MusicViewModel>& model,
                    bool onGroupedBackground = true) {
  return Group({cardButton("play.fill", onPlay, onGroupedBackground),
                cardButton("stop.fill", [model] { stopPlayback(*model); }, onGroupedBackground)});
}

} // namespace

void playTrack(const MusicTrack& track, MusicViewModel& model) {
  auto& player = mediaplayer::MPMusicPlayerController::applicationMusicPlayer();
  player.setQueue(mediaplayer::MPMediaItemCollection({track.mediaItem}));
  player.play();
  model.currentSongTitle.set(track.title + " - " + track.artistName);
}

void stopPlayback(MusicViewModel& model) {
  mediaplayer::MPMusicPlayerController::applicationMusicPlayer().stop();
  model.currentSongTitle.set(QString());
}

Element TrackItemView::body() const {
  return VStack(HorizontalAlignment::center, 4,
                {ZStack({artwork(track, 70, 70),
                         overArtwork({cardButton("plus", onAddToOrvel), cardButton("play.fill", onPlay)}, 5)}),
                 texts(track, Font::caption2)})
      .padding(2)
      .background(Color::white)
      .clipShape(cardShape)
      .frame(FixedFrame{.width = 70, .height = 105})
      .padding(Edge::trailing, 5);
}

Element TrackItemViewEmbed::body() const {
  return VStack(HorizontalAlignment::center, 4,
                {ZStack({artwork(track, 200, 200), overArtwork({playAndStop(onPlay, musicViewModel.shared())}, 15)}),
                 texts(track, Font::caption).padding(Edge::bottom, 10)})
      .padding(2)
      .background(Color::white)
      .clipShape(cardShape);
}

Element TrackItemViewEmbedScreen1Cover::body() const {
  return VStack(HorizontalAlignment::center, 4,
                {ZStack({artwork(track, std::nullopt, 200),
                         overArtwork({playAndStop(onPlay, musicViewModel.shared())}, 5)}),
                 texts(track, Font::caption2)})
      .padding(2)
      .background(Color::white)
      .clipShape(cardShape)
      .padding(Edge::trailing, 5);
}

Element TrackItemViewEntry::body() const {
  return VStack(HorizontalAlignment::center, 4, {artwork(track, std::nullopt, std::nullopt)}).clipShape(cardShape);
}

Element TrackItemViewEntryText::body() const {
  const Font rounded = Font::caption2.design(FontDesign::rounded);
  return HStack({playAndStop(onPlay, musicViewModel.shared(), false),
                 VStack({HStack({Text(track.title).font(rounded).lineLimit(1), Spacer()}).padding(Edge::bottom, -5),
                         HStack({Text(track.artistName).font(rounded).foregroundColor(Color::secondary).lineLimit(1),
                                 Spacer()})})})
      .padding(Edge::top, 10)
      .padding(3)
      .padding(Edge::leading, 2)
      .background(Color::systemGroupedBackground)
      .background(Color::white)
      .clipShape(cardShape)
      .padding(Edge::top, -5);
}
