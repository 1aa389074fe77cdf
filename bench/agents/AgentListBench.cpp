// The agent list of the agent pages filled from directories of 250 agent
// files each (500 in all), as a participant switches between the local and
// the remote directory: every file found, read as an agent definition and
// listed in label order. The goal is under 300 ms for both.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "kernel/desktop.h"
#include "testsupport/tempdesktop.h"
#include "vlmui/KvAgentsBasePage.h"
#include "xebase/foundation/KvDbFile.h"
#include "xebase/model/KvAgentInfo.h"
#include "xebase/model/KvAgentItem.h"
#include "xeglobal/KvRegData.h"

namespace {

constexpr UINT IDD_AGENT_LIST = 100;
constexpr int kPerDirectory = 250;

struct Agents {
  Agents() {
    ::setenv("VELMORA_DESKTOP_IDLE_MS", "2000", 1);
    KvRegData settings;
    const char* kinds[2][3] = {{"local", ".loc", KvAgentItem::LOCAL_KEY}, {"remote", ".shr", KvAgentItem::REMOTE_KEY}};
    for (auto& kind : kinds) {
      std::string directory = work.path() + "/" + kind[0];
      ::mkdir(directory.c_str(), 0755);
      settings.setRegItem(kind[2], vlm::windowsPath(directory).c_str());
      for (int i = 0; i < kPerDirectory; ++i) {
        char name[32], label[48];
        std::snprintf(name, sizeof name, "agt%05d%s", (i * 7919) % 32768, kind[1]);
        std::snprintf(label, sizeof label, "Agent %03d of the %s directory", (i * 31) % kPerDirectory, kind[0]);
        KvAgentInfo info;
        info.setFileName(name);
        info.setLabel(label);
        info.setDescription("Files the invoice in the archive");
        info.setExecutable("C:\\TOOLS\\ARCHIVE.EXE");
        info.setType(i % 2 ? KvAgentInfo::WORKFLOW_AGENT : KvAgentInfo::APPLICATION_AGENT);
        KvDbFile::saveObject(&info, vlm::windowsPath(directory + "/" + name).c_str());
      }
    }
  }
  vlm::test::TempDesktop desktop;
  vlm::test::TempDirectory work;
};

class ListPage : public KvAgentsBasePage {
 public:
  ListPage() : KvAgentsBasePage(IDD_AGENT_LIST) {}
};

void BM_AgentListOfBothDirectories(benchmark::State& state) {
  Agents agents;
  ListPage page;
  page.setAgentItem(nullptr, nullptr);
  if (!page.Create(IDD_AGENT_LIST)) {
    state.SkipWithError("the page cannot be made");
    return;
  }
  for (auto _ : state) {
    page.setKind(KV_LOCAL_AGENTS);
    page.fillList();
    page.setKind(KV_REMOTE_AGENTS);
    page.fillList();
    benchmark::DoNotOptimize(page.getAgentCount());
  }
  if (page.getAgentCount() != kPerDirectory) state.SkipWithError("not every agent was listed");
  page.DestroyWindow();
}
BENCHMARK(BM_AgentListOfBothDirectories)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
