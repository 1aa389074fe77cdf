// The ids of FLOWBROKER's own resources.
#pragma once

#define IDP_OLE_INIT_FAILED 100
#define IDS_PROGRAM_TITLE 57344
