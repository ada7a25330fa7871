/*
 * Compiles and links one vertex and fragment source pair into a GL program that the object owns
 * until it is destroyed. Build passes both sources through PatchVersion and Compile, then links
 * the results; a failure on a first build goes to the log and leaves program at 0, which the
 * destructor skips. Everything here but PatchVersion needs a current GL context, and Build comes
 * before Use and Uniform.
 */
#include "platform/render/gl_program.h"

#include <epoxy/gl.h>

#include "platform/log/log.h"

namespace Platform {

namespace {

GLuint Compile(std::string_view name, GLenum stage, const std::string& source) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        Log::Error(std::string("Renderer: shader ") + std::string(name) +
                   (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") + " does not compile: " + log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() {
    if (program != 0) glDeleteProgram(program);
}

std::string GlProgram::PatchVersion(std::string_view source, bool es) {
    constexpr std::string_view esVersion = "#version 300 es";
    std::string text(source);
    // Only the first 15 characters are compared, so the version line must open the source; any
    // other text passes through unchanged.
    if (!es && text.compare(0, esVersion.size(), esVersion) == 0)
        text.replace(0, esVersion.size(), "#version 330 core");
    return text;
}

bool GlProgram::Build(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource,
                      bool es) {
    GLuint vs = Compile(name, GL_VERTEX_SHADER, PatchVersion(vertexSource, es));
    GLuint fs = Compile(name, GL_FRAGMENT_SHADER, PatchVersion(fragmentSource, es));
    // Both stages are compiled before this test, so one run logs the errors of both.
    if (vs == 0 || fs == 0) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The linked program no longer needs the shader objects; while attached they are only marked
    // for deletion and go away with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        Log::Error("Renderer: program " + std::string(name) + " does not link: " + log);
        glDeleteProgram(program);
        program = 0;
        return false;
    }
    return true;
}

void GlProgram::Use() const {
    glUseProgram(program);
}

int GlProgram::Uniform(const char* uniformName) const {
    return glGetUniformLocation(program, uniformName);
}

}  // namespace Platform
