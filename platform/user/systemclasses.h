// Window classes of the system that live in a library of their own (the
// common controls, comctl32.so): the library adds them as it is loaded, so
// they are system classes of every process that loads it, beside the
// built-in ones, and a class the process registers under the same name
// shadows them as it shadows a built-in one. The window layer does not link
// such a library; a program that uses its classes does.
#pragma once

#include <cstddef>

#include "user/winuser.h"

namespace vlm::user {

// Adds the classes (their names and menu names are copied); a name that a
// system class has already keeps its first class, so a library loaded
// again changes nothing. Answers how many were added; a description
// without a name or a procedure is skipped.
size_t addSystemClasses(const WNDCLASSEXA* classes, size_t count);

}  // namespace vlm::user
