// The designer driven through VlmAuthor.Application from another process
// against the same work on a designer document in this process. On alice's
// desktop of the benchmarks' road, a workflow of 200 steps (the origin and
// 199 user steps for bob, one after another) is saved once; each round then
// opens it, checks it and sends it (FileOpen, FileCheckWorkflow, FileRun),
// once through the automation client driving its hidden DRAFTER, once on a
// CDrafterDoc with its view here (OnOpenDocument, checkCommand, and the
// primary-machine test and sendWorkflow that FileRun makes), the two in
// alternating order. One client and its DRAFTER serve every round, as the
// document here does; each call is timed from the request to its answer,
// which for the client includes its name look-up (GetIDsOfNames) and the
// line it prints. Each operation's medians and their ratio are counters;
// the time reported is the three calls through the client. The mail
// layer's pacing (200 ms after each name it resolves, so 199 names in every
// check) runs on the desktop's clock, sped up twentyfold here for both
// sides alike: the figures show the work and the dispatch, not the waits.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "BudgetWorkflow.h"
#include "CDrafterApp.h"
#include "CDrafterDoc.h"
#include "CDrafterView.h"
#include "common/alternate.h"
#include "road/Road.h"
#include "support/xelanguage.h"
#include "support/xeprogstart.h"
#include "xebase/mail/KvMailMgr.h"
#include "xebase/model/KvAuthorControl.h"

namespace {

using namespace std::chrono_literals;
using vlm::bench::Alternated;
using vlm::bench::secondsOf;

constexpr int kSteps = 200;
constexpr int kRounds = 5;
const char* const kOperations[] = {"open", "check", "run"};

// The client's script: its designer made, then each round's open, check and
// run, each after a pause so that it starts when this process says.
std::vector<std::string> clientScript(const std::string& workflow) {
  std::vector<std::string> script{vlm::test::binDir() + "/../tests/drafter_auto_client", "create", "pause"};
  for (int i = 0; i < kRounds; ++i)
    script.insert(script.end(), {"open", workflow, "getsubject", "pause", "check", "pause", "run", "pause"});
  script.push_back("quit");
  return script;
}

// The client's lines up to one that starts with `head`; false (with what it
// said kept) when another comes or none.
bool expect(vlm::test::ChildProcess& client, const std::string& head, std::string& said) {
  return client.readLine(said, 300s) && said.rfind(head, 0) == 0;
}

// One call through the client: the request released, timed until its
// answer; negative when the answer is not the one expected.
double remoteCall(vlm::test::ChildProcess& client, const std::string& answer, std::string& said) {
  bool ok = false;
  double seconds = secondsOf([&] { ok = client.writeLine("") && expect(client, answer, said); });
  return ok ? seconds : -1;
}

void AutomationAgainstDocument(benchmark::State& state) {
  ::setenv("VELMORA_DESKTOP_IDLE_MS", "5000", 1);
  ::setenv("VLM_TIME_SCALE", "20", 1);
  vlm::bench::Road road;
  if (!road.failure.empty()) {
    state.SkipWithError(road.failure.c_str());
    return;
  }
  ::setenv("VELMORA_DESKTOP", road.alice.c_str(), 1);
  HINSTANCE texts = loadProgramLanguage("DF");
  if (!texts) {
    state.SkipWithError("no language library");
    return;
  }
  AfxSetResourceHandle(texts);
  {
    // The designer here as a hidden, automated DRAFTER is: no box, no
    // animation.
    CDrafterApp app;
    app.userControl = FALSE;
    CWnd frame;
    frame.CreateEx(0, nullptr, "designer", WS_POPUP, CRect(0, 0, 640, 480), nullptr, 0);
    auto* doc = new CDrafterDoc;
    doc->m_bAutoDelete = FALSE;
    auto* view = new CDrafterView;
    doc->AddView(view);
    view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 480), &frame, 0xE900);
    std::string file = road.dir.path() + "/budget.wf";
    std::string workflow = vlm::windowsPath(file);
    doc->OnNewDocument();
    addBudgetReview(*doc->getRoot(), "Bob Baker", "bob", kSteps - 1);
    bool saved = KvAuthorControl().saveTaskway(*doc->getRoot(), workflow.c_str());

    vlm::test::ChildProcess client(clientScript(workflow), {"VELMORA_DESKTOP=" + road.alice});
    std::string said;
    if (!saved || !expect(client, "CREATED", said) || !expect(client, "PAUSED", said)) {
      state.SkipWithError(saved ? ("the client said: " + said).c_str() : "the workflow was not saved");
    } else {
      Alternated times[3];
      const std::string answers[3] = {"OPENED", "CHECK 1", "RUN 1"};
      bool remoteFirst = true;
      std::string failure;
      for (auto _ : state) {
        double remote[3] = {0, 0, 0}, direct[3] = {0, 0, 0};
        auto throughClient = [&] {
          for (int op = 0; op < 3 && failure.empty(); ++op) {
            remote[op] = remoteCall(client, answers[op], said);
            // After the open the client reads the workflow object (untimed);
            // after each call it pauses again.
            if (remote[op] < 0 || (op == 0 && !expect(client, "SUBJECT", said)) || !expect(client, "PAUSED", said))
              failure = std::string("the client said: ") + said;
          }
        };
        auto here = [&] {
          BOOL answered[3] = {FALSE, FALSE, FALSE};
          direct[0] = secondsOf([&] { answered[0] = doc->OnOpenDocument(workflow.c_str()); });
          direct[1] = secondsOf([&] { answered[1] = doc->checkCommand(); });
          direct[2] = secondsOf([&] { answered[2] = isPrimaryWorkflowMachine() && doc->sendWorkflow(); });
          for (int op = 0; op < 3 && failure.empty(); ++op)
            if (!answered[op]) failure = std::string("the document's ") + kOperations[op] + " failed";
        };
        if (remoteFirst) throughClient();
        here();
        if (!remoteFirst) throughClient();
        remoteFirst = !remoteFirst;
        road.emptyMailboxes();
        if (!failure.empty()) {
          state.SkipWithError(failure.c_str());
          break;
        }
        for (int op = 0; op < 3; ++op) {
          times[op].subject.push_back(remote[op]);
          times[op].baseline.push_back(direct[op]);
        }
        state.SetIterationTime(remote[0] + remote[1] + remote[2]);
      }
      if (failure.empty()) {
        for (int op = 0; op < 3; ++op) {
          std::string name = kOperations[op];
          state.counters[name + "_remote_ms"] = vlm::bench::median(times[op].subject) * 1000;
          state.counters[name + "_direct_ms"] = vlm::bench::median(times[op].baseline) * 1000;
          state.counters[name + "_remote_per_direct"] = times[op].medianRatio();
        }
        state.counters["steps"] = kSteps;
        client.writeLine("");
        expect(client, "QUIT", said);
      }
    }
    client.wait(60s);  // the destructor ends a client still running
    doc->DeleteContents();
    frame.DestroyWindow();
    delete doc;
    KvMailMgr::logoff();
  }
  AfxSetResourceHandle(nullptr);
  FreeLibrary(texts);
}
BENCHMARK(AutomationAgainstDocument)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRounds);

}  // namespace

BENCHMARK_MAIN();
