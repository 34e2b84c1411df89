/*
 * Gives byte-level access to the large parts of the player record and copies its profile part into
 * a second record type. A table of offsets and sizes drives the block functions, so one bounds
 * check and one lookup serve reading the layout and writing a block. The profile copy goes field
 * by field after a shared head, and leaves out the bag, flags and shops.
 */
#include "player/ZV_DB_GhstPlayerBasePk.h"
#include "player/ZV_DB_PlayerBasePk.h"

#include <cstring>

namespace {

struct BlockSpan {
    size_t offset;
    size_t size;
};

// The Block value is used directly as the index, so the rows must stay in the order of that enum.
const BlockSpan kBlocks[ZV_DB_PlayerBasePk::block_count] = {
    {offsetof(ZV_DB_PlayerBasePk, tanks), sizeof(ZV_DB_PlayerBasePk::tanks)},
    {offsetof(ZV_DB_PlayerBasePk, attachments), sizeof(ZV_DB_PlayerBasePk::attachments)},
    {offsetof(ZV_DB_PlayerBasePk, bag), sizeof(ZV_DB_PlayerBasePk::bag)},
    {offsetof(ZV_DB_PlayerBasePk, flags), sizeof(ZV_DB_PlayerBasePk::flags)},
    {offsetof(ZV_DB_PlayerBasePk, achieve), sizeof(ZV_DB_PlayerBasePk::achieve)},
    {offsetof(ZV_DB_PlayerBasePk, shops), sizeof(ZV_DB_PlayerBasePk::shops)},
};

bool IsValidBlock(ZV_DB_PlayerBasePk::Block b)
{
    return b >= 0 && b < ZV_DB_PlayerBasePk::block_count;
}

} // namespace

size_t ZV_DB_PlayerBasePk::GetBlockOffset(Block b)
{
    // No block starts at 0, where the guid lies, so 0 can only mean an unknown block.
    return IsValidBlock(b) ? kBlocks[b].offset : 0;
}

size_t ZV_DB_PlayerBasePk::GetBlockSize(Block b)
{
    return IsValidBlock(b) ? kBlocks[b].size : 0;
}

bool ZV_DB_PlayerBasePk::SetBlock(Block b, const void* body, size_t len)
{
    // The length must match exactly; a shorter or longer body is refused before a byte is written.
    if (!IsValidBlock(b) || !body || len != kBlocks[b].size)
        return false;
    std::memcpy(reinterpret_cast<uint8_t*>(this) + kBlocks[b].offset, body, len);
    return true;
}

void ZV_DB_PlayerBasePk::ToGhstData(ZV_DB_GhstPlayerBasePk& profile) const
{
    // Bytes 0..40 (guid, nickname, server byte) are one copy in both records.
    std::memcpy(&profile, this, offsetof(ZV_DB_PlayerBasePk, szHeadIcon));
    // Sizes are taken from this record, so the arrays in the profile must be at least as large.
    std::memcpy(profile.szHeadIcon, szHeadIcon, sizeof szHeadIcon);
    std::memcpy(profile.szSignature, szSignature, sizeof szSignature);
    profile.nServerValue = nServerValue;
    profile.nTiLi = nTiLi;
    profile.nExp = nExp;
    profile.nLevel = nLevel;
    profile.nDearTank = nDearTank;
    profile.nDearAttachment = nDearAttachment;
    profile.nProfileValue47 = nProfileValue47;
    profile.nProfileValue48 = nProfileValue48;
    profile.nDianZhan = nDianZhan;
    std::memcpy(profile.tanks, tanks, sizeof tanks);
    std::memcpy(profile.attachments, attachments, sizeof attachments);
    std::memcpy(&profile.achieve, &achieve, sizeof achieve);
}
