// Checks a screenshot of the demo diorama against what the scene promises: a picture (not blank), the
// ground's colour at the middle, and the probe crate brighter on its face towards the sun than on its face
// away from it. Probe positions come from the run itself (--probes), projected through its camera at the last
// frame.
//
//   screenshot_check PICTURE.png PROBES.json

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <stb/stb_image.h>
#include <nlohmann/json.hpp>

namespace {

struct Rgb {
    float r = 0, g = 0, b = 0;  // 0..1
    float Luminance() const { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }
};

struct Picture {
    int width = 0, height = 0;
    unsigned char* pixels = nullptr;

    // The mean of a 5 × 5 patch around (x, y), pixels from the top-left.
    Rgb Patch(float fx, float fy) const {
        Rgb sum;
        int n = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                int x = static_cast<int>(std::lround(fx)) + dx;
                int y = static_cast<int>(std::lround(fy)) + dy;
                if (x < 0 || y < 0 || x >= width || y >= height) continue;
                const unsigned char* p = pixels + (static_cast<std::size_t>(y) * width + x) * 4;
                sum.r += p[0] / 255.0f;
                sum.g += p[1] / 255.0f;
                sum.b += p[2] / 255.0f;
                ++n;
            }
        if (n > 0) {
            const auto fn = static_cast<float>(n);
            sum = {sum.r / fn, sum.g / fn, sum.b / fn};
        }
        return sum;
    }
};

int failures = 0;

void Check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok  " : "FAIL", what.c_str());
    if (!ok) ++failures;
}

std::string Describe(const Rgb& c) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.3f, %.3f, %.3f)", c.r, c.g, c.b);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: screenshot_check PICTURE.png PROBES.json\n");
        return 2;
    }
    Picture picture;
    int channels = 0;
    picture.pixels = stbi_load(argv[1], &picture.width, &picture.height, &channels, 4);
    if (picture.pixels == nullptr) {
        std::fprintf(stderr, "screenshot_check: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ifstream file(argv[2]);
    std::stringstream text;
    text << file.rdbuf();
    nlohmann::json probes = nlohmann::json::parse(text.str(), nullptr, false);
    if (probes.is_discarded() || !probes.contains("litFace")) {
        std::fprintf(stderr, "screenshot_check: cannot read the probes in %s\n", argv[2]);
        return 1;
    }
    auto at = [&](const char* key) {
        return picture.Patch(probes[key][0].get<float>(), probes[key][1].get<float>());
    };

    Check(picture.width == probes["width"].get<int>() && picture.height == probes["height"].get<int>(),
          "picture size " + std::to_string(picture.width) + " x " + std::to_string(picture.height));

    // Not blank: many distinct colours and some contrast.
    std::set<unsigned> colors;
    double sum = 0, sumSquares = 0;
    const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* p = picture.pixels + i * 4;
        colors.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
        double l = (0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]) / 255.0;
        sum += l;
        sumSquares += l * l;
    }
    double mean = sum / static_cast<double>(count);
    double deviation = std::sqrt(std::max(0.0, sumSquares / static_cast<double>(count) - mean * mean));
    Check(colors.size() >= 32 && deviation > 0.03, "not blank: " + std::to_string(colors.size()) +
                                                       " colours, luminance deviation " +
                                                       std::to_string(deviation));

    // The ground at the middle: its hue survives lighting (white light scales the channels together).
    Rgb center = at("center");
    Rgb ground{probes["groundColor"][0].get<float>(), probes["groundColor"][1].get<float>(),
               probes["groundColor"][2].get<float>()};
    float shown = center.r + center.g + center.b;
    float albedo = ground.r + ground.g + ground.b;
    bool hue = shown > 0.05f;
    for (int c = 0; c < 3 && hue; ++c) {
        float a = (&center.r)[c] / shown;
        float b = (&ground.r)[c] / albedo;
        hue = std::abs(a - b) < 0.05f;
    }
    Check(hue,
          "ground colour in the middle: " + Describe(center) + " against the material " + Describe(ground));

    // The crate: lit face clearly brighter than the face turned away.
    Rgb lit = at("litFace");
    Rgb shadowed = at("shadowedFace");
    Check(
        lit.Luminance() > shadowed.Luminance() + 0.15f,
        "crate face towards the sun " + Describe(lit) + " brighter than the one away " + Describe(shadowed));
    // Both faces are the crate's wood, not the ground behind: red leads green on both.
    Check(lit.r > lit.g && shadowed.r > shadowed.g, "both probes land on the crate");

    // The title: glyph strokes in the text colour inside its rectangle, with the band showing between them.
    if (probes.contains("title")) {
        const auto& r = probes["title"];
        const auto& tc = probes["titleColor"];
        int left = static_cast<int>(r[0].get<float>()), top = static_cast<int>(r[1].get<float>());
        int right = static_cast<int>(r[2].get<float>()), bottom = static_cast<int>(r[3].get<float>());
        long inside = 0, strokes = 0;
        for (int y = std::max(0, top); y < std::min(picture.height, bottom); ++y)
            for (int x = std::max(0, left); x < std::min(picture.width, right); ++x) {
                const unsigned char* p =
                    picture.pixels + (static_cast<std::size_t>(y) * picture.width + x) * 4;
                ++inside;
                bool near = true;
                for (int c = 0; c < 3; ++c)
                    near = near && std::abs(p[c] / 255.0f - tc[c].get<float>()) < 0.12f;
                strokes += near ? 1 : 0;
            }
        double share = inside > 0 ? static_cast<double>(strokes) / static_cast<double>(inside) : 0.0;
        Check(strokes >= 300 && share < 0.5, "title text in its rectangle: " + std::to_string(strokes) +
                                                 " text-coloured pixels of " + std::to_string(inside));
    } else {
        Check(false, "the probes name the title's rectangle");
    }

    stbi_image_free(picture.pixels);
    return failures == 0 ? 0 : 1;
}
