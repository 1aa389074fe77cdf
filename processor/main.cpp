// TASKRUN: the work item processor, started once per work item by the mail
// hooks, the delivery program, agents and other programs, or for
// automation as the server of VlmRuntime.Application.
#include "src/CVlmRuntimeApp.h"

CVlmRuntimeApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
