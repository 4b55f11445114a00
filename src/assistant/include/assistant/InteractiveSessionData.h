#pragma once
// The history of one AI chat, shared by the views that show it. The views
// append a turn after each answer and empty it when the conversation is
// written into the entry; the chat request only reads it. Main thread only.

#include "assistant/ChatInteraction.h"
#include "ui/ObservableObject.h"

#include <vector>

class InteractiveSessionData : public ui::ObservableObject {
public:
  ui::Published<std::vector<ChatInteraction>> chatHistory; // in the order added
};
