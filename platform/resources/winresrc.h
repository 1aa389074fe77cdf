// Resources of modules: the resource types, finding and loading resources and
// loading strings. Resource scripts include this header too: with RC_INVOKED
// defined (the resource compiler defines it) only the constants are seen.
#pragma once

#include "resources/styles.h"
#include "resources/verdefs.h"

#ifndef RC_INVOKED
#include "kernel/windef.h"

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_FONTDIR MAKEINTRESOURCE(7)
#define RT_FONT MAKEINTRESOURCE(8)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_MESSAGETABLE MAKEINTRESOURCE(11)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define RT_VERSION MAKEINTRESOURCE(16)

extern "C" {

// Finds a resource of a module (NULL: the main program) by name and type. A
// name or type is either MAKEINTRESOURCE(number), "#number", or a name
// compared without regard to ASCII case. Answers NULL when there is none.
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);

// The same with a language: an exact match first, then a language-neutral
// resource; language 0 accepts any language.
HRSRC FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language);

// The resource's bytes; they stay valid while the module is loaded.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);
// Resources live in the module image: nothing to free. Answers FALSE.
BOOL FreeResource(HGLOBAL data);

// Copies the text of string `id` as UTF-8 into `buffer`: at most size - 1
// bytes (never a partial character), always terminated. Answers the number
// of bytes copied; 0 when the id has no text, the buffer is NULL or size < 1.
int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int size);

}  // extern "C"

#define FindResource FindResourceA
#define FindResourceEx FindResourceExA
#define LoadString LoadStringA
#endif  // RC_INVOKED
