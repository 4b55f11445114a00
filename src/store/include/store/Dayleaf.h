#pragma once
// A day's label with a text.

#include <QString>

struct Dayleaf {
  const QString day;
  QString text;
};
