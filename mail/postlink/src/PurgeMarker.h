// QPWF\Purging: one purge or inbox poll at a time on the desktop. Its holder
// is a process id taken with one compare-and-exchange in the desktop's
// shared memory, so two processes never both hold it; only the holder gives
// it back; and a marker whose holder died is taken over, so polling never
// stops for good. The registry value shows "1" while it is held, "0" after.
#pragma once

#define QP_KEY_PURGING "QPWF\\Purging"

class PurgeMarker {
 public:
  // Takes the marker; false while another process (or this one, further out
  // on the stack) holds it.
  bool take();
  // Gives it back when taken here.
  ~PurgeMarker();
  bool held() const { return m_held; }

 private:
  bool m_held = false;
};
