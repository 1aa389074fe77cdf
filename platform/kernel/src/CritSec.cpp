// Critical sections: recursive mutexes, as the original's are.
#include "kernel/winbase.h"

extern "C" void InitializeCriticalSection(LPCRITICAL_SECTION cs) {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  // A thread that already holds the section can enter again without blocking itself, but must
  // leave as many times as it entered before another thread gets in.
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&cs->mutex, &attr);
  pthread_mutexattr_destroy(&attr);
}

extern "C" void DeleteCriticalSection(LPCRITICAL_SECTION cs) { pthread_mutex_destroy(&cs->mutex); }
extern "C" void EnterCriticalSection(LPCRITICAL_SECTION cs) { pthread_mutex_lock(&cs->mutex); }
extern "C" void LeaveCriticalSection(LPCRITICAL_SECTION cs) { pthread_mutex_unlock(&cs->mutex); }
extern "C" BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs) {
  // Does not wait; success counts as an entry that needs its own leave.
  return pthread_mutex_trylock(&cs->mutex) == 0 ? TRUE : FALSE;
}
