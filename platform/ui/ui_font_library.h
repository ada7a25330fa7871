#pragma once
// Fonts by name for one engine, read on first use. The default font is the system's DejaVu Sans; its file
// path is named in one place (DefaultFontPath) and any name can be pointed at another file with Register.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/ui_font.h"

namespace Platform {

class UiFontLibrary {
public:
    static constexpr std::string_view DefaultFontName = "DejaVuSans";
    static const char* DefaultFontPath();

    UiFontLibrary();
    // Points `name` at a font file; a font already read under that name is read again on its next use.
    void Register(std::string name, std::string path);
    // The font, read on first use; null when unknown or unreadable (one error line per name).
    UiFont* Find(std::string_view name);

private:
    struct Entry {
        std::string name;
        std::string path;
        std::unique_ptr<UiFont> font;
        bool failed = false;
    };
    std::vector<Entry> entries;
    std::vector<std::string> unknownReported;
    std::uint16_t nextId = 0;
};

}  // namespace Platform
