#pragma once
// The main screen's alert selector; its identity is the case's position.

enum class ActiveAlert { settings, permission };

inline int id(ActiveAlert alert) { return static_cast<int>(alert); }
