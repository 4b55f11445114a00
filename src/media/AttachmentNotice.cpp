#include "media/AttachmentNotice.h"

#include "controls/Looks.h"

using namespace ui;

Element attachmentNotice(const QString& message, std::function<void()> ok) {
  return VStack({Text(message).font(looks::rounded()),
                 looks::blueButton(std::move(ok), Text("Ok").font(Font::subheadline).foregroundColor(Color::blue))})
      .padding();
}
