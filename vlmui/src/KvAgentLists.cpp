// KvAgentComboBox and KvAgentListBox: agents by label, each with the icon
// of its type.
#include "KvItemDrawing.h"
#include "vlmui/KvOwnerDrawLists.h"
#include "xebase/model/KvAgentInfo.h"

namespace {

// Draws agents as rows of an icon and a label, in a combo box and in a list box that share the
// helpers here. Each row's item data is a pointer to an agent that the control does not own;
// drawing reads the type and label through it. The icon bitmaps belong to the control, which makes
// each on first use and deletes them in its destructor.
constexpr UINT kTypeIcons[3] = {IDI_KV_AGENT_APPLICATION, IDI_KV_AGENT_WORKFLOW, IDI_KV_AGENT_LAUNCHER};

const KvAgentInfo* agentOf(DWORD_PTR itemData) { return reinterpret_cast<const KvAgentInfo*>(itemData); }

// The slot's bitmap of the agent's type, made on first use; none for a type
// other than 0, 1 and 2.
CBitmap* typeBitmap(CWnd* pControl, CBitmap* (&slots)[3], const KvAgentInfo* pAgent) {
  int type = static_cast<int>(pAgent->getType());
  // The type indexes both the slots and kTypeIcons, so values outside 0 to 2 must stop here.
  if (type < 0 || type > 2) return nullptr;
  if (slots[type] == nullptr) {
    CClientDC dc(pControl);
    slots[type] = kvlist::makeIconBitmap(&dc, kTypeIcons[type], 16, 16);
  }
  return slots[type];
}

void deleteBitmaps(CBitmap* (&slots)[3]) {
  // Taken by reference, so the slots themselves become null and a later typeBitmap call would make
  // new ones.
  for (CBitmap*& pBitmap : slots) {
    delete pBitmap;
    pBitmap = nullptr;
  }
}

// The combo box's entry that stands for no agent: labelled with string
// 11804 and without a program.
bool isNoAgent(const KvAgentInfo* pAgent) {
  CString noAgent;
  // When the string cannot be loaded no agent counts as this entry, and a real agent that merely
  // shares the label is told apart by its program.
  return noAgent.LoadString(IDS_KV_NO_AGENT) && pAgent->getLabel() == noAgent && pAgent->getExecutable().IsEmpty();
}

}  // namespace

// ---- the combo box ----

KvAgentComboBox::KvAgentComboBox() = default;
KvAgentComboBox::~KvAgentComboBox() { deleteBitmaps(m_typeBitmaps); }

int KvAgentComboBox::addItem(const KvAgentInfo* pAgent) {
  // DrawItem reads this pointer back as the item data, so the agent must live as long as its row.
  return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pAgent)));
}

// Needs a real agent; only DrawItem copes with null item data, drawing an empty label without a
// bitmap.
CString KvAgentComboBox::itemText(DWORD_PTR itemData) const { return agentOf(itemData)->getLabel(); }

CBitmap* KvAgentComboBox::getTypeBitmap(const KvAgentInfo* pAgent) {
  // Checked before the type, because the entry for no agent would otherwise get the icon of
  // whatever type it holds.
  if (isNoAgent(pAgent)) return nullptr;
  return typeBitmap(this, m_typeBitmaps, pAgent);
}

void KvAgentComboBox::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  const KvAgentInfo* pAgent = agentOf(lpDIS->itemData);
  CBitmap* pBitmap = pAgent != nullptr ? getTypeBitmap(pAgent) : nullptr;
  kvlist::drawIconItem(lpDIS, pBitmap, pAgent != nullptr ? pAgent->getLabel() : CString(), kvlist::IconLayout::Agent,
                       m_nLongest, CB_SETHORIZONTALEXTENT);
}

// ---- the list box ----

KvAgentListBox::KvAgentListBox() = default;
KvAgentListBox::~KvAgentListBox() { deleteBitmaps(m_typeBitmaps); }

int KvAgentListBox::addItem(const KvAgentInfo* pAgent) {
  return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pAgent)));
}

CString KvAgentListBox::itemText(DWORD_PTR itemData) const { return agentOf(itemData)->getLabel(); }

CBitmap* KvAgentListBox::getTypeBitmap(const KvAgentInfo* pAgent) { return typeBitmap(this, m_typeBitmaps, pAgent); }

void KvAgentListBox::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  const KvAgentInfo* pAgent = agentOf(lpDIS->itemData);
  CBitmap* pBitmap = pAgent != nullptr ? getTypeBitmap(pAgent) : nullptr;
  kvlist::drawIconItem(lpDIS, pBitmap, pAgent != nullptr ? pAgent->getLabel() : CString(), kvlist::IconLayout::Agent,
                       m_nLongest, LB_SETHORIZONTALEXTENT);
}
