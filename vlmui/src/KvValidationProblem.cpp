/*
 * Supplies what one row of the problem list shows. Step name and picture path are looked up at
 * each call through the validation record, so the record must outlive the problem.
 */
#include "vlmui/KvBmpCtrl.h"
#include "vlmui/KvValidationListCtrl.h"
#include "xebase/model/KvStepData.h"
#include "xebase/model/KvValidation.h"

namespace {

// A null record and a checked object that is no step both give nullptr, which the callers turn
// into an empty text.
const KvBaseStepData* checkedStep(const KvBaseStepValidation* pRecord) {
  return pRecord != nullptr ? dynamic_cast<const KvBaseStepData*>(pRecord->getCheckedObject()) : nullptr;
}

}  // namespace

KvValidationProblem::KvValidationProblem(KvBaseStepValidation* pRecord, BOOL bError, const CString& message)
    : m_pRecord(pRecord), m_bError(bError), m_message(message) {}

CString KvValidationProblem::getStepName() const {
  const KvBaseStepData* pStep = checkedStep(m_pRecord);
  return pStep != nullptr ? pStep->getName() : CString();
}

CString KvValidationProblem::getSeverityText() const {
  CString text;
  text.LoadString(m_bError ? IDS_KV_SEVERITY_ERROR : IDS_KV_SEVERITY_WARNING);
  return text;
}

// A separator is added only where needed: "pics" and "pics/" with "a.bmp" give "pics\a.bmp" and
// "pics/a.bmp". With no directory known, the bare file name is returned.
CString KvValidationProblem::getBitmapPath() const {
  auto* pStep = dynamic_cast<const KvStepData*>(checkedStep(m_pRecord));
  if (pStep == nullptr || pStep->getBmpFile().IsEmpty()) return CString();
  CString directory = pStep->getBmpDir();
  if (directory.IsEmpty()) directory = KvBmpCtrl().getBitmapDirectory();
  if (!directory.IsEmpty() && directory.Right(1) != "\\" && directory.Right(1) != "/") directory += "\\";
  return directory + pStep->getBmpFile();
}
