// Processes behind handles: our own children (reaped by a small thread each,
// so no zombie stays and the exit code is kept) and other processes of the
// machine, which are watched through /proc.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <memory>
#include <mutex>

#include "Handles.h"

namespace vlm {

struct ChildRecord {
  pid_t pid = 0;
  std::mutex mutex;
  std::condition_variable done;
  bool exited = false;
  DWORD exitCode = 0;
  bool terminated = false;  // TerminateProcess gave the exit code
};

// Registers a child just started and starts its reaper.
std::shared_ptr<ChildRecord> adoptChild(pid_t pid);
// The record of one of our children, or null.
std::shared_ptr<ChildRecord> childRecord(pid_t pid);

class ProcessObject : public KernelObject {
 public:
  ProcessObject(pid_t pid, std::shared_ptr<ChildRecord> child) : pid(pid), child(std::move(child)) {}
  DWORD wait(DWORD realMs) override;
  bool running();

  pid_t pid;
  std::shared_ptr<ChildRecord> child;  // null for a process not our child
};

}  // namespace vlm
