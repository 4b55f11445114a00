#include "media/SharedViewModel.h"

void SharedViewModel::triggerRefresh() { needsRefresh = true; }

void SharedViewModel::resetRefresh() { needsRefresh = false; }
