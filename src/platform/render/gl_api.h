/*
 * Turns one list of GL functions into a per-thread table of pointers and gives calls and constants
 * their usual spelling. The list is expanded twice, here into the fields of Functions and in Load
 * into lookups by name, so the two cannot drift apart. The gl macros at the end are written by
 * hand and send a call through the calling thread's table. Entries start out null, so Load has to
 * run on a thread before its first GL call.
 */
#pragma once
// The GL calls the renderer and the developer tools make, resolved by our own table. A window's
// context fills it (Gl::Load, from the window layer's lookup of GL functions) whenever that
// context is made current, so the calls go to whichever library — desktop GL or GLES — made it.
// Only what the game calls is here: the part shared by OpenGL 3.3 core and GLES 3.0, with their
// usual names (glClear, GL_TEXTURE_2D, …), so the drawing code reads as plain GL.

#include <cstddef>
#include <cstdint>
#include <string>

using GLenum = unsigned int;
using GLboolean = unsigned char;
using GLbitfield = unsigned int;
using GLint = int;
using GLuint = unsigned int;
using GLsizei = int;
using GLfloat = float;
using GLchar = char;
using GLubyte = unsigned char;
using GLvoid = void;
using GLintptr = std::intptr_t;
using GLsizeiptr = std::intptr_t;

// Every function: return type, name without the gl prefix, parameters.
#define IRONVALE_GL_FUNCTIONS(X) \
    X(void, ActiveTexture, (GLenum texture)) \
    X(void, AttachShader, (GLuint program, GLuint shader)) \
    X(void, BindBuffer, (GLenum target, GLuint buffer)) \
    X(void, BindFramebuffer, (GLenum target, GLuint framebuffer)) \
    X(void, BindRenderbuffer, (GLenum target, GLuint renderbuffer)) \
    X(void, BindSampler, (GLuint unit, GLuint sampler)) \
    X(void, BindTexture, (GLenum target, GLuint texture)) \
    X(void, BindVertexArray, (GLuint array)) \
    X(void, BlendEquation, (GLenum mode)) \
    X(void, BlendEquationSeparate, (GLenum modeRGB, GLenum modeAlpha)) \
    X(void, BlendFunc, (GLenum sfactor, GLenum dfactor)) \
    X(void, BlendFuncSeparate, (GLenum srcRGB, GLenum dstRGB, GLenum srcAlpha, GLenum dstAlpha)) \
    X(void, BlitFramebuffer, (GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, GLint dstX1, GLint dstY1, GLbitfield mask, GLenum filter)) \
    X(void, BufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage)) \
    X(void, BufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data)) \
    X(GLenum, CheckFramebufferStatus, (GLenum target)) \
    X(void, Clear, (GLbitfield mask)) \
    X(void, ClearColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)) \
    X(void, CompileShader, (GLuint shader)) \
    X(void, CopyTexSubImage2D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width, GLsizei height)) \
    X(GLuint, CreateProgram, ()) \
    X(GLuint, CreateShader, (GLenum type)) \
    X(void, CullFace, (GLenum mode)) \
    X(void, DeleteBuffers, (GLsizei n, const GLuint* buffers)) \
    X(void, DeleteFramebuffers, (GLsizei n, const GLuint* framebuffers)) \
    X(void, DeleteProgram, (GLuint program)) \
    X(void, DeleteRenderbuffers, (GLsizei n, const GLuint* renderbuffers)) \
    X(void, DeleteSamplers, (GLsizei count, const GLuint* samplers)) \
    X(void, DeleteShader, (GLuint shader)) \
    X(void, DeleteTextures, (GLsizei n, const GLuint* textures)) \
    X(void, DeleteVertexArrays, (GLsizei n, const GLuint* arrays)) \
    X(void, DepthFunc, (GLenum func)) \
    X(void, DepthMask, (GLboolean flag)) \
    X(void, DetachShader, (GLuint program, GLuint shader)) \
    X(void, Disable, (GLenum cap)) \
    X(void, DrawArrays, (GLenum mode, GLint first, GLsizei count)) \
    X(void, DrawBuffers, (GLsizei n, const GLenum* bufs)) \
    X(void, DrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices)) \
    X(void, DrawElementsInstanced, (GLenum mode, GLsizei count, GLenum type, const void* indices, GLsizei instancecount)) \
    X(void, Enable, (GLenum cap)) \
    X(void, EnableVertexAttribArray, (GLuint index)) \
    X(void, Finish, ()) \
    X(void, FramebufferRenderbuffer, (GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer)) \
    X(void, FramebufferTexture2D, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level)) \
    X(void, FrontFace, (GLenum mode)) \
    X(void, GenBuffers, (GLsizei n, GLuint* buffers)) \
    X(void, GenFramebuffers, (GLsizei n, GLuint* framebuffers)) \
    X(void, GenRenderbuffers, (GLsizei n, GLuint* renderbuffers)) \
    X(void, GenSamplers, (GLsizei count, GLuint* samplers)) \
    X(void, GenTextures, (GLsizei n, GLuint* textures)) \
    X(void, GenVertexArrays, (GLsizei n, GLuint* arrays)) \
    X(void, GenerateMipmap, (GLenum target)) \
    X(GLint, GetAttribLocation, (GLuint program, const GLchar* name)) \
    X(void, GetIntegerv, (GLenum pname, GLint* data)) \
    X(void, GetProgramInfoLog, (GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog)) \
    X(void, GetProgramiv, (GLuint program, GLenum pname, GLint* params)) \
    X(void, GetShaderInfoLog, (GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog)) \
    X(void, GetShaderiv, (GLuint shader, GLenum pname, GLint* params)) \
    X(const GLubyte*, GetString, (GLenum name)) \
    X(GLint, GetUniformLocation, (GLuint program, const GLchar* name)) \
    X(GLboolean, IsEnabled, (GLenum cap)) \
    X(void, LinkProgram, (GLuint program)) \
    X(void, PixelStorei, (GLenum pname, GLint param)) \
    X(void, ReadBuffer, (GLenum src)) \
    X(void, ReadPixels, (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels)) \
    X(void, RenderbufferStorage, (GLenum target, GLenum internalformat, GLsizei width, GLsizei height)) \
    X(void, RenderbufferStorageMultisample, (GLenum target, GLsizei samples, GLenum internalformat, GLsizei width, GLsizei height)) \
    X(void, SamplerParameteri, (GLuint sampler, GLenum pname, GLint param)) \
    X(void, Scissor, (GLint x, GLint y, GLsizei width, GLsizei height)) \
    X(void, ShaderSource, (GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length)) \
    X(void, TexImage2D, (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type, const void* pixels)) \
    X(void, TexParameteri, (GLenum target, GLenum pname, GLint param)) \
    X(void, Uniform1f, (GLint location, GLfloat v0)) \
    X(void, Uniform1i, (GLint location, GLint v0)) \
    X(void, Uniform3fv, (GLint location, GLsizei count, const GLfloat* value)) \
    X(void, Uniform4fv, (GLint location, GLsizei count, const GLfloat* value)) \
    X(void, UniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value)) \
    X(void, UseProgram, (GLuint program)) \
    X(void, VertexAttribDivisor, (GLuint index, GLuint divisor)) \
    X(void, VertexAttribPointer, (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer)) \
    X(void, Viewport, (GLint x, GLint y, GLsizei width, GLsizei height))

// These numbers are part of the GL interface and are passed straight to the driver, so they must
// not be changed. Desktop GL and GLES agree on them, which is why one set serves both.
#define GL_ACTIVE_TEXTURE 0x84E0
#define GL_ARRAY_BUFFER 0x8892
// Names ending in BINDING are questions for glGetIntegerv, answered with the object bound now;
// code that shares a context can use them to save a binding and put it back.
#define GL_ARRAY_BUFFER_BINDING 0x8894
#define GL_BACK 0x0405
#define GL_BLEND 0x0BE2
// Colour and alpha have separate blend factors, so restoring the blend state takes the four
// factors below plus the two equations, through the Separate calls.
#define GL_BLEND_DST_ALPHA 0x80CA
#define GL_BLEND_DST_RGB 0x80C8
#define GL_BLEND_EQUATION_ALPHA 0x883D
#define GL_BLEND_EQUATION_RGB 0x8009
#define GL_BLEND_SRC_ALPHA 0x80CB
#define GL_BLEND_SRC_RGB 0x80C9
#define GL_CCW 0x0901
// Coordinates outside 0..1 take the edge texel, so u = 1.2 reads the last column, where GL_REPEAT
// would read at 0.2.
#define GL_CLAMP_TO_EDGE 0x812F
#define GL_COLOR_ATTACHMENT0 0x8CE0
// A bit, to be combined with others: colour and depth together are 0x4000 | 0x0100 = 0x4100, for
// glClear as well as glBlitFramebuffer.
#define GL_COLOR_BUFFER_BIT 0x4000
// A value for GL_TEXTURE_COMPARE_MODE. With it a shadow sampler returns the result of a depth
// comparison instead of the stored depth.
#define GL_COMPARE_REF_TO_TEXTURE 0x884E
#define GL_COMPILE_STATUS 0x8B81
#define GL_CULL_FACE 0x0B44
#define GL_CURRENT_PROGRAM 0x8B8D
#define GL_DEPTH_ATTACHMENT 0x8D00
#define GL_DEPTH_BUFFER_BIT 0x0100
#define GL_DEPTH_COMPONENT 0x1902
#define GL_DEPTH_COMPONENT16 0x81A5
// Copying depth between framebuffers needs the same depth format on both sides, so a target that
// is resolved into another has to use the matching constant.
#define GL_DEPTH_COMPONENT24 0x81A6
#define GL_DEPTH_TEST 0x0B71
#define GL_DRAW_FRAMEBUFFER 0x8CA9
#define GL_ELEMENT_ARRAY_BUFFER 0x8893
// The element buffer belongs to the bound vertex array, so the answer to this query changes with
// that binding.
#define GL_ELEMENT_ARRAY_BUFFER_BINDING 0x8895
#define GL_FALSE 0x0000
#define GL_FILL 0x1B02
#define GL_FLOAT 0x1406
#define GL_FRAGMENT_SHADER 0x8B30
// Binds for reading and drawing at once; GL_READ_FRAMEBUFFER and GL_DRAW_FRAMEBUFFER set one side
// only, as a blit between two targets needs.
#define GL_FRAMEBUFFER 0x8D40
// The one status that allows drawing; another value from glCheckFramebufferStatus names a reason
// why the attachments do not work together.
#define GL_FRAMEBUFFER_COMPLETE 0x8CD5
#define GL_FRONT 0x0404
#define GL_FRONT_AND_BACK 0x0408
#define GL_FUNC_ADD 0x8006
// The length counts the terminating zero, and it is 0 when there is no log at all.
#define GL_INFO_LOG_LENGTH 0x8B84
// Equal depth passes too, so a surface drawn later at exactly the same depth replaces the earlier
// one.
#define GL_LEQUAL 0x0203
#define GL_LINEAR 0x2601
// For minification only, and only with a full mip chain; a texture lacking levels is incomplete
// under this filter and does not sample its picture.
#define GL_LINEAR_MIPMAP_LINEAR 0x2703
#define GL_LINK_STATUS 0x8B82
#define GL_MAJOR_VERSION 0x821B
// The upper limit to respect when asking for multisampled storage.
#define GL_MAX_SAMPLES 0x8D57
#define GL_MINOR_VERSION 0x821C
#define GL_NEAREST 0x2600
// Has the same value as GL_FALSE, just as GL_ONE equals GL_TRUE; which one is meant depends on the
// parameter it is passed to.
#define GL_NONE 0x0000
#define GL_NUM_EXTENSIONS 0x821D
#define GL_ONE 0x0001
// Paired with GL_SRC_ALPHA this is ordinary blending: alpha 0.25 keeps 0.25 of the new colour and
// 0.75 of what was there.
#define GL_ONE_MINUS_SRC_ALPHA 0x0303
// Rows read back are padded to a multiple of this many bytes, 4 unless changed; set 1 for a
// tightly packed buffer.
#define GL_PACK_ALIGNMENT 0x0D05
// One byte per texel, delivered to the shader in the red channel.
#define GL_R8 0x8229
#define GL_READ_FRAMEBUFFER 0x8CA8
#define GL_RED 0x1903
#define GL_RENDERBUFFER 0x8D41
#define GL_REPEAT 0x2901
#define GL_RGBA 0x1908
#define GL_RGBA8 0x8058
#define GL_SAMPLER_BINDING 0x8919
#define GL_SCISSOR_BOX 0x0C10
#define GL_SCISSOR_TEST 0x0C11
#define GL_SRC_ALPHA 0x0302
// Usage is a hint on how often the storage is rewritten, not a limit: static for data filled once,
// stream for data replaced about every time it is drawn.
#define GL_STATIC_DRAW 0x88E4
#define GL_STENCIL_TEST 0x0B90
#define GL_STREAM_DRAW 0x88E0
// Units are numbered upwards from here. glActiveTexture takes this constant, while a sampler
// uniform takes the plain index: GL_TEXTURE1 goes with 1.
#define GL_TEXTURE0 0x84C0
#define GL_TEXTURE1 0x84C1
#define GL_TEXTURE_2D 0x0DE1
#define GL_TEXTURE_BINDING_2D 0x8069
#define GL_TEXTURE_COMPARE_FUNC 0x884D
#define GL_TEXTURE_COMPARE_MODE 0x884C
#define GL_TEXTURE_MAG_FILTER 0x2800
// A texture starts with a mipmapped minification filter, so one with a single level needs this set
// to GL_NEAREST or GL_LINEAR before it can be sampled.
#define GL_TEXTURE_MIN_FILTER 0x2801
#define GL_TEXTURE_WRAP_S 0x2802
#define GL_TEXTURE_WRAP_T 0x2803
#define GL_TRIANGLES 0x0004
#define GL_TRUE 0x0001
#define GL_UNPACK_ALIGNMENT 0x0CF5
// Counted in pixels, with 0 meaning that rows are as wide as the uploaded rectangle; a value left
// over from one upload also skews the next.
#define GL_UNPACK_ROW_LENGTH 0x0CF2
#define GL_UNSIGNED_BYTE 0x1401
// As an index type this has to match the element size in the index buffer; 16-bit indices reach
// only 65536 vertices.
#define GL_UNSIGNED_INT 0x1405
#define GL_UNSIGNED_SHORT 0x1403
#define GL_VERSION 0x1F02
#define GL_VERTEX_ARRAY_BINDING 0x85B5
#define GL_VERTEX_SHADER 0x8B31
#define GL_VIEWPORT 0x0BA2

namespace Platform::Gl {

// One pointer per listed function, null until Load fills it. It is a plain value, so Load can
// build a complete copy and assign it in one step.
struct Functions {
// The Clear entry, for instance, becomes void(*Clear)(GLbitfield mask) = nullptr. The parameter
// lists carry their own parentheses in the list, which is why none are added here.
#define IRONVALE_GL_POINTER(result, name, parameters) result(*name) parameters = nullptr;
    IRONVALE_GL_FUNCTIONS(IRONVALE_GL_POINTER)
#undef IRONVALE_GL_POINTER
};

// The table of the context current on this thread (GL is called only where its context is current).
extern thread_local Functions t_functions;

// Fills this thread's table through `lookup` (the window layer's GL function lookup), for the
// context just made current. False when some function was not found: their names, space
// separated, are in `missing`, and their entries stay null.
using Lookup = void* (*)(const char* name);
// The whole table of this thread is replaced, missing entries included, so a caller that gets
// false must not call the functions named in `missing`.
[[nodiscard]] bool Load(Lookup lookup, std::string& missing);

}  // namespace Platform::Gl

// The calls under their usual names.
#define glActiveTexture ::Platform::Gl::t_functions.ActiveTexture
// The macros take no arguments themselves, so glClear(mask) turns into a call through the Clear
// pointer, and glClear alone is the pointer. A function added to the list needs a line here as
// well before drawing code can use its usual name.
#define glAttachShader ::Platform::Gl::t_functions.AttachShader
#define glBindBuffer ::Platform::Gl::t_functions.BindBuffer
#define glBindFramebuffer ::Platform::Gl::t_functions.BindFramebuffer
#define glBindRenderbuffer ::Platform::Gl::t_functions.BindRenderbuffer
// The unit is a plain index here, 0 for the unit that glActiveTexture calls GL_TEXTURE0. Sampler 0
// gives the texture its own settings back.
#define glBindSampler ::Platform::Gl::t_functions.BindSampler
#define glBindTexture ::Platform::Gl::t_functions.BindTexture
#define glBindVertexArray ::Platform::Gl::t_functions.BindVertexArray
#define glBlendEquation ::Platform::Gl::t_functions.BlendEquation
#define glBlendEquationSeparate ::Platform::Gl::t_functions.BlendEquationSeparate
#define glBlendFunc ::Platform::Gl::t_functions.BlendFunc
#define glBlendFuncSeparate ::Platform::Gl::t_functions.BlendFuncSeparate
// The scissor rectangle limits what a blit writes, so leave the scissor test off when copying a
// whole picture.
#define glBlitFramebuffer ::Platform::Gl::t_functions.BlitFramebuffer
// Allocates new storage at each call, and null data leaves it unfilled; glBufferSubData only
// writes inside storage that already exists.
#define glBufferData ::Platform::Gl::t_functions.BufferData
#define glBufferSubData ::Platform::Gl::t_functions.BufferSubData
#define glCheckFramebufferStatus ::Platform::Gl::t_functions.CheckFramebufferStatus
#define glClear ::Platform::Gl::t_functions.Clear
#define glClearColor ::Platform::Gl::t_functions.ClearColor
#define glCompileShader ::Platform::Gl::t_functions.CompileShader
// Copies from the framebuffer bound for reading, which need not be the one bound for drawing.
#define glCopyTexSubImage2D ::Platform::Gl::t_functions.CopyTexSubImage2D
#define glCreateProgram ::Platform::Gl::t_functions.CreateProgram
#define glCreateShader ::Platform::Gl::t_functions.CreateShader
#define glCullFace ::Platform::Gl::t_functions.CullFace
// The delete calls ignore the name 0, so objects that were never created need no check.
#define glDeleteBuffers ::Platform::Gl::t_functions.DeleteBuffers
#define glDeleteFramebuffers ::Platform::Gl::t_functions.DeleteFramebuffers
#define glDeleteProgram ::Platform::Gl::t_functions.DeleteProgram
#define glDeleteRenderbuffers ::Platform::Gl::t_functions.DeleteRenderbuffers
#define glDeleteSamplers ::Platform::Gl::t_functions.DeleteSamplers
#define glDeleteShader ::Platform::Gl::t_functions.DeleteShader
#define glDeleteTextures ::Platform::Gl::t_functions.DeleteTextures
#define glDeleteVertexArrays ::Platform::Gl::t_functions.DeleteVertexArrays
#define glDepthFunc ::Platform::Gl::t_functions.DepthFunc
#define glDepthMask ::Platform::Gl::t_functions.DepthMask
#define glDetachShader ::Platform::Gl::t_functions.DetachShader
#define glDisable ::Platform::Gl::t_functions.Disable
#define glDrawArrays ::Platform::Gl::t_functions.DrawArrays
#define glDrawBuffers ::Platform::Gl::t_functions.DrawBuffers
#define glDrawElements ::Platform::Gl::t_functions.DrawElements
// Offers no way to start at a later instance, so a batch further along in a shared buffer has to
// move its attribute pointers instead.
#define glDrawElementsInstanced ::Platform::Gl::t_functions.DrawElementsInstanced
#define glEnable ::Platform::Gl::t_functions.Enable
#define glEnableVertexAttribArray ::Platform::Gl::t_functions.EnableVertexAttribArray
#define glFinish ::Platform::Gl::t_functions.Finish
#define glFramebufferRenderbuffer ::Platform::Gl::t_functions.FramebufferRenderbuffer
#define glFramebufferTexture2D ::Platform::Gl::t_functions.FramebufferTexture2D
#define glFrontFace ::Platform::Gl::t_functions.FrontFace
#define glGenBuffers ::Platform::Gl::t_functions.GenBuffers
#define glGenFramebuffers ::Platform::Gl::t_functions.GenFramebuffers
#define glGenRenderbuffers ::Platform::Gl::t_functions.GenRenderbuffers
#define glGenSamplers ::Platform::Gl::t_functions.GenSamplers
#define glGenTextures ::Platform::Gl::t_functions.GenTextures
#define glGenVertexArrays ::Platform::Gl::t_functions.GenVertexArrays
#define glGenerateMipmap ::Platform::Gl::t_functions.GenerateMipmap
#define glGetAttribLocation ::Platform::Gl::t_functions.GetAttribLocation
#define glGetIntegerv ::Platform::Gl::t_functions.GetIntegerv
#define glGetProgramInfoLog ::Platform::Gl::t_functions.GetProgramInfoLog
#define glGetProgramiv ::Platform::Gl::t_functions.GetProgramiv
#define glGetShaderInfoLog ::Platform::Gl::t_functions.GetShaderInfoLog
#define glGetShaderiv ::Platform::Gl::t_functions.GetShaderiv
#define glGetString ::Platform::Gl::t_functions.GetString
// Gives -1 for a name the linked program does not use, and setting a uniform at -1 does nothing.
#define glGetUniformLocation ::Platform::Gl::t_functions.GetUniformLocation
#define glIsEnabled ::Platform::Gl::t_functions.IsEnabled
#define glLinkProgram ::Platform::Gl::t_functions.LinkProgram
// Belongs to the context and stays set until changed, so each transfer should set what it depends
// on.
#define glPixelStorei ::Platform::Gl::t_functions.PixelStorei
#define glReadBuffer ::Platform::Gl::t_functions.ReadBuffer
#define glReadPixels ::Platform::Gl::t_functions.ReadPixels
#define glRenderbufferStorage ::Platform::Gl::t_functions.RenderbufferStorage
#define glRenderbufferStorageMultisample ::Platform::Gl::t_functions.RenderbufferStorageMultisample
#define glSamplerParameteri ::Platform::Gl::t_functions.SamplerParameteri
#define glScissor ::Platform::Gl::t_functions.Scissor
#define glShaderSource ::Platform::Gl::t_functions.ShaderSource
#define glTexImage2D ::Platform::Gl::t_functions.TexImage2D
#define glTexParameteri ::Platform::Gl::t_functions.TexParameteri
#define glUniform1f ::Platform::Gl::t_functions.Uniform1f
#define glUniform1i ::Platform::Gl::t_functions.Uniform1i
#define glUniform3fv ::Platform::Gl::t_functions.Uniform3fv
#define glUniform4fv ::Platform::Gl::t_functions.Uniform4fv
#define glUniformMatrix4fv ::Platform::Gl::t_functions.UniformMatrix4fv
// Uniform calls carry no program argument and write to the one made current here.
#define glUseProgram ::Platform::Gl::t_functions.UseProgram
// Divisor 1 advances an attribute once per instance, 0 once per vertex; the setting is kept in the
// bound vertex array.
#define glVertexAttribDivisor ::Platform::Gl::t_functions.VertexAttribDivisor
// Records the buffer bound to GL_ARRAY_BUFFER at this moment, and the last argument is a byte
// offset into it rather than a real address.
#define glVertexAttribPointer ::Platform::Gl::t_functions.VertexAttribPointer
#define glViewport ::Platform::Gl::t_functions.Viewport
