// One workflow registered with the broker: the registering program's type,
// the workflow key and the program's object, on which the entry holds one
// reference from registration until the entry goes.
#pragma once

#include <string>

#include "ole/oleauto.h"

struct KvWflInfo {
  KvWflInfo(SHORT type, std::string key, IDispatch* object) : m_type(type), m_key(std::move(key)), m_object(object) {
    m_object->AddRef();
  }
  ~KvWflInfo() { m_object->Release(); }
  KvWflInfo(const KvWflInfo&) = delete;
  KvWflInfo& operator=(const KvWflInfo&) = delete;

  SHORT m_type;
  std::string m_key;
  IDispatch* m_object;
};
