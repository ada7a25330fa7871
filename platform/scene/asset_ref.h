#pragma once
// A reference to a shared, read-only asset by name (materials, sprites, clips, controllers). Each asset type
// provides `AssetLoader<T>::Load(name)` returning the shared asset or null.

#include <memory>
#include <string_view>

#include "platform/scene/fields.h"

namespace Platform {

template <class T>
struct AssetLoader;  // static std::shared_ptr<const T> Load(std::string_view name);

template <class T>
class AssetRef : public AssetRefBase {
public:
    AssetRef() = default;

    const T* Get() const { return asset.get(); }
    const T* operator->() const { return asset.get(); }
    explicit operator bool() const { return asset != nullptr; }
    const std::shared_ptr<const T>& Shared() const { return asset; }

    void Set(std::string_view assetName, std::shared_ptr<const T> value) {
        name = assetName;
        asset = std::move(value);
    }

    bool Load(std::string_view assetName) override {
        std::shared_ptr<const T> loaded = AssetLoader<T>::Load(assetName);
        if (!loaded) {
            Reset();
            return false;
        }
        Set(assetName, std::move(loaded));
        return true;
    }
    void CopyFrom(const AssetRefBase& other) override {
        const auto& o = static_cast<const AssetRef&>(other);
        name = o.name;
        asset = o.asset;
    }
    bool IsLoaded() const override { return asset != nullptr; }
    void Reset() override {
        name.clear();
        asset.reset();
    }

private:
    std::shared_ptr<const T> asset;
};

}  // namespace Platform
