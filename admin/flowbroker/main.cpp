// FLOWBROKER: the desktop's workflow broker, a program without a visible
// window whose automation object VlmWorkflow.Broker keeps one open
// workflow object per workflow key.
#include "src/KvFlowBrokerApp.h"

int main(int argc, char** argv) {
  KvFlowBrokerApp app;
  if (!app.InitInstance(argc - 1, argv + 1)) return app.ExitInstance();
  app.Run();
  return app.ExitInstance();
}
