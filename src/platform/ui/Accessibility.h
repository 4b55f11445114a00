#pragma once
// The painted views as Qt's accessibility sees them (and through it AT-SPI):
// each hosting widget and presentation surface answers with an interface
// whose children are the views a user meets there, made when a client asks.
//
// A text is a static text named by its string; a button (and a view with a
// tap action, such as a card) a push button named by the texts of its label,
// or its symbols' names where it has no text, with the press action; a toggle
// a check box, a picker a combo box, a menu a button menu, each with its
// title, value and action; an image a graphic named by its symbol; a scroll
// view a pane and a lazy stack a list, their children in layout order; a
// sheet, popover, alert or dialog a dialog. Hosted native widgets (text
// fields, sliders, the web view) answer with Qt's own interfaces. Containers
// without a role of their own are left out, their children taking their place.

class QWidget;

namespace ui {
class HostingWidget;
class Node;
} // namespace ui

namespace ui::detail {

// Makes Qt ask this layer for the interfaces of hosting and surface widgets.
// Once per process; costs nothing until a client asks.
void installAccessibility();
// Tells a listening client that the keyboard focus moved to `node`, shown on
// `host`, and that values shown there may have changed. Nothing is made when
// no client listens.
void notifyAccessibleFocus(HostingWidget& host, Node& node);
void notifyAccessibleValues(HostingWidget& host);

} // namespace ui::detail
