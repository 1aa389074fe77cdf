// The machine's standard responses, kept in the registry below the key that
// strings 12728 and 12727 name: one numbered sub-key per response ("0", "1",
// ...) whose default value is the text. Also the two list helpers the
// response pages and dialogs share.
#pragma once

#include "afx/afx.h"
#include "afx/afxctl.h"

class KvRegData;

#define IDS_KV_STD_RESPONSES_NAME 12727
#define IDS_KV_STD_RESPONSES_ROOT 12728
// "The response '%s' is not a standard response..." (Yes/No) and "... is
// already in the list." (OK).
#define IDS_KV_ADD_TO_STANDARD 12830
#define IDS_KV_RESPONSE_DUPLICATE 12833

// At most this many standard responses are read, each at most this long:
// the registry is shared with other programs and may hold anything.
constexpr int kKvMaxStdResponses = 1000;
constexpr int kKvMaxStdResponseLength = 1024;

// The list's registry key (12728, a backslash, 12727).
CString kvStdResponsesKey();
// The stored responses in order; none when the key is missing. Entries past
// the bounds, longer than the bound or empty are left out.
void kvLoadStdResponses(CStringArray& responses);
// Stores the list when it differs from the stored one (or there is no key
// yet), replacing the whole list in one registry transaction: a failure
// midway raises the registry exception and leaves the stored list as it
// was. Texts the reader would leave out are not written. TRUE when it wrote.
BOOL kvSaveStdResponses(const CStringArray& responses);
BOOL kvSaveStdResponses(const CStringArray& responses, KvRegData& registry);

// The index of the item whose text is `text` byte for byte, -1 for none.
// The list box's own exact search ignores case, so it is repeated from each
// item it finds until one matches with case or it comes round again.
int kvFindExactString(const CListBox& list, LPCTSTR text);

// Shows a response's message (12830, 12833: one %s for the response) and
// answers the button.
int kvShowResponseMessage(UINT nIDText, const CString& response, UINT nType);

// A Return typed into a multi-line entry edit: TRUE when the edit held a
// text before the key, which is then put back, and the caller adds it; a
// bare line break only empties the edit. `before` follows the edit's text
// otherwise.
BOOL kvReturnTyped(CEdit& edit, CString& before);
