/*
 * Keeps a list of font names and paths and loads each font when Find first asks for it,
 * remembering failures so that a bad file isn't read and reported again on every call.
 */
#include "platform/ui/ui_font_library.h"

#include <algorithm>

#include "platform/log/log.h"

namespace Platform {

// The one place the system font file is named (Debian's fonts-dejavu-core).
const char* UiFontLibrary::DefaultFontPath() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

UiFontLibrary::UiFontLibrary() {
    Register(std::string(DefaultFontName), DefaultFontPath());
}

void UiFontLibrary::Register(std::string name, std::string path) {
    for (Entry& e : entries) {
        if (e.name != name) continue;
        e.path = std::move(path);
        // The library owns the font, so pointers Find returned earlier for this name become
        // invalid here.
        e.font.reset();
        e.failed = false;
        return;
    }
    entries.push_back({std::move(name), std::move(path), nullptr, false});
}

UiFont* UiFontLibrary::Find(std::string_view name) {
    for (Entry& e : entries) {
        if (e.name != name) continue;
        if (e.font || e.failed) return e.font.get();
        // Every load takes a new id, so a replaced font doesn't share atlas keys with its
        // predecessor.
        e.font = UiFont::Load(e.path, nextId++);
        e.failed = e.font == nullptr;
        return e.font.get();
    }
    if (std::find(unknownReported.begin(), unknownReported.end(), name) == unknownReported.end()) {
        unknownReported.emplace_back(name);
        Log::Error("UI: no font named '" + std::string(name) + "'");
    }
    return nullptr;
}

}  // namespace Platform
