#pragma once
// A linked GL shader program made from one source pair written for GLSL ES 3.00 ("#version 300 es"); on a
// desktop core context the version line becomes "#version 330 core", the only difference the two need.

#include <cstdint>
#include <string>
#include <string_view>

namespace Platform {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // False (with the compiler's log on the engine log) when a stage does not compile or link.
    bool Build(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource,
               bool es);
    void Use() const;
    int Uniform(const char* uniformName) const;  // -1 when absent
    std::uint32_t Id() const { return program; }

    // The source as the context wants it.
    static std::string PatchVersion(std::string_view source, bool es);

private:
    std::uint32_t program = 0;
};

}  // namespace Platform
