// The shell's own icons, for files whose type names none.
#pragma once

#define IDI_SHELL_DOCUMENT 1
#define IDI_SHELL_FOLDER 4
