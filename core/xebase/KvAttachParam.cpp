/*
 * On destruction, m_history runs deleteHistoryArray before the member itself goes.
 */
#include "xebase/KvAttachParam.h"

KvAttachParam::KvAttachParam() = default;

KvAttachParam::~KvAttachParam() { m_history.deleteHistoryArray(); }
