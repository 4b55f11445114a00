#pragma once
// Which entry list the Today sidebar shows.

enum class PickerSelection { todayView, allView };
