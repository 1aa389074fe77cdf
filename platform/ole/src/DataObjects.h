// What the data objects of this layer share: global blocks to and from
// bytes, FORMATETCs to and from the wire, a format enumerator, the data
// object over the desktop's clipboard, and the serving of data objects'
// calls from other processes.
#pragma once

#include <string>
#include <vector>

#include "BusProtocol.h"
#include "ole/ole2.h"

namespace vlm::ole {

// A new moveable block holding the bytes; null when it cannot be had.
HGLOBAL globalOf(const std::string& bytes);
// The bytes of a block (empty for a handle that is none).
std::string bytesOf(HGLOBAL block);

bus::WireFormat wireFormat(const FORMATETC& f);
FORMATETC formatOf(const bus::WireFormat& w);

// An enumerator over the formats (their target devices are not kept).
IEnumFORMATETC* newFormatEnumerator(std::vector<FORMATETC> formats);

// A data object that reads the desktop's clipboard when asked: its formats
// are the clipboard's, its data global blocks of what GetClipboardData
// answers.
IDataObject* newClipboardDataObject();

// A data object's calls from another process (the bus window's).
bus::DataReply serveDataGet(const bus::DataGetRequest& req);
bus::HrReply serveDataQuery(const bus::DataQueryRequest& req);
bus::FormatsReply serveDataFormats(const bus::DataFormatsRequest& req);

}  // namespace vlm::ole
