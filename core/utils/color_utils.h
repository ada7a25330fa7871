/*
 * Gives named, shared colours as read-only class members, so callers write a name instead of
 * channel numbers. Entries given in bytes pass through the private helper B, and entries given as
 * fractions are stored as they stand. Each entry is an inline static, so a program that includes
 * the header in several sources still has one object per name. Some names hold equal colours but
 * stay separate entries, so a change to one leaves its twin as it was.
 */
#pragma once
// The studio's palette. Channels are 8-bit values over 255 unless written as fractions; Yellow and Red are
// the engine's standard yellow and red.

#include "platform/math/math.h"

namespace Nimbra::Core::Runtime::Utils {

class ColorUtils {
    // An 8-bit colour.
    static constexpr Platform::Color B(int r, int g, int b, int a) {
        // The casts come before the division, because integer division would turn 0 to 254 into 0.
        // Nothing is clamped, so arguments must stay within 0 to 255: 192 becomes about 0.753 and
        // 255 exactly 1.
        return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                static_cast<float>(b) / 255.0f, static_cast<float>(a) / 255.0f};
    }

public:
    // The entries are const rather than constexpr because B cannot be used in a constant
    // expression until the class is complete.
    static inline const Platform::Color Yellow = B(255, 235, 4, 255);
    static inline const Platform::Color Orange = B(255, 192, 0, 255);
    static inline const Platform::Color Red = B(255, 0, 0, 255);
    // Faded, Shown and Shown2 are the same white and differ only in alpha (0, 1 and 0.5), so a
    // blend between them changes opacity and not hue.
    static inline const Platform::Color Faded = Platform::Color{1.0f, 1.0f, 1.0f, 0.0f};
    static inline const Platform::Color Shown = Platform::Color{1.0f, 1.0f, 1.0f, 1.0f};
    static inline const Platform::Color Shown2 = Platform::Color{1.0f, 1.0f, 1.0f, 0.5f};
    static inline const Platform::Color UIBg = Platform::Color{0.0f, 0.0f, 0.0f, 0.8f};
    static inline const Platform::Color DisableButton = Platform::Color{0.5f, 0.5f, 0.5f, 1.0f};
    static inline const Platform::Color ClickedButton = Platform::Color{0.7f, 0.7f, 0.7f, 1.0f};
    static inline const Platform::Color TextOrange = B(255, 140, 0, 255);
    static inline const Platform::Color TextLightBlue = B(120, 210, 255, 255);
    static inline const Platform::Color TextGreen = B(90, 220, 60, 255);
    static inline const Platform::Color TextBlue = B(40, 120, 230, 255);
    static inline const Platform::Color TextUpgrade = B(255, 226, 90, 255);
    static inline const Platform::Color TextReset = B(235, 70, 60, 255);
    static inline const Platform::Color ColorGreenLevelUp = B(110, 255, 80, 255);
    static inline const Platform::Color ColorPurpleVip = B(190, 90, 255, 255);
    static inline const Platform::Color ColorOrange = B(255, 165, 40, 255);
    // Both rain colours carry alpha 78, about 0.31, so a blend from start to end keeps its
    // opacity.
    static inline const Platform::Color ColorRainStart = B(45, 193, 179, 78);
    static inline const Platform::Color ColorRainEnd = B(37, 173, 221, 78);
    static inline const Platform::Color TextPink = B(255, 120, 190, 255);
    static inline const Platform::Color NormalLeague = B(200, 200, 200, 255);
    static inline const Platform::Color BronzeLeague = B(205, 127, 50, 255);
    static inline const Platform::Color SilverLeague = B(192, 198, 210, 255);
    static inline const Platform::Color GoldLeague = B(255, 200, 40, 255);
    static inline const Platform::Color CloudLock = B(228, 241, 248, 255);
    static inline const Platform::Color CloudHalloween = B(150, 110, 190, 255);
    static inline const Platform::Color CloudMorning = B(255, 236, 214, 255);
    static inline const Platform::Color CloudNight = B(90, 110, 160, 255);
    // Equal to CloudLock, and the palette test compares the two, so they have to change together.
    static inline const Platform::Color CloudButFloor = B(228, 241, 248, 255);
    static inline const Platform::Color BannerBottomWin = B(255, 170, 0, 255);
    static inline const Platform::Color BannerTopWin = B(255, 215, 60, 255);
    static inline const Platform::Color BarSpinWin = B(255, 240, 150, 255);
    static inline const Platform::Color XGoldWin = B(255, 250, 210, 255);
    static inline const Platform::Color BannerBottomLose = B(60, 60, 60, 255);
    // Equal to BannerBottomLose, unlike the win pair, whose top and bottom differ; the palette
    // test checks this too.
    static inline const Platform::Color BannerTopLose = B(60, 60, 60, 255);
    static inline const Platform::Color BarSpinLose = B(140, 140, 140, 255);
    static inline const Platform::Color XGoldLose = B(210, 210, 210, 255);
    static inline const Platform::Color DailyClose = B(120, 120, 120, 255);
    static inline const Platform::Color Daily = B(255, 255, 255, 255);
    static inline const Platform::Color Slot = B(80, 60, 40, 255);
    static inline const Platform::Color YellowLucky = B(255, 204, 0, 255);
    static inline const Platform::Color OrangeLucky = B(255, 128, 0, 255);
    static inline const Platform::Color RedLucky = B(255, 0, 0, 255);
    static inline const Platform::Color WinXGoldItem = B(255, 220, 90, 255);
    static inline const Platform::Color LoseXGoldItem = B(170, 170, 170, 255);
    // Alpha 200 gives about 0.78, so what lies behind shows through a little.
    static inline const Platform::Color BgLoseXGoldItem = B(40, 40, 40, 200);
};

}  // namespace Nimbra::Core::Runtime::Utils
