#include "GraveMarkers.h"

namespace {

constexpr GraveMarker kMarkers[] = {
    {5710, 8508, false},  // routing information missing
    {5711, 8514, false},  // work item removed
    {5712, 8515, true},   // work item sent
    {5713, 8516, true},   // work item reassigned by the tracker
    {5714, 8519, true},   // work item delegated
    {5715, 8512, false},  // report removed
    {5716, 8513, true},   // report completed
    {5719, 8510, false},  // status removed
    {5720, 8511, true},   // status completed and removed
};

}  // namespace

const GraveMarker* graveMarkerFor(BYTE kind, LONG code) {
  bool workItem = kind == CMD_KIND_READER;
  bool status = kind == CMD_KIND_MONITOR;
  if ((workItem && (code < 5710 || code > 5716)) || (status && code != 5710 && code != 5719 && code != 5720) ||
      (!workItem && !status))
    return nullptr;
  for (const GraveMarker& marker : kMarkers)
    if (marker.code == code) return &marker;
  return nullptr;
}
