// Which build of the mail interface this is: the library MAILBIND, or the
// launcher's build compiled into its programs (XE_LAUNCHER_BUILD), whose
// mail state is the process's own and whose transports are the launcher's
// earlier libraries.
#pragma once

#ifdef XE_LAUNCHER_BUILD
constexpr bool kLauncherBuild = true;
#else
constexpr bool kLauncherBuild = false;
#endif
