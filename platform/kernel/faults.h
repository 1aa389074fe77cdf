// Fault injection in the file calls, for tests that prove a writer leaves
// either the old or the new state behind whatever step fails.
//
// A plan is one or more rules separated by commas:
//
//     <call>:<n>:<outcome>[:<path part>]
//
//   call      create (CreateFileA with CREATE_NEW, CREATE_ALWAYS or
//             OPEN_ALWAYS), write (WriteFile), flush (FlushFileBuffers) or
//             rename (MoveFileExA and MoveFileA)
//   n         the rule strikes at the n-th such call of the process (from 1)
//   outcome   a Windows error code in decimal: the call does nothing and
//             fails with it; or "exit": the process is killed (SIGKILL) just
//             before the call, as a crash or a power cut would end it
//   path part the rule counts only calls whose host path (either path of a
//             rename) contains this text
//
// The plan comes from the environment variable VLM_FAULT, read at the first
// file call of the process (so programs started by a test follow it), or
// from setFaultPlan. A rule strikes once. An empty plan costs one test per
// call.
#pragma once

#include <string>

namespace vlm {

// Replaces the plan (and VLM_FAULT, so child processes follow) and restarts
// the counts. Answers false, leaving no plan, for a rule it cannot read.
bool setFaultPlan(const std::string& plan);
// True once a rule of the current plan has struck in this process.
bool faultStruck();

}  // namespace vlm
