#pragma once
// Light-blue rounded buttons: the label padded by 5, blue at opacity 0.2 over
// white, blue text, corner radius 15.

#include "ui/Views.h"

ui::ButtonStyle PrimaryButtonStyle();
