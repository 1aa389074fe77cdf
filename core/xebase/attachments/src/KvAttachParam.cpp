/*
 * Frees the copied history entries together with the parameter block.
 */
#include "xebase/attachments/KvAttachParam.h"

KvAttachParam::KvAttachParam() = default;

KvAttachParam::~KvAttachParam() { m_history.deleteHistoryArray(); }
