#pragma once

#include "UserInterface.h"

// The screen cursor: HourGlass puts the busy cursor over the whole program; Default takes
// every busy cursor away again.
void SetScreenCursor(ScreenCursor cursor);

// The hourglass for the life of the object; the default cursor again when it ends, also when
// an exception passes.
class HourGlassCursor {
public:
    HourGlassCursor() { SetScreenCursor(ScreenCursor::HourGlass); }
    ~HourGlassCursor() { SetScreenCursor(ScreenCursor::Default); }
    HourGlassCursor(const HourGlassCursor&) = delete;
    HourGlassCursor& operator=(const HourGlassCursor&) = delete;
};
