/*
 * Turns a sprite, or a flat colour without one, into quads covering the element's rectangle.
 * Setters store their value and mark the vertices dirty; the geometry itself is built later in
 * PopulateMesh, which picks a plain quad, up to nine slices or one cut quad by type. Texture
 * supplies the atlas or texture id and the sprite's coordinate range, and both mesh paths cut that
 * range alongside the rectangle.
 */
#include "platform/ui/image.h"

#include <algorithm>

#include "platform/log/log.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace Platform {

namespace {
// The numbers must equal the enumerator values in the header, so reordering either enum means
// changing its table too.
constexpr EnumName kImageTypeNames[] = {{"Simple", 0}, {"Sliced", 1}, {"Filled", 2}};
constexpr EnumName kFillMethodNames[] = {{"Horizontal", 0}, {"Vertical", 1}};
}  // namespace

std::span<const EnumName> EnumNames<ImageType>::Get() {
    return kImageTypeNames;
}
std::span<const EnumName> EnumNames<FillMethod>::Get() {
    return kFillMethodNames;
}

// Sprite
// ----------------------------------------------------------------------------------------------------------

bool Image::SetSprite(std::string_view name) {
    std::shared_ptr<const UiSprite> found = UiSpriteLibrary::Find(name);
    if (!found) {
        Log::Error("Image: no sprite named '" + std::string(name) + "'");
        ClearSprite();
        return false;
    }
    // The two-argument overload takes over the reference and marks the mesh dirty, so both ways of
    // setting a sprite share one path.
    SetSprite(name, std::move(found));
    return true;
}

void Image::SetSprite(std::string_view name, std::shared_ptr<const UiSprite> value) {
    sprite.Set(name, std::move(value));
    SetVerticesDirty();
}

void Image::ClearSprite() {
    sprite.Set("", nullptr);
    SetVerticesDirty();
}

void Image::SetNativeSize() {
    // Sprite pixels become canvas units: 200 pixels at 2 pixels per unit give 100 units. The floor
    // keeps the divisor above zero, and without a sprite or a rectangle the size stays as it was.
    if (const UiSprite* s = sprite.Get())
        if (RectTransform* rect = GetRectTransform()) rect->SetSize(s->size / std::max(pixelsPerUnit, 1e-6f));
}

void Image::SetType(ImageType value) {
    type = value;
    SetVerticesDirty();
}
void Image::SetFillMethod(FillMethod value) {
    fillMethod = value;
    SetVerticesDirty();
}
void Image::SetFillFromEnd(bool value) {
    fillFromEnd = value;
    SetVerticesDirty();
}
void Image::SetFillAmount(float value) {
    const float clamped = std::clamp(value, 0.0f, 1.0f);
    // Compared after clamping, so setting 1.5 on a full image costs no rebuild.
    if (clamped == fillAmount) return;
    fillAmount = clamped;
    SetVerticesDirty();
}
void Image::SetPixelsPerUnit(float value) {
    pixelsPerUnit = std::max(value, 1e-6f);
    SetVerticesDirty();
}

UiTextureRef Image::Texture() const {
    const UiSprite* s = sprite.Get();
    // The white texture leaves the vertex colour as it is, which gives the flat colour.
    if (s == nullptr || s->texture.empty()) return UiTextureRef::White();
    // The id is looked up by name once per sprite and kept in mutable members, because this const
    // method runs on every mesh build.
    if (textureFor != s) {
        textureId = GetSceneObject()->GetEngine()->Service<UiSystem>().TextureId(s->texture);
        textureFor = s;
    }
    return {textureId, s->uvMin, s->uvMax};
}

// Mesh
// ------------------------------------------------------------------------------------------------------------

void Image::PopulateMesh(UiMesh& mesh) {
    const UiRect rect = Rect();
    const UiColor32 c = UiColor32::From(color);
    const UiTextureRef texture = Texture();
    // AddSliced dereferences the sprite, so a sliced image without one has to fall through to the
    // plain quad below.
    if (type == ImageType::Sliced && sprite.Get() != nullptr) {
        AddSliced(mesh, rect, c, texture);
        return;
    }
    if (type != ImageType::Filled) {
        mesh.AddQuad(rect.Min(), rect.Max(), c, texture.uvMin, texture.uvMax);
        return;
    }
    if (fillAmount <= 0.0f) return;
    // Cut the quad and its texture coordinates at the same fraction (texture v runs down, y runs up).
    Vector2 min = rect.Min(), max = rect.Max(), uvMin = texture.uvMin, uvMax = texture.uvMax;
    // With width 200, u from 0 to 1 and a fraction of 0.25, filling from the left keeps 50 units
    // and u 0 to 0.25; filling from the end keeps the last 50 and u 0.75 to 1.
    const float f = fillAmount;
    if (fillMethod == FillMethod::Horizontal) {
        if (fillFromEnd) {
            min.x = max.x - rect.width * f;
            uvMin.x = uvMax.x - (uvMax.x - uvMin.x) * f;
        } else {
            max.x = min.x + rect.width * f;
            uvMax.x = uvMin.x + (uvMax.x - uvMin.x) * f;
        }
    } else {
        if (fillFromEnd) {
            min.y = max.y - rect.height * f;
            // Keeping the top part of the rectangle means keeping the small v values, so the upper
            // v limit moves while the lower y edge does.
            uvMax.y = uvMin.y + (uvMax.y - uvMin.y) * f;
        } else {
            max.y = min.y + rect.height * f;
            uvMin.y = uvMax.y - (uvMax.y - uvMin.y) * f;
        }
    }
    mesh.AddQuad(min, max, c, uvMin, uvMax);
}

void Image::AddSliced(UiMesh& mesh, const UiRect& rect, UiColor32 c, const UiTextureRef& texture) const {
    const UiSprite& s = *sprite.Get();
    // Borders in local units; when the rectangle is smaller than both borders together, they shrink evenly.
    Vector2 low = Vector2(s.border.x, s.border.y) / pixelsPerUnit;
    Vector2 high = Vector2(s.border.z, s.border.w) / pixelsPerUnit;
    for (int axis = 0; axis < 2; ++axis) {
        const float total = low[axis] + high[axis];
        const float room = axis == 0 ? rect.width : rect.height;
        // Borders of 30 and 50 in a room of 40 are scaled by 40/80 to 15 and 25, so the inner cuts
        // meet instead of crossing. The second test avoids dividing by zero.
        if (total > room && total > 0.0f) {
            low[axis] *= room / total;
            high[axis] *= room / total;
        }
    }
    const float xs[4] = {rect.x, rect.x + low.x, rect.x + rect.width - high.x, rect.x + rect.width};
    const float ys[4] = {rect.y, rect.y + low.y, rect.y + rect.height - high.y, rect.y + rect.height};
    // Texture coordinates of the same cuts (u right, v down from the sprite's top).
    const Vector2 uvSize = texture.uvMax - texture.uvMin;
    // These use the unshrunk border in sprite pixels, so a squeezed corner still shows its whole
    // artwork. A 16 pixel border on a 64 pixel sprite takes a quarter of the u range.
    const float us[4] = {texture.uvMin.x, texture.uvMin.x + uvSize.x * s.border.x / std::max(s.size.x, 1.0f),
                         texture.uvMax.x - uvSize.x * s.border.z / std::max(s.size.x, 1.0f), texture.uvMax.x};
    // Row 0 is the bottom row, so the list starts at the largest v and falls; border y is the
    // bottom border and w the top one.
    const float vs[4] = {texture.uvMax.y, texture.uvMax.y - uvSize.y * s.border.y / std::max(s.size.y, 1.0f),
                         texture.uvMin.y + uvSize.y * s.border.w / std::max(s.size.y, 1.0f), texture.uvMin.y};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // A zero border or a collapsed middle gives a cell without area, which is skipped.
            // With all borders zero only the middle quad remains.
            if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
            mesh.AddQuad({xs[col], ys[row]}, {xs[col + 1], ys[row + 1]}, c, {us[col], vs[row + 1]},
                         {us[col + 1], vs[row]});
        }
    }
}

void Image::VisitFields(FieldVisitor& v) {
    Graphic::VisitFields(v);
    v.Field("sprite", sprite);
    v.Field("type", type);
    v.Field("fillMethod", fillMethod);
    v.Field("fillFromEnd", fillFromEnd);
    v.Field("fillAmount", fillAmount);
    v.Field("pixelsPerUnit", pixelsPerUnit);
}

}  // namespace Platform
