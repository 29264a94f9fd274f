#pragma once
// OpenGL 1.x as every part of the program that draws with it includes it. On
// Windows the system's GL header needs two calling-convention names that
// otherwise come with windows.h, which only the platform layer includes.
#if defined(_WIN32) && !defined(APIENTRY)
#define APIENTRY __stdcall
#endif
#if defined(_WIN32) && !defined(WINGDIAPI)
#define WINGDIAPI __declspec(dllimport)
#endif
#include <GL/gl.h>
