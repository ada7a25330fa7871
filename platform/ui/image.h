#pragma once
// An image: a sprite (or a flat colour without one) drawn into the rectangle, stretched (simple), nine-sliced
// by the sprite's borders (sliced) or cut to a fraction along one axis (filled).

#include <memory>
#include <string_view>

#include "platform/scene/asset_ref.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_sprite_library.h"

namespace Platform {

enum class ImageType : std::uint8_t { Simple, Sliced, Filled };
enum class FillMethod : std::uint8_t { Horizontal, Vertical };

template <>
struct EnumNames<ImageType> {
    static std::span<const EnumName> Get();
};
template <>
struct EnumNames<FillMethod> {
    static std::span<const EnumName> Get();
};

class Image : public Graphic {
public:
    // Sprite
    // ----------------------------------------------------------------------------------------------------
    const UiSprite* Sprite() const { return sprite.Get(); }
    const std::string& SpriteName() const { return sprite.Name(); }
    // False, with an error line, when no sprite has that name (the image then draws its flat colour).
    bool SetSprite(std::string_view name);
    void SetSprite(std::string_view name, std::shared_ptr<const UiSprite> value);
    void ClearSprite();
    void SetNativeSize();  // the rectangle takes the sprite's size in pixels (as canvas units)

    // Shape
    // -----------------------------------------------------------------------------------------------------
    ImageType Type() const { return type; }
    void SetType(ImageType value);
    FillMethod GetFillMethod() const { return fillMethod; }
    void SetFillMethod(FillMethod value);
    bool FillFromEnd() const { return fillFromEnd; }  // false: from the left or bottom
    void SetFillFromEnd(bool value);
    float FillAmount() const { return fillAmount; }  // 0..1
    void SetFillAmount(float value);
    float PixelsPerUnit() const { return pixelsPerUnit; }  // sprite pixels per canvas unit for sliced borders
    void SetPixelsPerUnit(float value);

    void PopulateMesh(UiMesh& mesh) override;
    UiTextureRef Texture() const override;
    void VisitFields(FieldVisitor& visitor) override;

private:
    void AddSliced(UiMesh& mesh, const UiRect& rect, UiColor32 c, const UiTextureRef& texture) const;

    AssetRef<UiSprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    bool fillFromEnd = false;
    float fillAmount = 1.0f;
    float pixelsPerUnit = 1.0f;

    mutable const UiSprite* textureFor = nullptr;  // the sprite `textureId` was interned for
    mutable UiTextureId textureId = kUiAtlasTexture;
};

}  // namespace Platform
