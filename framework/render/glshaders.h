#pragma once

// Shader compiling and program linking shared by the GL renderers. Include it after
// the GL or GLES headers; `Gl` is the renderer's table of entry points, whose members
// carry the GL names without the "gl" prefix.

#include "framework/logger.h"
#include <algorithm>
#include <vector>

namespace Vantorel::GlShaders
{

// True when the shader or program reached the status; otherwise its info log is logged
// as an error after `what`.
template <typename GetIv, typename GetLog>
bool reached(GLuint object, GLenum statusName, GetIv getIv, GetLog getLog, const char *what)
{
	GLint status = GL_FALSE;
	getIv(object, statusName, &status);
	if (status == GL_TRUE)
		return true;
	GLint length = 0;
	getIv(object, GL_INFO_LOG_LENGTH, &length);
	std::vector<char> log(std::max(length, 1) + 1, '\0');
	getLog(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
	LogError("{0}: {1}", what, log.data());
	return false;
}

// Compiles one shader; 0 (with the compiler's log) when it does not compile.
template <typename Gl> GLuint compileShader(Gl &gl, GLenum type, const char *source)
{
	GLuint shader = gl.CreateShader(type);
	gl.ShaderSource(shader, 1, &source, nullptr);
	gl.CompileShader(shader);
	if (!reached(shader, GL_COMPILE_STATUS, gl.GetShaderiv, gl.GetShaderInfoLog, "Shader compile error"))
	{
		gl.DeleteShader(shader);
		return 0;
	}
	return shader;
}

// Compiles and links a vertex and a fragment shader; 0 (logged) on any failure.
template <typename Gl> GLuint buildProgram(Gl &gl, const char *vertexSource, const char *fragmentSource)
{
	GLuint vertex = compileShader(gl, GL_VERTEX_SHADER, vertexSource);
	if (!vertex)
	{
		LogError("Failed to compile vertex shader");
		return 0;
	}
	GLuint fragment = compileShader(gl, GL_FRAGMENT_SHADER, fragmentSource);
	if (!fragment)
	{
		LogError("Failed to compile fragment shader");
		gl.DeleteShader(vertex);
		return 0;
	}
	GLuint program = gl.CreateProgram();
	gl.AttachShader(program, vertex);
	gl.AttachShader(program, fragment);
	gl.DeleteShader(vertex);
	gl.DeleteShader(fragment);
	gl.LinkProgram(program);
	if (!reached(program, GL_LINK_STATUS, gl.GetProgramiv, gl.GetProgramInfoLog, "Program link error"))
	{
		gl.DeleteProgram(program);
		return 0;
	}
	return program;
}

} // namespace Vantorel::GlShaders
