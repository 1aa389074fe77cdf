/*
 * Creates, saves and opens taskways by passing each call on to KvRuntimeRoot or KvRoot, holding no
 * state in the code here.
 */
#include "xebase/model/KvAuthorControl.h"

#include <new>

#include "xebase/model/KvRuntimeRoot.h"

KvAuthorControl::KvAuthorControl(int) {}

KvRuntimeRoot* KvAuthorControl::createTaskway(CString& name, KvRoot::KvTaskwayOwner owner) {
  // With nothrow a failed allocation gives null, so callers must test the result; exceptions from
  // the constructor still pass through.
  return new (std::nothrow) KvRuntimeRoot(name, owner);
}

KvRuntimeRoot* KvAuthorControl::createTaskway(CString& name, KvRoot::KvTaskwayOwner owner,
                                              CString& orgAuthoredName, CString& orgAddress,
                                              KvRoot::KvTaskwayType type) {
  return new (std::nothrow) KvRuntimeRoot(name, owner, orgAuthoredName, orgAddress, type);
}

BOOL KvAuthorControl::saveTaskway(KvRoot& root, const char* path) {
  return root.saveObject(path, FALSE);
}

KvRoot* KvAuthorControl::openTaskway(const char* path, BOOL showErrors) {
  return KvRoot::loadFromFile(path, FALSE, showErrors);
}
