/*
 * Keeps one ImGui context alive for the overlay's lifetime, feeds it SDL events and runs one ImGui
 * frame per Draw. That frame is opened and rendered even while the overlay is hidden; the visible
 * flag only decides whether windows are built in it. RenderDrawData then converts the finished
 * draw lists into pixel-space vertices and clip rectangles for the GlRenderer. The font atlas
 * texture is owned here, and its handle travels through ImGui as a texture id and comes back in
 * the draw commands.
 */
#include "platform/app/debug_overlay.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "platform/assets/field_dump.h"

namespace Platform {

// The renderer is kept by reference, so it must outlive the overlay. The ImGui context has to
// exist before GetIO or the SDL back end is used.
DebugOverlay::DebugOverlay(SDL_Window* window, void* glContext, GlRenderer& backEnd) : gl(backEnd) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini next to the game
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(window, glContext);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // No ImGui renderer back end is installed, so the atlas is built and uploaded here; NewFrame
    // needs it built. The pixels remain ImGui's.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    fontTexture = gl.CreateTexture(w, h, pixels);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(fontTexture)));
}

DebugOverlay::~DebugOverlay() {
    // The SDL back end goes first because it still uses the context destroyed on the next line.
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    gl.DeleteTexture(fontTexture);
}

bool DebugOverlay::ProcessEvent(const SDL_Event& event) {
    // Forwarded even while hidden, so that ImGui does not miss a key or button release and show it
    // as held later.
    ImGui_ImplSDL2_ProcessEvent(&event);
    if (!visible) return false;
    const ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
            // NewFrame works out both capture flags, so the answer reflects the last Draw and not
            // this very event.
            return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            return io.WantCaptureKeyboard;
        default:
            return false;
    }
}

void DebugOverlay::Inspector(Engine& engine) {
    struct Walk {
        static void Node(SceneObject* o) {
            // Every object node uses the same literal id, so the instance id is what keeps
            // siblings apart. Because the label is not part of the id, a node stays open when its
            // object is renamed or deactivated.
            ImGui::PushID(o->InstanceId());
            bool open = ImGui::TreeNode("node", "%s%s", o->Name().c_str(),
                                        o->ActiveInHierarchy() ? "" : "  (inactive)");
            if (open) {
                for (const auto& c : o->Components()) {
                    if (c->IsDestroyed()) continue;
                    std::string type = c->TypeName();
                    if (ImGui::TreeNode(c.get(), "[%s]", type.empty() ? "component" : type.c_str())) {
                        // Fields are dumped only for expanded components, again on every frame, so
                        // the values shown are live.
                        const std::string fields = FieldDump::DumpFields(*c);
                        ImGui::TextUnformatted(fields.c_str(), fields.c_str() + fields.size());
                        ImGui::TreePop();
                    }
                }
                // Children are visited only under an open node, which keeps a collapsed tree
                // cheap. TreePop must match an open TreeNode, while PopID runs either way.
                for (Transform* child : o->GetTransform()->Children()) Node(child->GetSceneObject());
                ImGui::TreePop();
            }
            ImGui::PopID();
        }
    };
    for (SceneObject* root : engine.Roots()) Walk::Node(root);
}

void DebugOverlay::Draw(Engine& engine, const FrameReport& report, int drawableWidth, int drawableHeight) {
    // The first frame seeds the average; later ones count for 5%. An average of 0.016 s and a
    // frame of 0.036 s give 0.0152 + 0.0018 = 0.017 s, shown as 17.00 ms and 59 fps.
    frameAverage =
        frameAverage <= 0.0f ? report.frameSeconds : frameAverage * 0.95f + report.frameSeconds * 0.05f;
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    if (visible) {
        ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ImVec2(300, 0), ImGuiCond_FirstUseEver);
        ImGui::Begin("Frame (F1)");
        ImGui::Text("frame %.2f ms  (%.0f fps)", frameAverage * 1000.0f,
                    frameAverage > 0 ? 1.0f / frameAverage : 0.0f);
        ImGui::Text("draw calls %u", report.drawCalls);
        ImGui::Text("triangles %llu", static_cast<unsigned long long>(report.triangles));
        ImGui::Text("renderers %u visible of %u", report.renderersVisible, report.renderers);
        ImGui::Text("live objects %zu", engine.ObjectCount());
        ImGui::TextWrapped("context %s", report.context);
        ImGui::Checkbox("shapes (physics, sensors, navmesh)", &showShapes);
        for (const DebugToggle& toggle : toggles) {
            if (!toggle.get || !toggle.set) continue;
            // The state is read anew each frame, so changes made elsewhere show up; set runs only
            // in the frame of a click.
            bool on = toggle.get();
            if (ImGui::Checkbox(toggle.label.c_str(), &on)) toggle.set(on);
        }
        ImGui::End();

        // Below the frame window, which grows by a line for each of the program's check boxes.
        ImGui::SetNextWindowPos(ImVec2(8, 190 + 24 * static_cast<float>(toggles.size())),
                                ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ImVec2(360, 420), ImGuiCond_FirstUseEver);
        ImGui::Begin("Scene");
        Inspector(engine);
        ImGui::End();
    }
    // Also closes the frame when no window was built, since each NewFrame needs its end before the
    // next.
    ImGui::Render();
    RenderDrawData(drawableWidth, drawableHeight);
}

void DebugOverlay::RenderDrawData(int drawableWidth, int drawableHeight) {
    (void)drawableWidth;
    (void)drawableHeight;
    const ImDrawData* data = ImGui::GetDrawData();
    if (data == nullptr || data->CmdListsCount == 0) return;
    const ImVec2 scale = data->FramebufferScale;
    const ImVec2 origin = data->DisplayPos;
    static_assert(sizeof(ImDrawIdx) == sizeof(std::uint16_t), "ImGui's default 16-bit indices");
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        // Indices are relative to their own list, so vertices are converted list by list. The
        // buffer is reused to avoid an allocation per list.
        scratch.resize(static_cast<std::size_t>(list->VtxBuffer.Size));
        for (int i = 0; i < list->VtxBuffer.Size; ++i) {
            const ImDrawVert& v = list->VtxBuffer[i];
            scratch[static_cast<std::size_t>(i)] = {
                {(v.pos.x - origin.x) * scale.x, (v.pos.y - origin.y) * scale.y}, {v.uv.x, v.uv.y}, v.col};
        }
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback != nullptr) continue;
            // ImGui gives the clip as two corners, the renderer gets origin and size in pixels.
            // With origin 0 and scale 2, corners (10, 20) and (110, 70) become x 20, y 40, width
            // 200, height 100.
            Vector4 clip{(cmd.ClipRect.x - origin.x) * scale.x, (cmd.ClipRect.y - origin.y) * scale.y,
                         (cmd.ClipRect.z - cmd.ClipRect.x) * scale.x,
                         (cmd.ClipRect.w - cmd.ClipRect.y) * scale.y};
            if (clip.z <= 0.0f || clip.w <= 0.0f) continue;
            std::span<const std::uint16_t> indices(list->IdxBuffer.Data + cmd.IdxOffset, cmd.ElemCount);
            gl.DrawScreen(scratch, indices,
                          static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(cmd.TextureId)), clip);
        }
    }
}

}  // namespace Platform
