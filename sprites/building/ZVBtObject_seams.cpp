/*
 * Answers a base view update with one seam-log call carrying the object id and other-data bits.
 */
#include "foundation/zv_seam_log.h"
#include "sprites/building/ZVBtObject.h"

#include <cinttypes>

void ZVBtObject::UpdateBaseView()
{
    ZVSeamCall("ZVBtObject::UpdateBaseView %d %" PRIu64, nObjectId, nOtherData);
}
