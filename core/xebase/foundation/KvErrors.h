// Error codes and error classes. Every code is a string id of the running
// program's language library; the class ids name the kind of failure.
#pragma once

#include "kernel/windef.h"

// Error codes.
constexpr LONG KVERR_REGISTRY_INITIAL = 1010;  // initial code of the shared registry exception
constexpr LONG KVERR_DEFAULT = 5701;           // default code of KvException and KvException32
constexpr LONG KVERR_NO_MEMORY = 5702;         // wrapped memory exception
constexpr LONG KVERR_GENERIC = 5703;           // initial code of the shared generic exception
constexpr LONG KVERR_NOT_SUPPORTED = 5704;
constexpr LONG KVERR_RESOURCE = 5705;
constexpr LONG KVERR_OTHER = 5706;             // user, OLE, OLE dispatch or other exceptions
constexpr LONG KVERR_ARCH_VERSION = 5707;      // archive file stamped other than 3.0
constexpr LONG KVERR_WFL_OLDER = 5708;         // workflow file of an older version
constexpr LONG KVERR_WFL_NEWER = 5709;         // workflow file of a newer version
constexpr LONG KVERR_GRAVE_MARKER = 5721;      // workflow already finished on this desktop
constexpr LONG KVERR_FILE_BASE = 5800;         // + file exception cause 0 to 13
constexpr LONG KVERR_FILE_EOF = 5817;          // file exception, end of file
constexpr LONG KVERR_ARCHIVE_BASE = 5825;      // + archive exception cause 0 to 7
constexpr LONG KVERR_REGISTRY_BASE = 6000;     // 6001 to 6017: registry errors
constexpr LONG KVERR_ODMA_BASE = 18500;        // + ODMA result code

// Error classes.
constexpr BYTE KVCLASS_WRAPPED_OTHER = 151;
constexpr BYTE KVCLASS_WRAPPED_MEMORY = 152;
constexpr BYTE KVCLASS_WRAPPED_FILE = 153;
constexpr BYTE KVCLASS_WRAPPED_ARCHIVE = 154;
constexpr BYTE KVCLASS_WRAPPED_NOT_SUPPORTED = 155;
constexpr BYTE KVCLASS_WRAPPED_RESOURCE = 156;
constexpr BYTE KVCLASS_WRAPPED_USER = 157;
constexpr BYTE KVCLASS_WRAPPED_OLE = 158;
constexpr BYTE KVCLASS_WRAPPED_OLE_DISPATCH = 159;
constexpr BYTE KVCLASS_EXCEPTION = 201;
constexpr BYTE KVCLASS_REGISTRY = 202;
constexpr BYTE KVCLASS_GENERIC = 203;
constexpr BYTE KVCLASS_ARCH_VERSION = 204;  // also the workflow grave marker
constexpr BYTE KVCLASS_ODMA = 205;
