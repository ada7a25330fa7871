/*
 * Keeps a two-way table under one mutex, with ids leading from name to index and names leading
 * back; entries are never removed, so an id stays valid.
 */
#include "platform/render/texture_names.h"

#include <map>
#include <mutex>
#include <vector>

namespace Platform {

namespace {

struct Table {
    std::mutex mutex;
    // The empty string occupies index 0, so the first interned name gets id 1.
    std::vector<std::string> names{std::string()};
    std::map<std::string, std::uint32_t, std::less<>> ids;
};

Table& Names() {
    static Table table;
    return table;
}

}  // namespace

std::uint32_t TextureNames::Intern(std::string_view name) {
    if (name.empty()) return 0;
    Table& t = Names();
    std::lock_guard lock(t.mutex);
    auto found = t.ids.find(name);
    if (found != t.ids.end()) return found->second;
    auto id = static_cast<std::uint32_t>(t.names.size());
    t.names.emplace_back(name);
    t.ids.emplace(std::string(name), id);
    return id;
}

std::string TextureNames::Name(std::uint32_t id) {
    Table& t = Names();
    std::lock_guard lock(t.mutex);
    // Returned by value, since a later Intern may move the strings once the lock is released.
    return id < t.names.size() ? t.names[id] : std::string();
}

}  // namespace Platform
