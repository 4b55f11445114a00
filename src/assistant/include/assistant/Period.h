#pragma once
// The span of journal text a Discuss request hands to the assistant.

#include <QString>

enum class Period { log, day, week, month, quarter, year };

// The case's own name ("log", "day", ...), as log lines print it.
QString caseName(Period period);
