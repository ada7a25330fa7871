#pragma once
// Display metrics of the desktop, read from SDL: the display's pixel size and its dots per inch. Off a
// display (no video subsystem, headless) every value is 0.

namespace Platform {

struct DisplayMetrics {
    int widthPixels = 0;       // pixels of the display mode
    int heightPixels = 0;      // pixels of the display mode
    float diagonalDpi = 0.0f;  // dots per inch along the diagonal
    float xDpi = 0.0f;         // dots per inch, horizontal
    float yDpi = 0.0f;         // dots per inch, vertical

    // The display of `displayIndex` (SDL must have its video subsystem up); zeros when SDL cannot tell.
    static DisplayMetrics Query(int displayIndex = 0);
};

}  // namespace Platform
