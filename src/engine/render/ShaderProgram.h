// ShaderProgram: a linked GLSL ES 3.00 program with its uniform locations looked up by name.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <unordered_map>

namespace engine {

class ShaderProgram {
 public:
  ShaderProgram() = default;
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;
  ~ShaderProgram();

  // Compiles and links; false (after an error line with the compiler's log) on failure.
  bool Build(const char* name, const char* vertexSource, const char* fragmentSource);
  void Forget();  // its context is gone: drop the id without deleting
  bool IsValid() const { return id_ != 0; }
  void Use() const;

  int Uniform(const char* name);
  void Set(const char* name, float v);
  void Set(const char* name, int v);
  void Set(const char* name, const glm::vec2& v);
  void Set(const char* name, const glm::vec3& v);
  void Set(const char* name, const glm::vec4& v);
  void Set(const char* name, const glm::mat4& m);

 private:
  uint32_t id_ = 0;
  std::unordered_map<std::string, int> uniforms_;
};

}  // namespace engine
