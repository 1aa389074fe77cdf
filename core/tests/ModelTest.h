// Shared pieces of the workflow model's tests: a fixture with the base
// language library as the program's texts, and a small builder of workflow
// graphs by step name.
#pragma once

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PeopleTest.h"
#include "xebase/model/KvAuthorControl.h"
#include "xebase/attachments/KvFileRecord.h"
#include "xebase/model/KvOrgStepData.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvTwayRouteData.h"
#include "xebase/model/KvUserStepData.h"
#include "xebase/model/KvValidation.h"

// A definition being built: steps by name, routes between them.
class Flow {
 public:
  explicit Flow(LONG type = KvRoot::TYPE_NEW) {
    CString name = "Review";
    CString org = "Olga";
    CString address = "olga@x";
    m_root.reset(KvAuthorControl().createTaskway(name, KvRoot::OWNER_LOCAL_STORE, org, address,
                                                 static_cast<KvRoot::KvTaskwayType>(type)));
    m_steps["org"] = m_root->getOrgStepData();
  }

  KvRuntimeRoot& root() { return *m_root; }
  KvRuntimeRoot* release() { return m_root.release(); }
  KvStepData* operator[](const std::string& name) { return m_steps.at(name); }
  KvUserStepData* user(const std::string& name) {
    return static_cast<KvUserStepData*>(m_steps.at(name));
  }

  // A participant step addressed to the users (name, address) with the
  // responses given.
  KvUserStepData* step(const std::string& name,
                       std::initializer_list<std::pair<const char*, const char*>> users = {},
                       std::initializer_list<const char*> responses = {}) {
    KvUserStepData* step = m_root->newUserStepData(name.c_str(), KvStepData::ORDINARY_STEP);
    for (auto& [user, address] : users)
      step->getProperties().getUsers().Add(new KvUserProperties(user, address, 0L));
    for (const char* response : responses) step->getProperties().getResponses().Add(response);
    step->getProperties().setInstructions(("Work on " + name).c_str());
    m_steps[name] = step;
    return step;
  }
  KvTwayRouteData* route(const std::string& from, const std::string& to,
                         std::initializer_list<const char*> responses = {}) {
    KvTwayRouteData* route = m_root->newKvTwayRouteData("", m_steps.at(from), m_steps.at(to));
    for (const char* response : responses) route->getResponses().Add(response);
    return route;
  }

 private:
  std::unique_ptr<KvRuntimeRoot> m_root;
  std::map<std::string, KvStepData*> m_steps;
};

// org -> A (Ann) -> B (Bob).
inline void annThenBob(Flow& flow) {
  flow.step("A", {{"Ann", "ann@x"}});
  flow.step("B", {{"Bob", "bob@x"}});
  flow.route("org", "A");
  flow.route("A", "B");
}

// An instance of annThenBob at A for Ann, her work item taken in.
inline std::unique_ptr<KvRuntimeRoot> atAnn() {
  Flow flow;
  annThenBob(flow);
  std::unique_ptr<KvRuntimeRoot> instance(flow.root().asRuntimeObject("Olga", "olga@x"));
  instance->setCurSnapShotKey(KvSnapShotKey(1, KvUserKey("ann@x")));
  instance->createCurRuntimeData(nullptr, "", CTime(1700000000));
  return instance;
}

// A file record with a copy of `bytes` in the database directory.
inline KvFileRecord* copiedFile(const char* source, const std::string& bytes) {
  auto* record = new KvFileRecord(source, "app");
  CMemFile stream;
  DWORD length = static_cast<DWORD>(bytes.size());
  stream.Write(&length, sizeof(length));
  stream.Write(bytes.data(), length);
  stream.SeekToBegin();
  EXPECT_TRUE(record->copyDataFromFile(stream));
  return record;
}

// org -> A -> B -> A: a graph with a cycle, which the designer would not
// draw but a received file may hold.
inline void cycleOfTwo(Flow& flow) {
  flow.step("A", {{"a", "a@x"}});
  flow.step("B", {{"b", "b@x"}});
  flow.route("org", "A");
  flow.route("A", "B");
  flow.route("B", "A");
}

// The findings of checking the workflow, as "id" for errors and "id?" for
// warnings, in the check dialog's order.
inline std::string findingsOf(KvRoot& root, BOOL* valid = nullptr) {
  KvValidation validation;
  validation.reset(0);
  BOOL result = root.isValid(validation);
  if (valid) *valid = result;
  std::vector<KvValidationFinding> findings;
  validation.getFindings(findings);
  std::string text;
  for (const KvValidationFinding& f : findings) {
    if (!text.empty()) text += " ";
    text += std::to_string(f.messageId) + (f.isError ? "" : "?");
  }
  return text;
}

// The names of an array of nodes, joined with blanks.
inline std::string namesOf(const KvObjArray& nodes) {
  std::string names;
  for (int i = 0; i < nodes.GetSize(); ++i) {
    if (!names.empty()) names += " ";
    names += static_cast<const char*>(static_cast<KvBaseStepData*>(nodes.GetAt(i))->getName());
  }
  return names;
}

using ModelTest = PeopleTest;
