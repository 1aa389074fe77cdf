// Ids of TASKRUN's language library beyond FLOWCORE's catalogue.
#pragma once

#ifndef AFX_IDS_APP_TITLE
#define AFX_IDS_APP_TITLE 0xE000
#endif
