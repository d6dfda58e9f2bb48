/*
 * Compiles and links a vertex and a fragment shader and sets the program's uniforms by name. Set
 * writes to whichever program is in use, so Use must come before it. Locations are cached per
 * linked program, and the cache is emptied whenever the id is replaced or forgotten. Everything
 * but Forget and a destructor with no id needs a current GL context.
 */
#include "engine/render/ShaderProgram.h"

#include <GLES3/gl3.h>

#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "engine/log/Log.h"

namespace engine {
namespace {

GLuint Compile(const char* name, GLenum stage, const char* source) {
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == 0) {
    std::vector<char> log(4096);
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    Log::Error(std::string("shader ") + name + " does not compile: " + log.data());
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
  // Programs live as long as the renderer, which forgets them before its context goes.
  if (id_ != 0) glDeleteProgram(id_);
}

bool ShaderProgram::Build(const char* name, const char* vertexSource, const char* fragmentSource) {
  // Both stages are compiled before either result is checked, so one run logs the errors of both.
  const GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
  const GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
  if (vs == 0 || fs == 0) return false;
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // A shader attached to a program is only marked here and goes when the program does.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (ok == 0) {
    std::vector<char> log(4096);
    glGetProgramInfoLog(id_, static_cast<GLsizei>(log.size()), nullptr, log.data());
    Log::Error(std::string("shader ") + name + " does not link: " + log.data());
    glDeleteProgram(id_);
    id_ = 0;
    return false;
  }
  uniforms_.clear();
  return true;
}

void ShaderProgram::Forget() {
  id_ = 0;
  uniforms_.clear();
}

void ShaderProgram::Use() const {
  glUseProgram(id_);
}

int ShaderProgram::Uniform(const char* name) {
  auto it = uniforms_.find(name);
  if (it != uniforms_.end()) return it->second;
  // A name the program lacks, or one the linker dropped as unused, gives -1. That is cached as
  // well, and GL silently ignores writes to it.
  const int location = glGetUniformLocation(id_, name);
  uniforms_[name] = location;
  return location;
}

void ShaderProgram::Set(const char* name, float v) {
  glUniform1f(Uniform(name), v);
}
// The argument's C++ type picks the overload and must suit the GLSL type: a float uniform such as
// uLit needs 1.0f, as GL rejects an int for it, while samplers take an int.
void ShaderProgram::Set(const char* name, int v) {
  glUniform1i(Uniform(name), v);
}
void ShaderProgram::Set(const char* name, const glm::vec2& v) {
  glUniform2fv(Uniform(name), 1, glm::value_ptr(v));
}
void ShaderProgram::Set(const char* name, const glm::vec3& v) {
  glUniform3fv(Uniform(name), 1, glm::value_ptr(v));
}
void ShaderProgram::Set(const char* name, const glm::vec4& v) {
  glUniform4fv(Uniform(name), 1, glm::value_ptr(v));
}
void ShaderProgram::Set(const char* name, const glm::mat4& m) {
  // glm stores matrices by column, as GL reads them, so nothing is transposed.
  glUniformMatrix4fv(Uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace engine
