#pragma once

// What the player's forces cost in battle money: tanks and attachments at
// their table cost, less the price discount of their computed blocks.

#include "player/ZV_OBJ_ATTR.h"

struct Table_TankAttachment;
struct ZV_DB_PlayerBasePk;

namespace zvrules {

// tankAttr and attachmentAttr are the 50 computed blocks of each.
int GetTankPrice(const ZV_OBJ_ATTR* tankAttr, int id);
int GetAttachmentPrice(const ZV_OBJ_ATTR* attachmentAttr, int id, int level);
// Position 1.. of a tank-attachment row in its level chain; 0 without one.
int GetAttachmentChainLevel(const Table_TankAttachment* row);
// The chosen tank with the chosen attachment (record offsets 484 and 488).
int GetMyCost(const ZV_DB_PlayerBasePk& rec, const ZV_OBJ_ATTR* tankAttr, const ZV_OBJ_ATTR* attachmentAttr);
// The same with tank id in place of the chosen tank.
int GetMyCostOnTank(const ZV_DB_PlayerBasePk& rec, const ZV_OBJ_ATTR* tankAttr, const ZV_OBJ_ATTR* attachmentAttr,
                    int id);
// The chosen tank with attachment id at a level.
int GetMyCostOnTankAttachment(const ZV_DB_PlayerBasePk& rec, const ZV_OBJ_ATTR* tankAttr,
                              const ZV_OBJ_ATTR* attachmentAttr, int id, int level);

} // namespace zvrules
