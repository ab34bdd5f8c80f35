#pragma once

// Shader compiling and program linking shared by the GL renderers. Include it after
// the GL or GLES headers; `Gl` is the renderer's table of entry points, whose members
// carry the GL names without the "gl" prefix.

#include "framework/logger.h"
#include <algorithm>
#include <vector>

namespace Vantorel::GlShaders
{

// The info log of a shader or program, for an error line.
template <typename GetLength, typename GetLog>
std::vector<char> infoLog(GLuint object, GetLength getLength, GetLog getLog)
{
	GLint length = 0;
	getLength(object, GL_INFO_LOG_LENGTH, &length);
	std::vector<char> log(std::max(length, 1) + 1, '\0');
	getLog(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
	return log;
}

// Compiles one shader; 0 (with the compiler's log) when it does not compile.
template <typename Gl> GLuint compileShader(Gl &gl, GLenum type, const char *source)
{
	GLuint shader = gl.CreateShader(type);
	gl.ShaderSource(shader, 1, &source, nullptr);
	gl.CompileShader(shader);
	GLint status = GL_FALSE;
	gl.GetShaderiv(shader, GL_COMPILE_STATUS, &status);
	if (status != GL_TRUE)
	{
		LogError("Shader compile error: {0}", infoLog(shader, gl.GetShaderiv, gl.GetShaderInfoLog).data());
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
	GLint status = GL_FALSE;
	gl.GetProgramiv(program, GL_LINK_STATUS, &status);
	if (status != GL_TRUE)
	{
		LogError("Program link error: {0}", infoLog(program, gl.GetProgramiv, gl.GetProgramInfoLog).data());
		gl.DeleteProgram(program);
		return 0;
	}
	return program;
}

} // namespace Vantorel::GlShaders
