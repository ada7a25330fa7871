#pragma once
// The screen the game draws on, as the engine reports it: drawable size in pixels and density. The windowed
// runner keeps it current (window resizes, high-DPI drawables); headless runs keep the default portrait
// phone. Screen positions everywhere in the engine are pixels with the origin at the bottom-left corner, y
// up.

namespace Platform {

class Screen {
public:
    static int Width() { return width; }    // pixels
    static int Height() { return height; }  // pixels
    static float Dpi() { return dpi; }      // dots per inch; 0 when the platform does not say
    static float Aspect() {
        return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    }

    // Engine side: the runner reports the drawable.
    static void SetSize(int widthPixels, int heightPixels);
    static void SetDpi(float dotsPerInch) { dpi = dotsPerInch < 0.0f ? 0.0f : dotsPerInch; }
    static void Reset();  // back to the headless default

    static constexpr int DefaultWidth = 1080;   // pixels
    static constexpr int DefaultHeight = 1920;  // pixels

private:
    static inline int width = DefaultWidth;
    static inline int height = DefaultHeight;
    static inline float dpi = 0.0f;
};

}  // namespace Platform
