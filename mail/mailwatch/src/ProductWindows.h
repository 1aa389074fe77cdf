// The windows MAILWATCH closes when mail shuts down: the delivery program's,
// the product programs' open windows, and the workflow broker's. Only
// windows of the system's own programs are touched (recognised by class or
// title and by the program that owns them), and no close waits without
// limit on a program that does not answer.
#pragma once

#include "kernel/windef.h"

namespace davezo {

// How long one close message may take to be handled, in milliseconds,
// when the setting is missing.
constexpr LONG kDefaultCloseTimeoutMs = 10000;
#define DAVEZO_KEY_CLOSETIMEOUT "Velmora1.0\\Messaging\\CloseTimeout"
// How long the broker waits for TASKRUN and TRACKER to end, in seconds,
// when the setting is missing.
constexpr LONG kDefaultShutdownWaitSeconds = 120;
#define DAVEZO_KEY_SHUTDOWNWAIT "Velmora1.0\\Messaging\\ShutdownWait"

// WM_CLOSE to the delivery program's window.
void closeSystemApps();
// 2030 to every top-level window of a product program whose title holds one
// of the product texts of the language library: posted to the designer
// (which may ask its user), sent with a time-out to the others. Answers how
// many were told.
int closeApps();
// When the broker's window exists: waits while TASKRUN or TRACKER runs, at
// most the ShutdownWait setting (then gives up with a log line), and sends
// the broker WM_CLOSE.
void closeBroker();

// Whether `title` holds `text` as a plain, case-sensitive substring.
bool titleContains(const char* title, const char* text);

}  // namespace davezo
