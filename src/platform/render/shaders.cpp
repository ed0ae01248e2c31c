/*
 * Holds the GLSL text of the four programs and turns it into linked GL programs. The bodies carry
 * no version line; Compile puts the desktop or GLES header in front, so one text serves both.
 * Build looks up a pair of bodies by Program value, compiles the vertex and then the fragment
 * stage, and links them, cleaning up its GL objects on each failure. CheckAll runs Build over the
 * whole table and gathers the errors. Uniform names, attribute locations and the table's order are
 * contracts with the calling code.
 */
#include "platform/render/shaders.h"

#include "platform/render/gl_api.h"

#include <array>

namespace Platform::Render::Shaders {

namespace {

// Per vertex: position, normal, uv. Per instance: model matrix (4 columns), colour, parameters
// (x powerup, y receives shadows, z unlit, w flat shading), uv offset and tiling, glow colour.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aParams;
layout(location = 9) in vec4 aUvTransform;
layout(location = 10) in vec4 aGlow;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
// What is the same over a whole instance is passed flat: software rasterisers pay for every
// value they interpolate, per triangle.
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
flat out vec4 vColor;
flat out vec4 vParams;
flat out vec4 vGlow;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(model) * aNormal;
    vUv = aUv * aUvTransform.zw + aUvTransform.xy;
    vColor = aColor;
    vParams = aParams;
    vGlow = aGlow;
    gl_Position = uViewProjection * world;
}
)";

// Lights the surface unless vParams.z marks it unlit, then mixes in the glow. uLightDirection
// points the way the light travels, hence the minus in the dot product. Points outside the shadow
// map count as sunlit, and 0.002 is taken off the compared depth so that a surface does not shadow
// itself. uShadowStrength sets how dark a shadow gets: at 0.5 a fully shadowed point keeps half
// its direct light, and the ambient part is untouched. With vParams.x at 1 the glow share swings
// between 0.25 and 0.65. The `flat in` values must match the vertex stage's `flat out` ones.
const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
flat in vec4 vColor;
flat in vec4 vParams;
flat in vec4 vGlow;
uniform mat4 uLightViewProjection;
uniform sampler2D uTexture;
uniform highp sampler2DShadow uShadowMap;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uShadowStrength;
uniform int uShadowsOn;
uniform float uTime;
layout(location = 0) out vec4 outColor;

float Sunlit() {
    if (uShadowsOn == 0 || vParams.y < 0.5) return 1.0;
    vec4 lightSpace = uLightViewProjection * vec4(vWorld, 1.0);
    vec3 p = lightSpace.xyz / lightSpace.w * 0.5 + 0.5;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
    // One lookup: linear filtering of the depth comparison already softens the edge over 2 × 2 texels.
    float lit = texture(uShadowMap, vec3(p.xy, p.z - 0.002));
    return mix(1.0, lit, uShadowStrength);
}

void main() {
    vec4 base = texture(uTexture, vUv) * vColor;
    vec3 color = base.rgb;
    if (vParams.z < 0.5) {
        vec3 n = normalize(vNormal);
        if (vParams.w > 0.5) {
            // Faceted: the triangle's own plane, turned to agree with the mesh normal.
            vec3 face = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
            n = dot(face, n) < 0.0 ? -face : face;
        }
        float diffuse = max(dot(n, -uLightDirection), 0.0);
        // Faces turned from the sun need no shadow lookup.
        if (diffuse > 0.0) diffuse *= Sunlit();
        color = base.rgb * (uAmbient + uLightColor * diffuse);
    }
    // The power-up look: a warm glow that pulses.
    float glow = vParams.x * (0.45 + 0.2 * sin(uTime * 9.0));
    color = mix(color, vGlow.rgb, clamp(glow, 0.0, 1.0));
    outColor = vec4(color, base.a);
}
)";

// Uses the same locations as the lit program for position (0) and the model matrix columns (3 to
// 6), so one vertex layout can feed both. Change the numbers in both shaders together.
const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uViewProjection;
void main() {
    gl_Position = uViewProjection * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
}
)";

// The colour is a constant; the depth comes from gl_Position through the rasteriser, not from this
// shader.
const char* kDepthFragment = R"(
layout(location = 0) out vec4 outColor;
void main() { outColor = vec4(1.0); }
)";

// Interface pieces and particles: flat textured triangles. A glyph atlas keeps coverage in red.
const char* kFlatVertex = R"(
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

// With uCoverage set, the texture's red becomes alpha and its colour becomes white, so the vertex
// colour alone tints the piece. Red 0.5 under an opaque red vertex colour gives (1, 0, 0, 0.5).
const char* kFlatFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uCoverage;
layout(location = 0) out vec4 outColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    if (uCoverage != 0) t = vec4(1.0, 1.0, 1.0, t.r);
    outColor = t * vColor;
}
)";

// One triangle over the viewport; uRect maps it to the camera's part of the source picture.
const char* kGrayVertex = R"(
uniform vec4 uRect;
out vec2 vUv;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = uRect.xy + corner * 0.5 * uRect.zw * 2.0;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// uIntensity blends from the untouched colour at 0 to full grey at 1, and alpha passes through.
// The weights add up to 1, so white stays white; pure red at intensity 1 becomes 0.299 in all
// three channels. The vertex stage needs no vertex buffer: IDs 0, 1 and 2 give the corners
// (-1,-1), (3,-1) and (-1,3), a triangle that covers the whole viewport.
const char* kGrayFragment = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform float uIntensity;
layout(location = 0) out vec4 outColor;
void main() {
    vec4 c = texture(uSource, vUv);
    float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    outColor = vec4(mix(c.rgb, vec3(grey), uIntensity), c.a);
}
)";

// Indexed by the Program value, so the entries must stay in the enum's order. A new program needs
// its enum value before Count, an entry at the same position here and a larger array size.
const std::array<Source, 4> kSources = {{
    {"lit", kLitVertex, kLitFragment},
    {"shadow depth", kDepthVertex, kDepthFragment},
    {"flat 2D", kFlatVertex, kFlatFragment},
    {"grayscale", kGrayVertex, kGrayFragment},
}};

// Returns a shader the caller must delete, or 0 with `error` filled; on success `error` is left as
// it was.
GLuint Compile(GLenum stage, const char* body, bool gles, std::string& error) {
    // GLSL wants the version line ahead of all other code, so it cannot sit in the shared bodies.
    // GLES fragment shaders have no default float precision, so the header sets one.
    const char* header = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
    const char* parts[2] = {header, body};
    GLuint shader = glCreateShader(stage);
    // GL joins the two strings in order; the null lengths mean that both end at their terminating
    // zero.
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        // GL cuts a longer log to this size and still ends it with a zero.
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

// `program` must be a real program: Count would index one past the end of the table.
const Source& SourceOf(Program program) { return kSources[static_cast<size_t>(program)]; }

// The caller owns the returned program and frees it with glDeleteProgram. The first stage that
// fails ends the build, so `error` never holds both a vertex and a fragment message.
uint32_t Build(Program program, bool gles, std::string& error) {
    const Source& source = SourceOf(program);
    GLuint vs = Compile(GL_VERTEX_SHADER, source.Vertex, gles, error);
    if (vs == 0) return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, source.Fragment, gles, error);
    if (fs == 0) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glLinkProgram(id);
    // The shaders are still attached, so GL only marks them for deletion and frees them along with
    // the program. Doing it before the link check covers both outcomes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (ok == 0) {
        char log[2048] = {};
        glGetProgramInfoLog(id, sizeof(log), nullptr, log);
        error = std::string("link: ") + log;
        glDeleteProgram(id);
        return 0;
    }
    return id;
}

// Goes on after a failure, so one run lists every broken program, as in "lit: vertex: ..."
// followed by the log. An empty list means that all of them compiled and linked.
std::vector<std::string> CheckAll(bool gles) {
    std::vector<std::string> failures;
    for (int i = 0; i < static_cast<int>(Program::Count); ++i) {
        std::string error;
        const uint32_t id = Build(static_cast<Program>(i), gles, error);
        if (id == 0) failures.push_back(std::string(kSources[static_cast<size_t>(i)].Name) + ": " + error);
        else glDeleteProgram(id);
    }
    return failures;
}

}  // namespace Platform::Render::Shaders
