// Checks the hand overlay in two screenshots of one replay, taken with and without --hand: the hand (its
// pressed, pale-yellow sprite) is drawn around the finger's last position in the first and nowhere near it in
// the second, and it has left the place where the finger went down.
//
//   hand_check WITH.png WITHOUT.png X Y FIRST_X FIRST_Y   (finger positions in pixels from the top-left)

#include <cstdio>
#include <cstdlib>
#include <string>

#include <stb/stb_image.h>

namespace {

struct Picture {
    int width = 0, height = 0;
    unsigned char* pixels = nullptr;
    bool Load(const char* path) {
        int channels = 0;
        pixels = stbi_load(path, &width, &height, &channels, 4);
        if (pixels == nullptr) std::fprintf(stderr, "hand_check: cannot read %s\n", path);
        return pixels != nullptr;
    }
    // Pixels of the pressed hand's fill in the box from the fingertip: a little left of it to well right,
    // from just below it to the heel of the hand.
    int HandPixels(int tipX, int tipY) const {
        int n = 0;
        for (int y = tipY + 4; y <= tipY + 70; ++y)
            for (int x = tipX - 30; x <= tipX + 45; ++x) {
                if (x < 0 || y < 0 || x >= width || y >= height) continue;
                const unsigned char* p = pixels + (static_cast<std::size_t>(y) * width + x) * 4;
                n += p[0] > 225 && p[1] > 205 && p[1] < 250 && p[2] > 140 && p[2] < 215;
            }
        return n;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: hand_check WITH.png WITHOUT.png X Y FIRST_X FIRST_Y\n");
        return 2;
    }
    Picture with, without;
    if (!with.Load(argv[1]) || !without.Load(argv[2])) return 1;
    const int x = std::atoi(argv[3]), y = std::atoi(argv[4]);
    const int firstX = std::atoi(argv[5]), firstY = std::atoi(argv[6]);
    int failures = 0;
    const auto check = [&failures](bool ok, const std::string& what) {
        std::printf("%s: %s\n", ok ? "ok  " : "FAIL", what.c_str());
        failures += ok ? 0 : 1;
    };
    const int shown = with.HandPixels(x, y);
    check(shown >= 400, "the hand is drawn at the finger (" + std::to_string(shown) + " hand pixels)");
    const int absent = without.HandPixels(x, y);
    check(absent < 20, "without --hand nothing is drawn there (" + std::to_string(absent) + ")");
    const int left = with.HandPixels(firstX, firstY);
    check(left < 20, "the hand left the place the finger went down (" + std::to_string(left) + ")");
    stbi_image_free(with.pixels);
    stbi_image_free(without.pixels);
    return failures == 0 ? 0 : 1;
}
