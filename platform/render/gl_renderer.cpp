/*
 * Draws a frame with OpenGL, on an ES 3.0 or desktop core context, from lists prepared by the
 * caller: instanced meshes with a shadow map, then world lines, triangles, particles and screen
 * triangles. The constructor builds the programs, streaming buffers and vertex arrays; meshes and
 * named images are uploaded on first use and kept until destruction. BeginFrame must come first in
 * a frame, since its size feeds the viewport, the screen projections and the scissor flip.
 * DrawScene clears the frame, so the other draws follow it, and they leave depth testing on and
 * blending off behind them.
 */
#include "platform/render/gl_renderer.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include <epoxy/gl.h>
#include <stb/stb_image.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/assets/resources.h"
#include "platform/log/log.h"
#include "platform/render/texture_names.h"

namespace Platform {

namespace {

// Four matrix columns, three normal rows, colour and emission at 16 bytes each make 9 * 16 = 144.
// A field added to the struct has to be matched in BindInstances and in both vertex shaders.
static_assert(sizeof(InstanceData) == 144, "the instance layout of the lit and depth shaders");
// Two position floats, two texture coordinates and four colour bytes: 8 + 8 + 4 = 20. The world
// vertex has a third position float, hence 24.
static_assert(sizeof(ScreenVertex) == 20);
static_assert(sizeof(WorldVertex) == 24);
// Nine floats: four for centre and size, four for colour, one for rotation.
static_assert(sizeof(ParticleQuad) == 36);

// Instanced surfaces: per-instance model matrix, normal matrix rows, colour and emission (a: 0 lit, 1 lit and
// shadowed, 2 unlit).
constexpr const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iNormal0;
layout(location = 8) in vec4 iNormal1;
layout(location = 9) in vec4 iNormal2;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iEmission;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vEmission;
out vec4 vShadow;
void main() {
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
    vNormal = vec3(dot(iNormal0.xyz, aNormal), dot(iNormal1.xyz, aNormal), dot(iNormal2.xyz, aNormal));
    vUv = aUv * vec2(iNormal0.w, iNormal1.w);
    vColor = iColor;
    vEmission = iEmission;
    vShadow = uLightViewProjection * world;
    gl_Position = uViewProjection * world;
}
)";

// Lit averages nine depth comparisons, one shadow texel apart, into a fraction from 0 (blocked) to
// 1; points outside the map count as lit. The bias grows from 1x on a surface facing the light to
// 4x at a grazing angle, where one shadow texel spans more depth. The emission alpha is tested at
// 0.5 and 1.5, midway between its flag values. With a strength of 0.6, a fully blocked point keeps
// 1 - 0.6 = 0.4 of its direct light and all of its ambient light.
constexpr const char* kLitFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vEmission;
in vec4 vShadow;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uShadows;
uniform float uShadowStrength;
uniform float uShadowBias;
uniform float uShadowTexel;
out vec4 fragColor;
float Lit(float slope) {
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
    float z = p.z - uShadowBias * (1.0 + 3.0 * slope);
    float sum = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            sum += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * uShadowTexel, z));
    return sum / 9.0;
}
void main() {
    vec4 base = vColor * texture(uTexture, vUv);
    if (vEmission.a > 1.5) {
        fragColor = vec4(base.rgb + vEmission.rgb, base.a);
        return;
    }
    vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
    float facing = dot(n, -uLightDirection);
    float direct = max(facing, 0.0);
    if (uShadows > 0.5 && vEmission.a > 0.5 && direct > 0.0)
        direct *= 1.0 - uShadowStrength * (1.0 - Lit(1.0 - clamp(facing, 0.0, 1.0)));
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    fragColor = vec4(base.rgb * (ambient + uLightColor * direct) + vEmission.rgb, base.a);
}
)";

// The attribute locations match those of the lit shader, so one vertex array per mesh serves both
// passes; normals, texture coordinates and colours are simply not read.
constexpr const char* kDepthVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uViewProjection;
void main() {
    gl_Position = uViewProjection * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
}
)";

// Depth is written without any fragment output, but the program still needs a fragment stage.
constexpr const char* kDepthFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// Lines and strips in the world, and screen triangles: position, texture coordinate, colour.
constexpr const char* kStreamVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Shared by the stream, screen and particle programs, whose vertex shaders all output vUv and
// vColor.
constexpr const char* kTexturedFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

// Positions are in pixels; the projection set by the caller decides whether y runs down or up.
constexpr const char* kScreenVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// Each corner is rotated, scaled by iCenter.w and laid along the camera's right and up vectors, so
// the quad faces the viewer. Corners lie at -0.5 and 0.5, which makes iCenter.w the full side
// length and aCorner + 0.5 the texture coordinate.
constexpr const char* kParticleVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCenter;
layout(location = 2) in vec4 iColor;
layout(location = 3) in float iRotation;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vUv;
out vec4 vColor;
void main() {
    float c = cos(iRotation);
    float s = sin(iRotation);
    vec2 corner = vec2(c * aCorner.x - s * aCorner.y, s * aCorner.x + c * aCorner.y) * iCenter.w;
    vec3 world = iCenter.xyz + uCameraRight * corner.x + uCameraUp * corner.y;
    vUv = aCorner + 0.5;
    vColor = iColor;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Records the attribute in the bound vertex array, reading from whatever GL_ARRAY_BUFFER is bound
// at this moment; both must be bound first. A divisor of 0 advances per vertex, 1 per instance.
void Attribute(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
               std::size_t offset, GLuint divisor = 0) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, type, normalized, stride, reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(index, divisor);
}

// Replaces the buffer's whole storage, so the driver need not wait for earlier draws that still
// read the old contents. For an index buffer the target vertex array must be bound, as that
// binding belongs to it.
void UploadStream(GLuint buffer, GLenum target, const void* data, std::size_t bytes) {
    glBindBuffer(target, buffer);
    glBufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
}

}  // namespace

// Needs a current GL context. The flag ok ends up false if a program fails to build or the shadow
// framebuffer is incomplete; the first failing program stops the later ones from being built, but
// the remaining setup still runs.
GlRenderer::GlRenderer(bool esContext) : es(esContext) {
    ok = lit.Build("lit", kLitVertex, kLitFragment, es) &&
         depth.Build("depth", kDepthVertex, kDepthFragment, es) &&
         stream.Build("stream", kStreamVertex, kTexturedFragment, es) &&
         screen.Build("screen", kScreenVertex, kTexturedFragment, es) &&
         particles.Build("particles", kParticleVertex, kTexturedFragment, es);

    // Multiplying by a white texel leaves the vertex colour as it is, so untextured draws can use
    // the textured shaders.
    const std::uint8_t whitePixel[4] = {255, 255, 255, 255};
    white = CreateTexture(1, 1, whitePixel, false);
    std::vector<std::uint8_t> dot(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Texel centres are mapped to -1..1: x = 0 gives 0.5 / 16 - 1 = -0.96875 and x = 31
            // gives 0.96875, so the dot is symmetric.
            float dx = (static_cast<float>(x) + 0.5f) / 16.0f - 1.0f;
            float dy = (static_cast<float>(y) + 0.5f) / 16.0f - 1.0f;
            // Falls from near 1 in the middle to 0 at the circle's edge; the clamp catches the
            // corners, whose distance of about 1.37 would give a negative value.
            float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            std::uint8_t* p = &dot[static_cast<std::size_t>((y * 32 + x) * 4)];
            p[0] = p[1] = p[2] = 255;
            // The smoothstep curve softens both ends of the fall-off: a = 0.25 gives 0.0625 * 2.5
            // = 0.15625, stored as 39.
            p[3] = static_cast<std::uint8_t>(a * a * (3.0f - 2.0f * a) * 255.0f);
        }
    softDot = CreateTexture(32, 32, dot.data());

    glGenBuffers(1, &instanceBuffer);

    // Shadow map: a depth texture compared in the shader, filtered for soft edges.
    glGenTextures(1, &shadowTexture);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, RenderLists::ShadowMapSize,
                 RenderLists::ShadowMapSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Comparison mode is what a sampler2DShadow reads. A sample gives 1 where the reference depth
    // is at most the stored one, and linear filtering blends the comparison results rather than
    // the depths.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    // There is no colour attachment, so drawing and reading colour are both turned off; desktop GL
    // 3.3 would otherwise report the framebuffer as incomplete.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("Renderer: the shadow map framebuffer is incomplete");
        ok = false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // Streams.
    glGenVertexArrays(1, &streamVao);
    glGenBuffers(1, &streamVertices);
    glGenBuffers(1, &streamIndices);
    // The vertex array remembers the attribute layout and the buffer behind it. Later uploads
    // change the contents of the same buffer name, so this setup is needed only once.
    glBindVertexArray(streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, streamVertices);
    Attribute(0, 3, GL_FLOAT, GL_FALSE, sizeof(WorldVertex), offsetof(WorldVertex, position));
    Attribute(1, 2, GL_FLOAT, GL_FALSE, sizeof(WorldVertex), offsetof(WorldVertex, uv));
    Attribute(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(WorldVertex), offsetof(WorldVertex, color));
    // The index buffer binding is stored in the vertex array, so it has to be made while streamVao
    // is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIndices);

    glGenVertexArrays(1, &screenVao);
    glGenBuffers(1, &screenVertices);
    glGenBuffers(1, &screenIndices);
    glBindVertexArray(screenVao);
    glBindBuffer(GL_ARRAY_BUFFER, screenVertices);
    Attribute(0, 2, GL_FLOAT, GL_FALSE, sizeof(ScreenVertex), offsetof(ScreenVertex, position));
    Attribute(1, 2, GL_FLOAT, GL_FALSE, sizeof(ScreenVertex), offsetof(ScreenVertex, uv));
    Attribute(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ScreenVertex), offsetof(ScreenVertex, color));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, screenIndices);

    glGenVertexArrays(1, &particleVao);
    glGenBuffers(1, &particleCorners);
    glGenBuffers(1, &particleInstances);
    glBindVertexArray(particleVao);
    // Ordered for a triangle strip: bottom left, bottom right, top left, top right.
    const float corners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glBindBuffer(GL_ARRAY_BUFFER, particleCorners);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    Attribute(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), 0);
    glBindBuffer(GL_ARRAY_BUFFER, particleInstances);
    // From here on the attributes advance once per particle, while the four corners above repeat
    // for each one.
    Attribute(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleQuad), offsetof(ParticleQuad, position), 1);
    Attribute(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleQuad), offsetof(ParticleQuad, color), 1);
    Attribute(3, 1, GL_FLOAT, GL_FALSE, sizeof(ParticleQuad), offsetof(ParticleQuad, rotation), 1);
    glBindVertexArray(0);

    // Sampler uniforms keep their value in the program, so they are set once here. The depth
    // program is left out because it samples nothing.
    for (GlProgram* p : {&lit, &stream, &screen, &particles}) {
        p->Use();
        glUniform1i(p->Uniform("uTexture"), 0);
    }
    // The shadow map needs a unit of its own: GL rejects a draw in which samplers of different
    // types share one unit.
    lit.Use();
    glUniform1i(lit.Uniform("uShadowMap"), 1);
    glUseProgram(0);
}

// Must run while the GL context is current. Names of 0, left by unused mesh slots or images that
// failed to load, are ignored by the delete calls. The programs are released afterwards by their
// own destructors.
GlRenderer::~GlRenderer() {
    for (const GpuMesh& m : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vertexBuffer);
        glDeleteBuffers(1, &m.indexBuffer);
    }
    for (auto& [id, texture] : textures) DeleteTexture(texture);
    for (GLuint* t : {&white, &softDot, &shadowTexture}) glDeleteTextures(1, t);
    glDeleteFramebuffers(1, &shadowFramebuffer);
    for (GLuint* vao : {&streamVao, &screenVao, &particleVao}) glDeleteVertexArrays(1, vao);
    for (GLuint* b : {&instanceBuffer, &streamVertices, &streamIndices, &screenVertices, &screenIndices,
                      &particleCorners, &particleInstances})
        glDeleteBuffers(1, b);
}

// Textures
// ---------------------------------------------------------------------------------------------------

std::uint32_t GlRenderer::CreateTexture(int w, int h, const std::uint8_t* rgba, bool smooth) {
    // The new texture stays bound to the active unit on return; TextureFor depends on that to
    // change its settings.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // GL's default minifying filter expects mipmaps, and without them the texture would be
    // incomplete, so a plain filter is set here.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

// Respecifies the whole image, so the size may differ from before; the filter and wrap settings
// stay with the texture.
void GlRenderer::UpdateTexture(std::uint32_t glTexture, int w, int h, const std::uint8_t* rgba) {
    glBindTexture(GL_TEXTURE_2D, glTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

// Makes a texture with one byte per texel. The settings are made before any pixels exist, and
// UpdateAlphaTexture then supplies the first image.
std::uint32_t GlRenderer::CreateAlphaTexture(int w, int h, const std::uint8_t* alpha) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampled as (1, 1, 1, texel), so text and flat colours share the textured shader.
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    // Set channel by channel, because ES 3.0 has no single parameter that takes all four.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
    UpdateAlphaTexture(texture, w, h, alpha);
    return texture;
}

void GlRenderer::UpdateAlphaTexture(std::uint32_t glTexture, int w, int h, const std::uint8_t* alpha) {
    glBindTexture(GL_TEXTURE_2D, glTexture);
    // Rows are tightly packed. With GL's default alignment of 4, a 5-pixel row would be read as 8
    // bytes and the image would come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, alpha);
}

void GlRenderer::DeleteTexture(std::uint32_t glTexture) {
    GLuint t = glTexture;
    glDeleteTextures(1, &t);
}

// Maps a texture id to a GL texture, loading the image on first request. Id 0 and images that
// cannot be read give the white texture, so callers always have something to bind. A load changes
// the binding of the active unit.
std::uint32_t GlRenderer::TextureFor(std::uint32_t textureId) {
    if (textureId == 0) return white;
    auto found = textures.find(textureId);
    if (found != textures.end()) return found->second != 0 ? found->second : white;  // 0: failed to load
    const std::string name = TextureNames::Name(textureId);
    std::filesystem::path path;
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = nullptr;
    // The last argument makes the decoder return four channels whatever the file holds, which
    // matches the RGBA upload. If the name is invalid or not found, pixels stays null and takes
    // the error path.
    if (Resources::IsValidName(name) && Resources::Find(name, path) == Resources::PathStatus::Found)
        pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    GLuint texture = white;
    if (pixels == nullptr) {
        Log::Error("Renderer: cannot read the image " + Resources::Label(name));
    } else {
        texture = CreateTexture(w, h, pixels);
        // World surfaces may tile their texture, so the edge clamping set by CreateTexture is
        // replaced. These calls act on the texture it left bound.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        // This filter needs the full mipmap chain, which the next call builds from the image just
        // uploaded.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glGenerateMipmap(GL_TEXTURE_2D);
        stbi_image_free(pixels);
    }
    // A failure is stored as 0, so it is logged once and the file is not tried again in later
    // frames. Storing white's own name would make the destructor's loop treat it as a loaded
    // image.
    textures.emplace(textureId, texture == white ? 0u : texture);
    return texture;
}

// Frames
// -----------------------------------------------------------------------------------------------------

void GlRenderer::BeginFrame(int w, int h) {
    // A minimised window may report 0, and the screen projections divide by these values.
    width = std::max(1, w);
    height = std::max(1, h);
    // The counters cover one frame, from this call to the next.
    stats = {};
    glViewport(0, 0, width, height);
}

// Returns the GL buffers of a mesh, creating them the first time its id is seen. Later changes to
// the mesh's vertices or indices are not picked up, since an existing entry returns early. The
// reference is good only until another call grows the vector.
const GlRenderer::GpuMesh& GlRenderer::Upload(const Mesh& mesh) {
    // Ids index the vector directly: id 7 in an empty vector makes eight slots, and those not yet
    // used keep a vertex array of 0.
    if (meshes.size() <= mesh.Id()) meshes.resize(mesh.Id() + 1);
    GpuMesh& gpu = meshes[mesh.Id()];
    if (gpu.vao != 0) return gpu;
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vertexBuffer);
    glGenBuffers(1, &gpu.indexBuffer);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    Attribute(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), offsetof(MeshVertex, position));
    Attribute(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), offsetof(MeshVertex, normal));
    Attribute(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), offsetof(MeshVertex, uv));
    // Bound while the mesh's vertex array is, so drawing needs only the vertex array. The indices
    // are 16 bits wide, matching GL_UNSIGNED_SHORT in DrawBatches.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint16_t)), mesh.indices.data(),
                 GL_STATIC_DRAW);
    gpu.indexCount = static_cast<std::int32_t>(mesh.indices.size());
    return gpu;
}

// Changes the bound vertex array, so the mesh's own must be bound first. It runs for each batch,
// because one mesh may be drawn from different places in the instance buffer.
void GlRenderer::BindInstances(std::uint32_t firstInstance) {
    // ES 3.0 has no base instance: point the instance attributes at the batch's first instance instead.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // Batch offsets count whole instances: a first instance of 5 starts at 5 * 144 = 720 bytes.
    const std::size_t base = static_cast<std::size_t>(firstInstance) * sizeof(InstanceData);
    constexpr GLsizei stride = sizeof(InstanceData);
    // A mat4 attribute takes four locations, one per column of 16 bytes; locations 3 to 6 read the
    // start of the instance.
    for (GLuint i = 0; i < 4; ++i) Attribute(3 + i, 4, GL_FLOAT, GL_FALSE, stride, base + 16 * i, 1);
    for (GLuint i = 0; i < 3; ++i)
        Attribute(7 + i, 4, GL_FLOAT, GL_FALSE, stride, base + offsetof(InstanceData, normalMatrix) + 16 * i,
                  1);
    Attribute(10, 4, GL_FLOAT, GL_FALSE, stride, base + offsetof(InstanceData, color), 1);
    Attribute(11, 4, GL_FLOAT, GL_FALSE, stride, base + offsetof(InstanceData, emission), 1);
}

// Issues one instanced draw per batch, in list order. The caller sets the program, its uniforms
// and the blend and depth state beforehand. The shadow pass skips textures, as its shader reads
// none.
void GlRenderer::DrawBatches(std::span<const DrawBatch> batches, bool shadowPass) {
    for (const DrawBatch& b : batches) {
        const GpuMesh& gpu = Upload(*b.mesh);
        glBindVertexArray(gpu.vao);
        BindInstances(b.firstInstance);
        if (!shadowPass) {
            // Unit 0 is selected before TextureFor, since a first load binds its new texture to
            // the active unit and would otherwise displace the shadow map on unit 1.
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, TextureFor(b.textureId));
        }
        glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(b.instanceCount));
        ++stats.drawCalls;
        // Shadow draws are counted too. A batch of 10 instances with 36 indices adds 36 / 3 * 10 =
        // 120 triangles.
        stats.triangles += static_cast<std::uint64_t>(gpu.indexCount / 3) * b.instanceCount;
    }
}

// Renders the shadow casters' depth as seen from the light. It relies on DrawScene having filled
// the instance buffer and enabled depth testing, and it gives back the default framebuffer, the
// frame's viewport and the clockwise front face.
void GlRenderer::ShadowPass(const RenderLists& lists) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glViewport(0, 0, RenderLists::ShadowMapSize, RenderLists::ShadowMapSize);
    // Clearing depth obeys the depth mask, so writes must be on first.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Pushes the stored depth slightly away from the light, more on steep faces, so that surfaces
    // do not shadow themselves. It works together with the bias in the lit shader.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glFrontFace(GL_CCW);  // the light's view is not mirrored
    depth.Use();
    glUniformMatrix4fv(depth.Uniform("uViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(lists.Constants().lightViewProjection));
    DrawBatches(lists.ShadowBatches(), true);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glFrontFace(GL_CW);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The viewport is not part of the framebuffer, so it has to be set back to the size given to
    // BeginFrame.
    glViewport(0, 0, width, height);
}

void GlRenderer::SetBlend(BlendMode mode) {
    glEnable(GL_BLEND);
    if (mode == BlendMode::Additive)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Uploads all instances once, then draws shadows, opaque and transparent batches from that one
// buffer. The order matters: the shadow map must be finished before the lit shader samples it, and
// opaque depth must exist before transparent surfaces are tested against it.
void GlRenderer::DrawScene(const RenderLists& lists) {
    const FrameConstants& c = lists.Constants();
    std::span<const InstanceData> instances = lists.Instances();
    const std::size_t bytes = instances.size_bytes();
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // Growth at least doubles the storage, so a slowly growing scene does not reallocate each
    // frame: with 1440 bytes held and 1584 needed, it becomes 2880. It does not shrink again.
    if (bytes > instanceCapacity) {
        instanceCapacity = std::max(bytes, instanceCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The camera's view mirrors Z (world +Z forward, eye −Z), so outward faces, counter-clockwise in the
    // world, reach the screen clockwise.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    // A scissor rectangle would also limit the clears below and in the shadow pass.
    glDisable(GL_SCISSOR_TEST);
    if (c.shadows) ShadowPass(lists);

    glClearColor(c.background.r, c.background.g, c.background.b, 1.0f);
    // With depth writes off, the clear would leave the old depth in place.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    lit.Use();
    glUniformMatrix4fv(lit.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(c.viewProjection));
    glUniformMatrix4fv(lit.Uniform("uLightViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(c.lightViewProjection));
    glUniform3fv(lit.Uniform("uLightDirection"), 1, glm::value_ptr(c.lightDirection));
    glUniform3f(lit.Uniform("uLightColor"), c.lightColor.r, c.lightColor.g, c.lightColor.b);
    glUniform3f(lit.Uniform("uAmbientSky"), c.ambientSky.r, c.ambientSky.g, c.ambientSky.b);
    glUniform3f(lit.Uniform("uAmbientGround"), c.ambientGround.r, c.ambientGround.g, c.ambientGround.b);
    glUniform1f(lit.Uniform("uShadows"), c.shadows ? 1.0f : 0.0f);
    glUniform1f(lit.Uniform("uShadowStrength"), c.shadowStrength);
    glUniform1f(lit.Uniform("uShadowBias"), c.shadowBias);
    // The width of one shadow map texel in texture coordinates, used to space the nine samples.
    glUniform1f(lit.Uniform("uShadowTexel"), 1.0f / static_cast<float>(RenderLists::ShadowMapSize));
    // The shadow map stays on unit 1 through both passes, while DrawBatches changes only unit 0.
    // It is bound even with shadows off, and uShadows then keeps the shader from sampling it.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    DrawBatches(lists.OpaqueBatches(), false);

    if (!lists.TransparentBatches().empty()) {
        SetBlend(BlendMode::Alpha);
        // Transparent surfaces are still hidden by opaque ones but write no depth, so they do not
        // cut out others drawn after them. They blend in the order of the list.
        glDepthMask(GL_FALSE);
        DrawBatches(lists.TransparentBatches(), false);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    // Frees the shadow map to be a render target again in the next frame, and leaves unit 0
    // active, as texture uploads bind to the active unit.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
}

// Draws all lines in one call, on top of whatever is in the frame. The scratch vector is a member
// so that its memory is reused between calls.
void GlRenderer::DrawLines(std::span<const DebugLine> lines, const Matrix4& viewProjection) {
    if (lines.empty()) return;
    lineScratch.clear();
    for (const DebugLine& l : lines) {
        std::uint32_t color = PackColor(l.color);
        // The texture coordinate can stay zero, because the white texture bound below gives the
        // same result everywhere.
        lineScratch.push_back({l.from, {}, color});
        lineScratch.push_back({l.to, {}, color});
    }
    glDisable(GL_DEPTH_TEST);  // shapes inside their meshes (colliders) must still show
    glDepthMask(GL_FALSE);
    SetBlend(BlendMode::Alpha);
    stream.Use();
    glUniformMatrix4fv(stream.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, white);
    glBindVertexArray(streamVao);
    UploadStream(streamVertices, GL_ARRAY_BUFFER, lineScratch.data(),
                 lineScratch.size() * sizeof(WorldVertex));
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lineScratch.size()));
    ++stats.drawCalls;
    // Later index buffer bindings would otherwise be recorded in streamVao. The state changed
    // above is then restored for the next draw.
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

// Draws caller-built triangles given in world space. They are tested against the scene's depth but
// do not write it, and both sides show because culling is off. Indices are 16 bits wide, so one
// call can address at most 65536 vertices.
void GlRenderer::DrawWorldTriangles(std::span<const WorldVertex> vertices,
                                    std::span<const std::uint16_t> indices, std::uint32_t textureId,
                                    BlendMode blend, const Matrix4& viewProjection) {
    if (indices.empty()) return;
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    SetBlend(blend);
    stream.Use();
    glUniformMatrix4fv(stream.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glActiveTexture(GL_TEXTURE0);
    // This may load an image, so it comes after unit 0 is selected.
    glBindTexture(GL_TEXTURE_2D, TextureFor(textureId));
    glBindVertexArray(streamVao);
    // Both uploads follow the binding of streamVao, since the index buffer binding belongs to it.
    UploadStream(streamVertices, GL_ARRAY_BUFFER, vertices.data(), vertices.size_bytes());
    UploadStream(streamIndices, GL_ELEMENT_ARRAY_BUFFER, indices.data(), indices.size_bytes());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT, nullptr);
    ++stats.drawCalls;
    stats.triangles += indices.size() / 3;
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
}

// Draws all quads in one instanced call. With depth writes off, overlapping particles do not cut
// holes in each other, and under alpha blending they combine in the order given.
void GlRenderer::DrawParticles(std::span<const ParticleQuad> quads, std::uint32_t textureId, BlendMode blend,
                               const Matrix4& viewProjection, const Vector3& cameraRight,
                               const Vector3& cameraUp) {
    if (quads.empty()) return;
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    SetBlend(blend);
    particles.Use();
    glUniformMatrix4fv(particles.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(particles.Uniform("uCameraRight"), 1, glm::value_ptr(cameraRight));
    glUniform3fv(particles.Uniform("uCameraUp"), 1, glm::value_ptr(cameraUp));
    glActiveTexture(GL_TEXTURE0);
    // Id 0 means the soft round dot here, not the plain white texture it stands for in the other
    // draws.
    glBindTexture(GL_TEXTURE_2D, textureId == 0 ? softDot : TextureFor(textureId));
    glBindVertexArray(particleVao);
    UploadStream(particleInstances, GL_ARRAY_BUFFER, quads.data(), quads.size_bytes());
    // Four strip vertices make the two triangles counted per quad below.
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(quads.size()));
    ++stats.drawCalls;
    stats.triangles += quads.size() * 2;
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
}

// Draws screen triangles in pixels with the origin at the top left. The texture is a GL name, as
// returned by CreateTexture, not an id for TextureFor; 0 selects white. The scissor holds x, y,
// width and height.
void GlRenderer::DrawScreen(std::span<const ScreenVertex> vertices, std::span<const std::uint16_t> indices,
                            std::uint32_t glTexture, const Vector4& scissor) {
    if (indices.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    SetBlend(BlendMode::Alpha);
    // A rectangle without a positive width and height means no clipping, not that nothing is
    // drawn.
    if (scissor.z > 0.0f && scissor.w > 0.0f) {
        glEnable(GL_SCISSOR_TEST);
        // GL measures the scissor from the bottom edge, so y is flipped: in a frame 600 high, y =
        // 100 and height 50 give 600 - 100 - 50 = 450.
        glScissor(static_cast<GLint>(scissor.x),
                  static_cast<GLint>(static_cast<float>(height) - scissor.y - scissor.w),
                  static_cast<GLsizei>(scissor.z), static_cast<GLsizei>(scissor.w));
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    screen.Use();
    // Passing the height as the bottom and 0 as the top makes y grow downwards.
    Matrix4 projection =
        glm::ortho(0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f, -1.0f, 1.0f);
    glUniformMatrix4fv(screen.Uniform("uProjection"), 1, GL_FALSE, glm::value_ptr(projection));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, glTexture != 0 ? glTexture : white);
    glBindVertexArray(screenVao);
    UploadStream(screenVertices, GL_ARRAY_BUFFER, vertices.data(), vertices.size_bytes());
    UploadStream(screenIndices, GL_ELEMENT_ARRAY_BUFFER, indices.data(), indices.size_bytes());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT, nullptr);
    ++stats.drawCalls;
    stats.triangles += indices.size() / 3;
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
}

// Draws many texture batches from one shared vertex and index upload, without clipping. Unlike
// DrawScreen it takes 32-bit indices and puts the origin at the bottom left.
void GlRenderer::DrawScreenBatches(std::span<const ScreenVertex> vertices,
                                   std::span<const std::uint32_t> indices,
                                   std::span<const ScreenBatch> batches) {
    if (indices.empty() || batches.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    SetBlend(BlendMode::Alpha);
    screen.Use();
    // Bottom is 0 and top is the height, so y grows upwards here.
    Matrix4 projection =
        glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
    glUniformMatrix4fv(screen.Uniform("uProjection"), 1, GL_FALSE, glm::value_ptr(projection));
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(screenVao);
    UploadStream(screenVertices, GL_ARRAY_BUFFER, vertices.data(), vertices.size_bytes());
    UploadStream(screenIndices, GL_ELEMENT_ARRAY_BUFFER, indices.data(), indices.size_bytes());
    for (const ScreenBatch& b : batches) {
        // Batches that are empty or reach past the index data are skipped, as GL would read beyond
        // the buffer. With 12 indices, a batch of 6 starting at 6 is drawn and one starting at 9
        // is not.
        if (b.indexCount == 0 || b.firstIndex + b.indexCount > indices.size()) continue;
        glBindTexture(GL_TEXTURE_2D, b.glTexture != 0 ? b.glTexture : white);
        // With an index buffer bound, the pointer argument is a byte offset into it: a first index
        // of 6 becomes 24.
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(static_cast<std::size_t>(b.firstIndex) * sizeof(std::uint32_t)));
        ++stats.drawCalls;
        stats.triangles += b.indexCount / 3;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
}

// Copies the lower left w by h pixels of the framebuffer bound for reading into rgba, four bytes
// per pixel with the top row first. It waits for pending drawing to finish. A GL error returns
// false before the rows are flipped.
bool GlRenderer::ReadPixels(int w, int h, std::vector<std::uint8_t>& rgba) const {
    rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (glGetError() != GL_NO_ERROR) return false;
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    std::vector<std::uint8_t> swap(row);
    // GL delivers the bottom row first, so rows are swapped from the outside in. With h = 5, rows
    // 0 and 4 and rows 1 and 3 change places, and row 2 stays.
    for (int y = 0; y < h / 2; ++y) {
        std::uint8_t* a = rgba.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = rgba.data() + static_cast<std::size_t>(h - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    return true;
}

}  // namespace Platform
