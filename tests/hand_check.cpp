// Checks the hand overlay in two screenshots of one replay, taken with and without --hand (fixed steps and
// one seed: the scene is the same in both): the hand (its pressed, pale-yellow sprite with a dark outline) is
// what tells them apart, drawn around the finger's last position and not where the finger went down.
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
    const unsigned char* At(int x, int y) const {
        return pixels + (static_cast<std::size_t>(y) * width + x) * 4;
    }
};

bool Differs(const unsigned char* a, const unsigned char* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60;
}

bool HandFill(const unsigned char* p) {
    return p[0] > 225 && p[1] > 205 && p[1] < 250 && p[2] > 140 && p[2] < 215;
}

// The box the pressed hand covers from its fingertip: a little left of it to well right, from just above it
// to the heel of the hand.
bool InHandBox(int x, int y, int tipX, int tipY) {
    return x >= tipX - 40 && x <= tipX + 60 && y >= tipY - 25 && y <= tipY + 85;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: hand_check WITH.png WITHOUT.png X Y FIRST_X FIRST_Y\n");
        return 2;
    }
    Picture with, without;
    if (!with.Load(argv[1]) || !without.Load(argv[2])) return 1;
    if (with.width != without.width || with.height != without.height) {
        std::fprintf(stderr, "hand_check: the pictures differ in size\n");
        return 1;
    }
    const int x = std::atoi(argv[3]), y = std::atoi(argv[4]);
    const int firstX = std::atoi(argv[5]), firstY = std::atoi(argv[6]);
    int hand = 0, nearFirst = 0, elsewhere = 0;
    for (int py = 0; py < with.height; ++py)
        for (int px = 0; px < with.width; ++px) {
            const bool differs = Differs(with.At(px, py), without.At(px, py));
            if (InHandBox(px, py, x, y)) {
                hand += differs && HandFill(with.At(px, py));
            } else {
                elsewhere += differs;
                nearFirst += differs && InHandBox(px, py, firstX, firstY);
            }
        }
    int failures = 0;
    const auto check = [&failures](bool ok, const std::string& what) {
        std::printf("%s: %s\n", ok ? "ok  " : "FAIL", what.c_str());
        failures += ok ? 0 : 1;
    };
    check(hand >= 400, "the hand is drawn at the finger (" + std::to_string(hand) + " hand pixels)");
    check(nearFirst < 10, "the hand left the place the finger went down (" + std::to_string(nearFirst) + ")");
    check(elsewhere < 50,
          "away from the hand, --hand changes nothing (" + std::to_string(elsewhere) + " pixels)");
    stbi_image_free(with.pixels);
    stbi_image_free(without.pixels);
    return failures == 0 ? 0 : 1;
}
