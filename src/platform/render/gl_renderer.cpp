/*
 * Draws the scene into an offscreen frame, which can then be copied to the window or read back.
 * RenderFrame sizes the targets, runs ShadowPass for the sun's depth map and draws the cameras in
 * turn: Collect turns visible renderers into DrawItems, DrawBatches merges neighbours into
 * instanced calls, then particles, canvases and the grayscale step follow. GPU copies of meshes,
 * pictures and glyph atlases are cached with a version and refreshed on use. The passes share
 * scratch lists and light state in Impl, so their order matters. The context must be current
 * throughout, destruction included.
 */
#include "platform/render/gl_renderer.h"

#include "platform/render/gl_api.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/geometry/mesh_filter.h"
#include "platform/geometry/primitives.h"
#include "platform/render/camera.h"
#include "platform/render/font.h"
#include "platform/render/grayscale_effect.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/shaders.h"
#include "platform/render/texture.h"
#include "platform/render/visibility.h"

namespace Platform::Render {

namespace {

// A 12 × 20 field in 1024 texels is about 2 cm a texel: enough for units a metre tall.
constexpr GLsizei kShadowSize = 1024;

// Copied byte for byte into InstanceBuffer. BindInstanceAttributes maps Model to attributes 3 to 6
// and the four vectors to 7 to 10, so a field added or moved here needs matching changes there, in
// the range Upload enables and in the shaders.
struct Instance {
    Matrix4x4 Model{1.f};
    Vector4 Color{1.f};
    Vector4 Params{0.f};       // powerup, receives shadows, unlit, flat shading
    Vector4 UvTransform{0.f, 0.f, 1.f, 1.f};
    Vector4 Glow{1.f};
};
// 16 floats of matrix and four vectors of 4 make 32, so there is no padding to upset the offsets
// or the 128-byte stride.
static_assert(sizeof(Instance) == 32 * sizeof(float));

// The buffers of one mesh and the version they were filled from. The weak owner does not keep the
// mesh alive, which is how Sweep can tell that it is gone.
struct GpuMesh {
    std::weak_ptr<const Mesh> Owner;
    uint64_t Version = 0;
    GLuint Vao = 0, Vbo = 0, Ibo = 0;
    GLsizei IndexCount = 0;
};

// The owner is compared as well as the version, so an entry is reused only for the very texture it
// was filled from.
struct GpuTexture {
    Ref<Texture> Owner;
    uint64_t Version = 0;
    GLuint Id = 0;
};

// One visible renderer, resolved to GPU handles. Mesh points into Impl::Meshes, whose elements
// keep their address while others are inserted, so later uploads in the same Collect do not
// disturb it.
struct DrawItem {
    const GpuMesh* Mesh = nullptr;
    GLuint Texture = 0;
    bool DoubleSided = false;
    BlendMode Blend = BlendMode::Opaque;
    float Depth = 0.f;
    int32_t Order = 0;
    Instance Data;
};

// Vertex layout of uploaded meshes: position, normal, uv.
struct MeshVertex {
    Vector3 Position;
    Vector3 Normal;
    Vector2 Uv;
};

// Uniform calls write to the program in use, not to the one passed here, so callers run
// glUseProgram first. glm stores matrices column by column as GL expects, hence no transpose.
void SetMat(GLuint program, const char* name, const Matrix4x4& m) {
    glUniformMatrix4fv(glGetUniformLocation(program, name), 1, GL_FALSE, glm::value_ptr(m));
}
void SetVec3(GLuint program, const char* name, const Vector3& v) { glUniform3fv(glGetUniformLocation(program, name), 1, glm::value_ptr(v)); }
void SetVec4(GLuint program, const char* name, const Vector4& v) { glUniform4fv(glGetUniformLocation(program, name), 1, glm::value_ptr(v)); }
void SetFloat(GLuint program, const char* name, float v) { glUniform1f(glGetUniformLocation(program, name), v); }
void SetInt(GLuint program, const char* name, int v) { glUniform1i(glGetUniformLocation(program, name), v); }

}  // namespace

// Holds the GL objects, caches and scratch lists behind GlRenderer. A name of 0 means not created
// yet, and the delete calls skip 0, so teardown also works when no frame was drawn.
struct GlRenderer::Impl {
    bool Gles = false;
    bool Ok = false;
    std::array<GLuint, static_cast<size_t>(Shaders::Program::Count)> Programs{};

    // These share the frame's size. CopyTexture matches ColorTexture so that the grayscale step
    // can read a copy while it overwrites the original.
    GLuint Fbo = 0, ColorTexture = 0, DepthBuffer = 0, CopyTexture = 0;
    int32_t Width = 0, Height = 0;
    // Set at the end of the first RenderFrame that draws; until then Present and ReadPixels have
    // nothing to copy.
    bool HasFrame = false;
    // The multisampled scene target, resolved into Fbo; none when Samples is 1.
    int32_t Samples = 1;
    GLuint MsaaFbo = 0, MsaaColor = 0, MsaaDepth = 0;

    GLuint ShadowFbo = 0, ShadowTexture = 0;
    GLuint WhiteTexture = 0;
    GLuint InstanceBuffer = 0;
    GLsizeiptr InstanceCapacity = 0;
    GLuint FlatVao = 0, FlatVbo = 0;
    GLsizeiptr FlatCapacity = 0;
    GLuint EmptyVao = 0;
    GLuint ClampSampler = 0;  // interface pictures never wrap round at their edges

    // Keyed by address, which a new mesh may get after an old one is freed; Upload therefore
    // compares Owner as well.
    std::unordered_map<const Mesh*, GpuMesh> Meshes;
    std::map<uint64_t, GpuTexture> Textures;
    // The GL texture and the atlas version it holds. A new entry starts at 0 for both, while a
    // font's version starts at 1.
    std::map<const Font*, std::pair<GLuint, uint64_t>> Atlases;
    uint64_t FrameNumber = 0;

    std::shared_ptr<CanvasPainter> Painter;
    FrameStats Stats;

    // Kept between frames so drawing allocates nothing once warmed up.
    std::vector<DrawItem> Opaque, Transparent;
    // Indices into Opaque or Transparent. Sorting these moves 4 bytes at a time instead of whole
    // DrawItems.
    std::vector<uint32_t> Order;
    std::vector<Instance> Instances;
    std::vector<Camera*> Cameras;
    // Used in turn for particles, a camera's canvases and the overlay; each clears it first and
    // draws it before the next one fills it.
    DrawList2D List2D;

    // Light state written by ShadowPass and read by DrawCamera. While ShadowsOn is false, the
    // matrix and the strength may still be those of an earlier frame.
    Matrix4x4 LightViewProjection{1.f};
    bool ShadowsOn = false;
    float ShadowStrength = 0.f;
    Vector3 LightDirection{0.f, -1.f, 0.f};
    Vector3 LightColor{1.f};
    float Time = 0.f;

    ~Impl();
    void CreateTargets(int32_t w, int32_t h);
    void CreateMsaaTarget(int32_t w, int32_t h);
    void DropMsaaTarget();
    const GpuMesh* Upload(const std::shared_ptr<const Mesh>& mesh);
    GLuint TextureId(const Texture* texture);
    GLuint AtlasId(const Font* font);
    void Sweep();
    void Collect(const Frustum* frustum, uint32_t mask, const Vector3& eye, const Vector3& forward);
    void UploadInstances(const std::vector<DrawItem>& items, const std::vector<uint32_t>& order);
    void BindInstanceAttributes(const GpuMesh& mesh, size_t first);
    void DrawBatches(const std::vector<DrawItem>& items, const std::vector<uint32_t>& order, bool depthOnly);
    void ShadowPass();
    void DrawCamera(Camera& camera);
    void DrawParticles(const Camera& camera);
    void Draw2D(const DrawList2D& list, const Matrix4x4& viewProjection);
    void Grayscale(const Vector4& pixels, float intensity);
};

GlRenderer::Impl::~Impl() {
    // Nothing stays bound to what is about to go (some drivers keep views of bound textures).
    for (GLenum unit : {GL_TEXTURE1, GL_TEXTURE0}) {
        glActiveTexture(unit);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glBindSampler(0, 0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glUseProgram(0);
    for (auto& [key, mesh] : Meshes) {
        glDeleteVertexArrays(1, &mesh.Vao);
        glDeleteBuffers(1, &mesh.Vbo);
        glDeleteBuffers(1, &mesh.Ibo);
    }
    for (auto& [key, texture] : Textures) glDeleteTextures(1, &texture.Id);
    for (auto& [font, atlas] : Atlases) glDeleteTextures(1, &atlas.first);
    for (GLuint program : Programs)
        if (program != 0) glDeleteProgram(program);
    const GLuint textures[] = {ColorTexture, CopyTexture, ShadowTexture, WhiteTexture};
    glDeleteTextures(4, textures);
    glDeleteRenderbuffers(1, &DepthBuffer);
    const GLuint fbos[] = {Fbo, ShadowFbo};
    glDeleteFramebuffers(2, fbos);
    DropMsaaTarget();
    const GLuint buffers[] = {InstanceBuffer, FlatVbo};
    glDeleteBuffers(2, buffers);
    glDeleteSamplers(1, &ClampSampler);
    const GLuint vaos[] = {FlatVao, EmptyVao};
    glDeleteVertexArrays(2, vaos);
    // Blocks until the deletions above have been carried out, so none is still queued when the
    // caller goes on to drop the context.
    glFinish();
}

// Creates what does not depend on the frame size; the frame targets wait for the first
// RenderFrame. A shader that fails leaves the object alive with Ready() false, and RenderFrame
// then returns at once.
GlRenderer::GlRenderer(bool gles, int32_t samples) : _impl(std::make_unique<Impl>()) {
    Impl& s = *_impl;
    s.Gles = gles;
    if (samples > 1) {
        GLint most = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        // Asking for 8 where the driver allows 4 gives 4. The inner max keeps the range valid when
        // the query reports 0, and the result is then 1.
        s.Samples = std::clamp(samples, 1, std::max(most, 1));
        if (s.Samples < 2) Log::Info("Renderer: the driver offers no multisampling, the scene draws with one sample");
    }
    s.Ok = true;
    // The loop carries on after a failure, so each broken program gets its own log line.
    for (int i = 0; i < static_cast<int>(Shaders::Program::Count); ++i) {
        std::string error;
        s.Programs[static_cast<size_t>(i)] = Shaders::Build(static_cast<Shaders::Program>(i), gles, error);
        if (s.Programs[static_cast<size_t>(i)] == 0) {
            Log::Error(Format("Renderer: shader |{0}| failed: {1}", Shaders::SourceOf(static_cast<Shaders::Program>(i)).Name, error));
            s.Ok = false;
        }
    }
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &s.WhiteTexture);
    glBindTexture(GL_TEXTURE_2D, s.WhiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minification filter expects mipmaps, so a plain one is set. A 1 × 1 picture is
    // already its own full mip chain, so this texture is also complete under ClampSampler's
    // mipmapped filter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenTextures(1, &s.ShadowTexture);
    glBindTexture(GL_TEXTURE_2D, s.ShadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Lookups through a shadow sampler now yield the outcome of reference <= stored depth rather
    // than the depth itself, and with linear filtering neighbouring outcomes can be blended into
    // softer edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &s.ShadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, s.ShadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, s.ShadowTexture, 0);
    const GLenum none = GL_NONE;
    // Draw and read buffers are settings of the framebuffer bound now. It has no colour
    // attachment, so both are switched off; desktop GL may otherwise call it incomplete.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    glGenBuffers(1, &s.InstanceBuffer);
    glGenVertexArrays(1, &s.FlatVao);
    glGenBuffers(1, &s.FlatVbo);
    glBindVertexArray(s.FlatVao);
    // FlatVao records this buffer along with the layout below, so Draw2D can give FlatVbo new
    // storage without describing the vertices again.
    glBindBuffer(GL_ARRAY_BUFFER, s.FlatVbo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, Position)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, Uv)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, Tint)));
    glGenVertexArrays(1, &s.EmptyVao);
    // A sampler bound to a unit overrides the wrap and filter settings of the texture there, so a
    // repeating picture can be drawn clamped without changing its own parameters.
    glGenSamplers(1, &s.ClampSampler);
    glSamplerParameteri(s.ClampSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(s.ClampSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(s.ClampSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(s.ClampSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    glBindVertexArray(0);
}

// Defined where Impl is a complete type, so destroying it can run ~Impl and free the GL objects.
GlRenderer::~GlRenderer() = default;

bool GlRenderer::Ready() const { return _impl->Ok; }
void GlRenderer::SetCanvasPainter(std::shared_ptr<CanvasPainter> painter) { _impl->Painter = std::move(painter); }
CanvasPainter* GlRenderer::Painter() const { return _impl->Painter.get(); }
const FrameStats& GlRenderer::Stats() const { return _impl->Stats; }
// Tells what is in use, not what was asked for: 1 until the first frame has created the
// multisampled target, and 1 again if the driver refused it.
int32_t GlRenderer::SceneSamples() const { return _impl->MsaaFbo != 0 ? _impl->Samples : 1; }

// May run at any time, since deleting the name 0 does nothing. MsaaFbo back at 0 is also what
// makes DrawCamera draw straight into Fbo.
void GlRenderer::Impl::DropMsaaTarget() {
    glDeleteFramebuffers(1, &MsaaFbo);
    const GLuint buffers[] = {MsaaColor, MsaaDepth};
    glDeleteRenderbuffers(2, buffers);
    MsaaFbo = MsaaColor = MsaaDepth = 0;
}

void GlRenderer::Impl::CreateMsaaTarget(int32_t w, int32_t h) {
    DropMsaaTarget();
    if (Samples < 2) return;
    glGenFramebuffers(1, &MsaaFbo);
    glGenRenderbuffers(1, &MsaaColor);
    glGenRenderbuffers(1, &MsaaDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, MsaaColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, Samples, GL_RGBA8, w, h);
    // The same depth format as the frame target: the resolve copies depth too.
    glBindRenderbuffer(GL_RENDERBUFFER, MsaaDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, Samples, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, MsaaFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, MsaaColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, MsaaDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Info(Format("Renderer: no |{0}|-sample |{1}|x|{2}| scene target, the scene draws with one sample", Samples, w, h));
        DropMsaaTarget();
        // Lowered for good, so later size changes neither try again nor repeat the message.
        Samples = 1;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::Impl::CreateTargets(int32_t w, int32_t h) {
    // The early return makes it cheap to call this every frame; storage is renewed only when the
    // size changes.
    if (w == Width && h == Height && Fbo != 0) return;
    Width = w;
    Height = h;
    // The names are made once and kept. A resize gives them new storage, whose contents are
    // undefined until RenderFrame clears the frame.
    if (Fbo == 0) {
        glGenFramebuffers(1, &Fbo);
        glGenTextures(1, &ColorTexture);
        glGenTextures(1, &CopyTexture);
        glGenRenderbuffers(1, &DepthBuffer);
    }
    for (GLuint t : {ColorTexture, CopyTexture}) {
        glBindTexture(GL_TEXTURE_2D, t);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, DepthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, Fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, ColorTexture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, DepthBuffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error(Format("Renderer: the |{0}|x|{1}| frame target is incomplete", w, h));
    // Follows the frame target because it has to match its size; a blit that resolves samples
    // cannot scale.
    CreateMsaaTarget(w, h);
}

// Returns the GPU copy of a mesh, filling or refreshing it first, or null when the mesh is null or
// empty or a refill leaves no valid triangle. An upload changes the vertex array and array buffer
// bindings, so callers bind theirs afterwards.
const GpuMesh* GlRenderer::Impl::Upload(const std::shared_ptr<const Mesh>& mesh) {
    if (!mesh || mesh->Empty()) return nullptr;
    GpuMesh& gpu = Meshes[mesh.get()];
    // A new entry has an empty owner and counts as stale, and so does one left by a freed mesh
    // whose address was reused. In both cases the buffers are filled again.
    const bool stale = gpu.Owner.expired() || gpu.Owner.lock() != mesh;
    if (gpu.Vao != 0 && !stale && gpu.Version == mesh->Version) return &gpu;
    if (gpu.Vao == 0) {
        glGenVertexArrays(1, &gpu.Vao);
        glGenBuffers(1, &gpu.Vbo);
        glGenBuffers(1, &gpu.Ibo);
        glBindVertexArray(gpu.Vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.Vbo);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, Position)));
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, Normal)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, Uv)));
        // The element buffer binding is stored in the vertex array, so binding the Vao alone
        // brings the Ibo back for later uploads and draws.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.Ibo);
        // Attributes 3 to 10 advance once per instance. Their pointers are not set here:
        // BindInstanceAttributes does that before each draw, because the offset depends on the
        // batch.
        for (GLuint a = 3; a <= 10; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    }
    gpu.Owner = mesh;
    gpu.Version = mesh->Version;
    std::vector<MeshVertex> vertices(mesh->Positions.size());
    // Normals and uvs count only when there is exactly one per vertex. Otherwise the whole mesh
    // gets Math::Up as its normal, or zero as its uv.
    const bool normals = mesh->Normals.size() == mesh->Positions.size();
    const bool uvs = mesh->Uvs.size() == mesh->Positions.size();
    for (size_t i = 0; i < vertices.size(); ++i)
        vertices[i] = {mesh->Positions[i], normals ? mesh->Normals[i] : Math::Up, uvs ? mesh->Uvs[i] : Vector2(0.f)};
    // Indices past the vertices would read outside the buffer: such triangles are dropped.
    std::vector<uint32_t> indices;
    indices.reserve(mesh->Indices.size());
    // Stops at the last whole triangle: with 7 indices t takes 0 and 3, and the seventh index is
    // ignored.
    for (size_t t = 0; t + 2 < mesh->Indices.size(); t += 3) {
        const uint32_t a = mesh->Indices[t], b = mesh->Indices[t + 1], c = mesh->Indices[t + 2];
        if (a < vertices.size() && b < vertices.size() && c < vertices.size()) indices.insert(indices.end(), {a, b, c});
    }
    glBindVertexArray(gpu.Vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.Vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
    // Unbound so that a later element buffer binding cannot alter this vertex array.
    glBindVertexArray(0);
    // Counts the indices that were kept, not those in the mesh, so a draw never runs past the
    // uploaded buffer.
    gpu.IndexCount = static_cast<GLsizei>(indices.size());
    return gpu.IndexCount > 0 ? &gpu : nullptr;
}

// Returns the GL texture for a picture, or the white one when there is none or it has no width. An
// upload binds it on whichever unit is active, so callers bind what they need afterwards.
GLuint GlRenderer::Impl::TextureId(const Texture* texture) {
    if (texture == nullptr || texture->Width() <= 0) return WhiteTexture;
    GpuTexture& gpu = Textures[texture->InstanceId()];
    if (gpu.Id != 0 && gpu.Version == texture->Version() && gpu.Owner.Get() == texture) return gpu.Id;
    if (gpu.Id == 0) glGenTextures(1, &gpu.Id);
    gpu.Owner = const_cast<Texture*>(texture);
    gpu.Version = texture->Version();
    glBindTexture(GL_TEXTURE_2D, gpu.Id);
    // Pixel store settings outlast the call that made them, so the alignment is set before the
    // upload instead of being assumed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows are stored from the top; v = 0 is the bottom of the picture, so upload flipped.
    const int32_t w = texture->Width(), h = texture->Height();
    std::vector<uint8_t> flipped(texture->Pixels().size());
    for (int32_t y = 0; y < h; ++y)
        std::copy_n(texture->Pixels().data() + static_cast<size_t>(h - 1 - y) * w * 4, static_cast<size_t>(w) * 4,
                    flipped.data() + static_cast<size_t>(y) * w * 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    // The smaller levels are computed from level 0, so this has to follow each upload; the
    // mipmapped filter set next would otherwise read outdated or absent levels.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = texture->Wrap() == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return gpu.Id;
}

// Draw2D calls this after painting is done, so glyphs rasterised while the list was filled are
// already in the pixels. Rows are not flipped as in TextureId: glyph uvs count v from the top, and
// the first row uploaded lies at v = 0.
GLuint GlRenderer::Impl::AtlasId(const Font* font) {
    auto& [id, version] = Atlases[font];
    if (id != 0 && version == font->AtlasVersion()) return id;
    if (id == 0) glGenTextures(1, &id);
    version = font->AtlasVersion();
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The whole atlas is sent again for a new version, however many glyphs were added since the
    // last upload.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::AtlasSize, Font::AtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, font->AtlasPixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

// Must not run between Collect and the draws that use its items, since erasing an entry would
// leave their Mesh pointers dangling. RenderFrame calls it before anything is collected.
void GlRenderer::Impl::Sweep() {
    // Meshes and pictures that nobody holds any more give their GPU copies back.
    for (auto it = Meshes.begin(); it != Meshes.end();) {
        if (it->second.Owner.expired()) {
            glDeleteVertexArrays(1, &it->second.Vao);
            glDeleteBuffers(1, &it->second.Vbo);
            glDeleteBuffers(1, &it->second.Ibo);
            it = Meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = Textures.begin(); it != Textures.end();) {
        if (it->second.Owner.IsNull()) {
            glDeleteTextures(1, &it->second.Id);
            it = Textures.erase(it);
        } else {
            ++it;
        }
    }
}

// Fills Opaque and Transparent with the mesh renderers that pass the layer, bounds and frustum
// tests, uploading meshes and pictures on the way. A null frustum means the shadow pass: nothing
// is culled by view, only opaque casters are kept, so Transparent stays empty, and the mesh comes
// from ShadowProxy.
void GlRenderer::Impl::Collect(const Frustum* frustum, uint32_t mask, const Vector3& eye, const Vector3& forward) {
    Opaque.clear();
    Transparent.clear();
    for (Renderer* renderer : Renderer::AllRenderers()) {
        auto* meshRenderer = dynamic_cast<MeshRenderer*>(renderer);
        if (meshRenderer == nullptr) continue;
        // Layer 3 gives 1 << 3 = 8, and the renderer is skipped when the mask lacks that bit. The
        // shadow pass sends a mask with every bit set.
        const uint32_t layerBit = 1u << static_cast<uint32_t>(renderer->GetGameObject().Layer());
        if ((mask & layerBit) == 0) continue;
        const Geometry::MeshFilter* filter = meshRenderer->Filter();
        if (filter == nullptr) continue;
        Bounds box;
        if (!meshRenderer->WorldBounds(box)) continue;
        if (frustum != nullptr && !frustum->Intersects(box)) continue;
        const Material& material = renderer->SharedMaterial();
        const bool shadowPass = frustum == nullptr;
        if (shadowPass && (material.IsTransparent() || !renderer->CastShadows())) continue;
        const GpuMesh* gpu = Upload(shadowPass ? Geometry::Primitives::ShadowProxy(filter->SharedMesh()) : filter->SharedMesh());
        if (gpu == nullptr) continue;
        DrawItem item;
        item.Mesh = gpu;
        item.Texture = TextureId(material.MainTexture());
        item.DoubleSided = material.DoubleSided();
        item.Blend = material.Blend();
        item.Order = renderer->SortingOrder();
        // Distance along the view direction, not in a straight line: from an eye at z = -10
        // looking along +z, a box centred at z = 2 has depth 12. Only the sort of transparent
        // items uses it.
        item.Depth = glm::dot(box.Center() - eye, forward);
        item.Data.Model = renderer->GetTransform().LocalToWorldMatrix();
        item.Data.Color = material.CombinedColor();
        item.Data.Params = {material.Powerup(), renderer->ReceiveShadows() ? 1.f : 0.f,
                            material.Shading() == ShadingModel::Unlit ? 1.f : 0.f, material.FlatShading() ? 1.f : 0.f};
        const Vector2 offset = material.MainTextureOffset(), scale = material.MainTextureScale();
        item.Data.UvTransform = {offset.x, offset.y, scale.x, scale.y};
        item.Data.Glow = material.PowerupColor();
        (material.IsTransparent() ? Transparent : Opaque).push_back(item);
    }
}

// Writes the items in drawing order, so instance n in the buffer is items[order[n]] and a batch is
// one unbroken range.
void GlRenderer::Impl::UploadInstances(const std::vector<DrawItem>& items, const std::vector<uint32_t>& order) {
    Instances.clear();
    for (uint32_t i : order) Instances.push_back(items[i].Data);
    const auto bytes = static_cast<GLsizeiptr>(Instances.size() * sizeof(Instance));
    glBindBuffer(GL_ARRAY_BUFFER, InstanceBuffer);
    if (bytes > InstanceCapacity) {
        // Grows to at least double, so slow growth does not reallocate each time: from 10
        // instances (1280 bytes), an eleventh needs 1408 but gets 2560, room for 20.
        InstanceCapacity = std::max<GLsizeiptr>(bytes, InstanceCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, InstanceCapacity, nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan the old storage so the driver need not wait for the last frame.
        glBufferData(GL_ARRAY_BUFFER, InstanceCapacity, nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, Instances.data());
}

// Points the instance attributes at the batch's first instance. GL 3.3 and GLES 3.0 cannot start a
// draw at a later instance, so the offset goes into the pointers: first = 3 starts at byte 384,
// and its third matrix column at 384 + 32 = 416.
void GlRenderer::Impl::BindInstanceAttributes(const GpuMesh& mesh, size_t first) {
    glBindVertexArray(mesh.Vao);
    // The pointer calls below record this buffer for attributes 3 to 10; attributes 0 to 2 keep
    // the mesh's own Vbo.
    glBindBuffer(GL_ARRAY_BUFFER, InstanceBuffer);
    const size_t base = first * sizeof(Instance);
    constexpr GLsizei stride = sizeof(Instance);
    for (GLuint column = 0; column < 4; ++column)
        glVertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + column * sizeof(Vector4)));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, Color)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, Params)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, UvTransform)));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, Glow)));
}

// Expects the caller to have set the program, its uniforms, the framebuffer and the depth state,
// and to have sorted `order` so that like items are neighbours. Only neighbours merge: meshes in
// the order A A B A take three calls.
void GlRenderer::Impl::DrawBatches(const std::vector<DrawItem>& items, const std::vector<uint32_t>& order, bool depthOnly) {
    UploadInstances(items, order);
    size_t start = 0;
    while (start < order.size()) {
        const DrawItem& first = items[order[start]];
        size_t end = start + 1;
        // One instanced call for a run of the same mesh, picture, sides and blending.
        while (end < order.size()) {
            const DrawItem& next = items[order[end]];
            if (next.Mesh != first.Mesh || (!depthOnly && (next.Texture != first.Texture || next.DoubleSided != first.DoubleSided ||
                                                           next.Blend != first.Blend)))
                break;
            ++end;
        }
        // A depth-only draw needs no picture or blending, so runs break on the mesh alone and the
        // caller's culling stays in force.
        if (!depthOnly) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, first.Texture);
            if (first.DoubleSided) glDisable(GL_CULL_FACE);
            else glEnable(GL_CULL_FACE);
            // Has no visible effect on opaque items, since DrawCamera turns GL_BLEND off before
            // drawing them.
            if (first.Blend == BlendMode::Additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        BindInstanceAttributes(*first.Mesh, start);
        const auto count = static_cast<GLsizei>(end - start);
        glDrawElementsInstanced(GL_TRIANGLES, first.Mesh->IndexCount, GL_UNSIGNED_INT, nullptr, count);
        ++Stats.DrawCalls;
        Stats.Instances += count;
        // Multiplied before dividing: 5 instances of 36 indices are 180 / 3 = 60 triangles.
        Stats.Triangles += count * first.Mesh->IndexCount / 3;
        start = end;
    }
    glBindVertexArray(0);
}

// Sets the frame's light state and, if the sun casts shadows, draws the depth map that the cameras
// then share. Direction and colour come before the early returns because DrawCamera sends them
// either way; ShadowsOn becomes true only once the map is drawn.
void GlRenderer::Impl::ShadowPass() {
    Light* sun = Light::Sun();
    ShadowsOn = false;
    // Without a sun the direction is still a unit vector, but the colour is black.
    LightDirection = sun != nullptr ? sun->Direction() : glm::normalize(Vector3(0.3f, -1.f, 0.4f));
    LightColor = sun != nullptr ? Vector3(sun->GetColor()) * sun->Intensity() : Vector3(0.f);
    if (sun == nullptr || sun->Shadows() == LightShadows::None) return;
    Collect(nullptr, 0xFFFFFFFFu, Vector3(0.f), Math::Forward);
    if (Opaque.empty()) return;
    // The light's box fits every shadow caster.
    Bounds all;
    bool firstBox = true;
    for (Renderer* renderer : Renderer::AllRenderers()) {
        Bounds box;
        if (!renderer->CastShadows() || !renderer->WorldBounds(box)) continue;
        // The first box replaces the default one, so the default's own corners never stretch the
        // union.
        if (firstBox) all = box;
        all.Min = glm::min(all.Min, box.Min);
        all.Max = glm::max(all.Max, box.Max);
        firstBox = false;
    }
    const Vector3 center = all.Center();
    // Half the diagonal is the radius of a sphere round the box, so the fit holds from any light
    // direction: 6 × 2 × 3 has diagonal 7 and radius 3.5. The floor of 0.5 keeps the projection
    // from collapsing for tiny or flat bounds.
    const float radius = std::max(glm::length(all.Size()) * 0.5f, 0.5f);
    // lookAt needs an up vector that is not parallel to the view, so a nearly vertical light uses
    // Forward instead.
    const Vector3 up = std::abs(LightDirection.y) > 0.99f ? Math::Forward : Math::Up;
    const Matrix4x4 view = glm::lookAtLH(center - LightDirection * radius * 2.f, center, up);
    // The eye stands 2 radii from the centre, so the sphere covers depths from 1 to 3 radii,
    // inside the range 0.01 to 4 radii. For radius 3.5 that is 3.5 to 10.5 out of 14.
    const Matrix4x4 projection = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.01f, radius * 4.f);
    LightViewProjection = projection * view;

    Order.resize(Opaque.size());
    for (uint32_t i = 0; i < Order.size(); ++i) Order[i] = i;
    // The mesh is the only key, because it is the only thing that ends a depth-only batch.
    std::sort(Order.begin(), Order.end(), [&](uint32_t a, uint32_t b) { return Opaque[a].Mesh < Opaque[b].Mesh; });

    glBindFramebuffer(GL_FRAMEBUFFER, ShadowFbo);
    glViewport(0, 0, kShadowSize, kShadowSize);
    // glClear leaves depth alone while depth writes are off, so they are switched on first.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    // Back faces into the map keep lit faces from shadowing themselves.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    const GLuint program = Programs[static_cast<size_t>(Shaders::Program::ShadowDepth)];
    glUseProgram(program);
    SetMat(program, "uViewProjection", LightViewProjection);
    DrawBatches(Opaque, Order, true);
    // Restored because DrawCamera turns culling on and off but never says which side, relying on
    // back faces being the culled ones.
    glCullFace(GL_BACK);
    ShadowsOn = true;
    ShadowStrength = sun->ShadowStrength();
}

// Draws one camera's rectangle in a fixed order. Opaque items fill the depth buffer, transparent
// ones and particles test against it, a multisampled picture is then resolved into Fbo, and
// canvases and the grayscale step work on the result.
void GlRenderer::Impl::DrawCamera(Camera& camera) {
    const Vector4 pixels = camera.PixelRect();
    // Rounded exactly as in Grayscale, so both steps cover the same pixels.
    const auto x = static_cast<GLint>(std::lround(pixels.x)), y = static_cast<GLint>(std::lround(pixels.y));
    const auto w = static_cast<GLsizei>(std::lround(pixels.z)), h = static_cast<GLsizei>(std::lround(pixels.w));
    if (w <= 0 || h <= 0) return;
    ++Stats.Cameras;
    // A camera that clears its rect draws its scene multisampled; one that draws over what is
    // there already draws straight into the frame target, which holds that picture.
    const bool multisampled = MsaaFbo != 0 && camera.ClearFlags() == CameraClearFlags::SolidColor;
    glBindFramebuffer(GL_FRAMEBUFFER, multisampled ? MsaaFbo : Fbo);
    glViewport(x, y, w, h);
    // glClear ignores the viewport but obeys the scissor; without it this camera's clear would
    // wipe the rectangles of others.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    glDepthMask(GL_TRUE);
    if (camera.ClearFlags() == CameraClearFlags::SolidColor) {
        const Color c = camera.BackgroundColor();
        glClearColor(c.r, c.g, c.b, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (camera.ClearFlags() == CameraClearFlags::DepthOnly) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    const Matrix4x4 viewProjection = camera.ProjectionMatrix() * camera.WorldToCameraMatrix();
    // Derived from the same matrix the shaders receive, so culling and drawing agree on what is in
    // view.
    const Frustum frustum = Frustum::FromMatrix(viewProjection);
    const Transform& eye = camera.GetTransform();
    Collect(&frustum, camera.CullingMask(), eye.Position(), eye.Forward());

    const GLuint lit = Programs[static_cast<size_t>(Shaders::Program::Lit)];
    glUseProgram(lit);
    SetMat(lit, "uViewProjection", viewProjection);
    SetMat(lit, "uLightViewProjection", LightViewProjection);
    SetVec3(lit, "uLightDirection", LightDirection);
    SetVec3(lit, "uLightColor", LightColor);
    SetVec3(lit, "uAmbient", Vector3(RenderSettings::AmbientLight()));
    SetFloat(lit, "uShadowStrength", ShadowStrength);
    SetInt(lit, "uShadowsOn", ShadowsOn ? 1 : 0);
    SetFloat(lit, "uTime", Time);
    SetInt(lit, "uTexture", 0);
    SetInt(lit, "uShadowMap", 1);
    // Comes after Collect, whose uploads bind textures on whichever unit is active and could push
    // the shadow map off unit 1.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, ShadowTexture);

    // Opaque: grouped so that equal meshes and pictures draw in one instanced call.
    Order.resize(Opaque.size());
    for (uint32_t i = 0; i < Order.size(); ++i) Order[i] = i;
    // The depth buffer settles which surface is seen, so the keys serve only to bring equal items
    // together. The mesh comes first because a change of mesh always ends a batch.
    std::sort(Order.begin(), Order.end(), [&](uint32_t a, uint32_t b) {
        const DrawItem& l = Opaque[a];
        const DrawItem& r = Opaque[b];
        if (l.Mesh != r.Mesh) return l.Mesh < r.Mesh;
        if (l.Texture != r.Texture) return l.Texture < r.Texture;
        return l.DoubleSided < r.DoubleSided;
    });
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glFrontFace(GL_CCW);
    DrawBatches(Opaque, Order, false);

    // Transparent: far to near, then by sorting order; neighbours that match still share a call.
    Order.resize(Transparent.size());
    for (uint32_t i = 0; i < Order.size(); ++i) Order[i] = i;
    // Sorting order is compared first, and depth decides only between equal orders: order 1 at
    // depth 5 is drawn after order 0 at depth 2. The stable sort leaves full ties in the order
    // they were collected.
    std::stable_sort(Order.begin(), Order.end(), [&](uint32_t a, uint32_t b) {
        const DrawItem& l = Transparent[a];
        const DrawItem& r = Transparent[b];
        if (l.Order != r.Order) return l.Order < r.Order;
        return l.Depth > r.Depth;
    });
    glEnable(GL_BLEND);
    // Nearer opaque surfaces still hide these items, but they write no depth themselves, so they
    // do not cut holes in each other or in the particles that follow.
    glDepthMask(GL_FALSE);
    glUseProgram(lit);
    DrawBatches(Transparent, Order, false);

    DrawParticles(camera);

    if (multisampled) {
        // Canvases in the world still test against the scene's depth, so depth comes along.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, MsaaFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, Fbo);
        // Resolving samples requires equal source and target rectangles, and depth may only be
        // copied with GL_NEAREST.
        glBlitFramebuffer(x, y, x + w, y + h, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        // Binds Fbo for reading too; Grayscale copies from the read framebuffer, which would
        // otherwise still be the multisampled one.
        glBindFramebuffer(GL_FRAMEBUFFER, Fbo);
    }

    // Draw2D leaves the depth settings alone, so these canvases are drawn with the depth test on
    // and depth writes off, as set above.
    if (Painter) {
        List2D.Clear();
        Painter->PaintForCamera(camera, List2D);
        if (!List2D.Empty()) Draw2D(List2D, viewProjection);
    }

    const auto* effect = camera.GetComponent<GrayscaleEffect>();
    // Runs after the camera's canvases, so they turn gray as well. The overlay is painted later by
    // RenderFrame and keeps its colours.
    if (effect != nullptr && effect->IsActiveAndEnabled() && effect->Intensity() > 0.f) Grayscale(pixels, effect->Intensity());
    glDepthMask(GL_TRUE);
    // Left on, it would also clip the next frame's shadow map clear, which happens before
    // RenderFrame turns it off.
    glDisable(GL_SCISSOR_TEST);
}

// Builds the quads on the CPU from the camera's right and up vectors, so each one lies parallel to
// the view plane wherever the camera stands. The systems on visible layers share one list,
// uploaded once.
void GlRenderer::Impl::DrawParticles(const Camera& camera) {
    List2D.Clear();
    const Transform& eye = camera.GetTransform();
    const Vector3 right = eye.Right(), up = eye.Up();
    for (ParticleSystem* system : ParticleSystem::AllSystems()) {
        if (system->ParticleCount() == 0) continue;
        const uint32_t layerBit = 1u << static_cast<uint32_t>(system->GetGameObject().Layer());
        if ((camera.CullingMask() & layerBit) == 0) continue;
        const Material& material = system->DrawMaterial();
        const Texture* picture = material.MainTexture();
        const bool local = system->Space() == SimulationSpace::Local;
        const Matrix4x4& toWorld = system->GetTransform().LocalToWorldMatrix();
        const Color tint = material.CombinedColor();
        // A fresh run per system keeps each system's blend and picture apart.
        Source2D source{picture, nullptr};
        for (const Particle& p : system->Particles()) {
            // Local positions follow the system's transform, while world positions are used as
            // they are. The matrix moves only the centre; the quad's extent comes from SizeOf.
            const Vector3 center = local ? Vector3(toWorld * Vector4(p.Position, 1.f)) : p.Position;
            const float half = system->SizeOf(p) * 0.5f;
            const Color color = system->ColorOf(p) * tint;
            const Vector3 corners[4] = {center - right * half - up * half, center - right * half + up * half,
                                        center + right * half + up * half, center + right * half - up * half};
            // Same order as the corners: bottom left, top left, top right, bottom right. Changing
            // one array without the other would turn or mirror the picture.
            const Vector2 uvs[4] = {{0.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}, {1.f, 0.f}};
            List2D.AddQuad(source, corners, uvs, color);
        }
        Stats.Particles += static_cast<int32_t>(system->ParticleCount());
    }
    if (List2D.Empty()) return;
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    Draw2D(List2D, camera.ProjectionMatrix() * camera.WorldToCameraMatrix());
}

// Uploads the list once and draws its runs in order, so with blending a later run lies over an
// earlier one. Framebuffer, viewport and depth state are the caller's choice, and callers skip
// empty lists.
void GlRenderer::Impl::Draw2D(const DrawList2D& list, const Matrix4x4& viewProjection) {
    const GLuint program = Programs[static_cast<size_t>(Shaders::Program::Flat2D)];
    glUseProgram(program);
    SetMat(program, "uViewProjection", viewProjection);
    SetInt(program, "uTexture", 0);
    glBindVertexArray(FlatVao);
    glBindBuffer(GL_ARRAY_BUFFER, FlatVbo);
    const auto bytes = static_cast<GLsizeiptr>(list.Vertices().size() * sizeof(Vertex2D));
    if (bytes > FlatCapacity) FlatCapacity = std::max<GLsizeiptr>(bytes, FlatCapacity * 2);
    // Null data gives the buffer fresh storage, so the driver need not wait for an earlier draw
    // that still reads the old one; this method can run several times in a frame.
    glBufferData(GL_ARRAY_BUFFER, FlatCapacity, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, list.Vertices().data());
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    for (const DrawList2D::Run& run : list.Runs()) {
        // A run with Glyphs set is text, otherwise it is a picture. Text needs sampler 0, the
        // atlas's own filter, because ClampSampler's mipmapped filter would make a one-level atlas
        // incomplete.
        const bool coverage = run.Source.Glyphs != nullptr;
        // Glyph atlases have no mipmaps; pictures are clamped.
        glBindSampler(0, coverage ? 0 : ClampSampler);
        glBindTexture(GL_TEXTURE_2D, coverage ? AtlasId(run.Source.Glyphs) : TextureId(run.Source.Picture));
        SetInt(program, "uCoverage", coverage ? 1 : 0);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.First), static_cast<GLsizei>(run.Count));
        ++Stats.DrawCalls;
    }
    // A sampler stays on its unit until removed. The lit program reads unit 0 too, and its
    // repeating pictures would be clamped.
    glBindSampler(0, 0);
    glBindVertexArray(0);
}

// Expects the frame bound for reading and drawing and the camera's scissor still on, which keeps
// the result inside the camera's rectangle.
void GlRenderer::Impl::Grayscale(const Vector4& pixels, float intensity) {
    // The effect reads what the camera drew, so take a copy to read from.
    const auto x = static_cast<GLint>(std::lround(pixels.x)), y = static_cast<GLint>(std::lround(pixels.y));
    const auto w = static_cast<GLsizei>(std::lround(pixels.z)), h = static_cast<GLsizei>(std::lround(pixels.w));
    glBindTexture(GL_TEXTURE_2D, CopyTexture);
    // CopyTexture is as large as the frame, so the pixels keep their coordinates and only the
    // camera's rectangle is copied.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, x, y, x, y, w, h);
    const GLuint program = Programs[static_cast<size_t>(Shaders::Program::Grayscale)];
    glUseProgram(program);
    SetInt(program, "uSource", 0);
    SetFloat(program, "uIntensity", intensity);
    // The rectangle as fractions of the frame: the right half of 1280 × 720 is (0.5, 0, 0.5, 1).
    SetVec4(program, "uRect", {static_cast<float>(x) / static_cast<float>(Width), static_cast<float>(y) / static_cast<float>(Height),
                               static_cast<float>(w) / static_cast<float>(Width), static_cast<float>(h) / static_cast<float>(Height)});
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    // Bound again because the copy above used whichever unit was active, while uSource reads unit
    // 0.
    glBindTexture(GL_TEXTURE_2D, CopyTexture);
    // Holds no attributes, so the shader has only the vertex number to place the single triangle;
    // core GL still requires some vertex array to be bound.
    glBindVertexArray(EmptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++Stats.DrawCalls;
    glBindVertexArray(0);
}

// Draws a complete frame into Fbo and shows nothing by itself. With failed shaders or an empty
// size it returns early and leaves the previous picture in place for Present.
void GlRenderer::RenderFrame(int32_t width, int32_t height, float time) {
    Impl& s = *_impl;
    if (!s.Ok || width <= 0 || height <= 0) return;
    s.Stats = {};
    s.Time = time;
    // Runs on calls 120, 240 and so on, so unused GPU copies may linger for up to 120 frames.
    if (++s.FrameNumber % 120 == 0) s.Sweep();
    s.CreateTargets(width, height);
    if (s.Painter) s.Painter->BeginFrame();

    s.ShadowPass();

    // ShadowPass may have left its own framebuffer and viewport bound.
    glBindFramebuffer(GL_FRAMEBUFFER, s.Fbo);
    glViewport(0, 0, width, height);
    // Off so that the clear below reaches the whole frame.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // Where no camera draws the picture is black.
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Camera::CamerasByDepth(s.Cameras);
    for (Camera* camera : s.Cameras) s.DrawCamera(*camera);

    if (s.Painter) {
        s.List2D.Clear();
        s.Painter->PaintOverlay(s.List2D);
        if (!s.List2D.Empty()) {
            // Bound again with the full viewport because the last camera may have left a smaller
            // one.
            glBindFramebuffer(GL_FRAMEBUFFER, s.Fbo);
            glViewport(0, 0, width, height);
            glDisable(GL_DEPTH_TEST);
            // One unit is one pixel, counted from the bottom left: in a 1280 × 720 frame, (640,
            // 360) is the centre.
            s.Draw2D(s.List2D, glm::ortho(0.f, static_cast<float>(width), 0.f, static_cast<float>(height), -1.f, 1.f));
        }
    }
    glDepthMask(GL_TRUE);
    s.HasFrame = true;
}

// Stretches the frame to the drawable, whatever its proportions. Linear filtering is allowed
// because only colour is copied, and swapping the window's buffers is left to the caller.
void GlRenderer::Present(int32_t drawableWidth, int32_t drawableHeight) {
    Impl& s = *_impl;
    if (!s.HasFrame) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.Fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, s.Width, s.Height, 0, 0, drawableWidth, drawableHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Returns false with the arguments untouched before the first frame. Otherwise it waits for the
// GPU to finish drawing, since the pixels go straight into ordinary memory.
bool GlRenderer::ReadPixels(std::vector<uint8_t>& rgba, int32_t& width, int32_t& height) {
    Impl& s = *_impl;
    if (!s.HasFrame) return false;
    width = s.Width;
    height = s.Height;
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.Fbo);
    // Rows are to arrive without padding, matching the buffer size computed above.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    rgba.resize(bottomUp.size());
    const size_t row = static_cast<size_t>(width) * 4;
    // GL delivers the bottom row first, while the result starts at the top: with height 3, output
    // row 0 comes from row 2.
    for (int32_t y = 0; y < height; ++y)
        std::copy_n(bottomUp.data() + static_cast<size_t>(height - 1 - y) * row, row, rgba.data() + static_cast<size_t>(y) * row);
    // The picture is opaque whatever the blending left in alpha.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

}  // namespace Platform::Render
