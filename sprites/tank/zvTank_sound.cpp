// zvTank's fire and move: the fire sound of all tank views (one at a time),
// the shared looping move sound and the looks they start.
#include "data/TankDataTableManager.h"
#include "data/WeaponTableManager.h"
#include "player/PlayerDataBase.h"
#include "sprites/ZVSpriteLinks.h"
#include "sprites/tank/zvBody.h"
#include "sprites/tank/zvTank.h"
#include "sprites/tank/zvTankParts.h"
#include "sprites/tank/zvWeapon.h"
#include "ui/zvCom.h"

#include <cstring>
#include <string>

using namespace zvengine;

namespace {

// The last fire sound any tank view started.
int s_nAudioFireId = 0;

constexpr float kMoveVolume = 0.8f;
constexpr float kHeardAbove = 0.2f;

std::string EffectPath(const std::string& name)
{
    return "audio/effect/" + name + ".mp3";
}

} // namespace

void zvTank::DoFire(int slot)
{
    // Leaves without effect on a slot outside 0 to kWeaponSlots - 1 or before the view has its
    // row, since the lookup below needs both.
    if (slot < 0 || slot >= Table_TankData::kWeaponSlots || !m_pTankData)
        return;
    Table_Weapon* weapon = m_pTankData->m_pWeapons[slot];
    if (!weapon)
        return;
    // Weapons of kind 1 fire without a sound but still start their look below.
    if (weapon->m_nKind != 1) {
        bool everywhere = weapon->m_nKind == 52 || weapon->m_nKind == 61;
        float factor = everywhere ? 1.0f : ZVGetSoundDistanceFactor(m_tankBasePk.base.x, m_tankBasePk.base.y);
        // States 0 and 1 of the last fire sound block a new one, so quick shots do not pile up.
        // The id is shared by all views, so another tank's shot can keep this one silent.
        int state = zvCom::getState(s_nAudioFireId);
        // Distance both gates and scales the sound: a factor of 0.5 at effect volume 0.8 plays at
        // 0.4, while a factor of 0.1 is not above kHeardAbove and plays nothing. Kinds 52 and 61
        // take factor 1 and skip the gate.
        if ((everywhere || factor > kHeardAbove) && state != 0 && state != 1)
            s_nAudioFireId = zvCom::playAudio(EffectPath(ZVBoundedName(weapon->m_szText)).c_str(), false,
                                              factor * PlayerDataBase::GetEffectVolume());
    }
    if (isInfantry()) {
        if (m_pBody)
            m_pBody->setInfantryDoFire(bt_direction_type(m_tankBasePk.base.nWeaponDirect));
    } else if (m_pWeapon) {
        m_pWeapon->DoFire(weapon);
    } else if (m_pBody) {
        m_pBody->DoFire(weapon);
    }
}

void zvTank::SetMoveForAction(bool moving, bool withSound)
{
    if (!m_pTankData)
        return;
    if (isInfantry()) {
        if (m_pBody)
            m_pBody->setInfantryBodyActionState(moving, bt_direction_type(m_tankBasePk.base.nWeaponDirect), false);
        return;
    }
    if (m_pTankData->m_nId == 635) {
        // The carrier moves the hulls of the units it carries, not its own.
        for (Node* child : getChildren()) {
            auto* rider = dynamic_cast<zvTank*>(child);
            if (rider && rider->IsBattleTankView() && rider->m_pTankData && rider->m_pTankData->m_nBodyId == 53 &&
                rider->m_pBody)
                rider->m_pBody->SetAction(moving);
        }
    } else {
        if (!m_pBody)
            return;
        m_pBody->SetAction(moving);
    }
    if (!withSound)
        return;
    if (!moving) {
        // Pausing keeps the id and the copied name, so the next move with the same sound resumes
        // the loop instead of starting another.
        if (m_nAudioMoveId > 0)
            zvCom::pause(m_nAudioMoveId);
        return;
    }
    float volume = PlayerDataBase::GetEffectVolume() * kMoveVolume;
    if (m_nAudioMoveId > 0) {
        // The copied name tells whether the loop still fits the row. If the row now names another
        // sound, the old loop is stopped before its id is overwritten; after that nothing could
        // reach it.
        if (std::strncmp(m_nAudioMoveF, m_pTankData->m_szMoveSound, sizeof m_nAudioMoveF) == 0) {
            zvCom::setVolume(m_nAudioMoveId, volume);
            zvCom::resume(m_nAudioMoveId);
            return;
        }
        zvCom::stop(m_nAudioMoveId);
        m_nAudioMoveId = 0;
    }
    std::memcpy(m_nAudioMoveF, m_pTankData->m_szMoveSound, sizeof m_nAudioMoveF);
    m_nAudioMoveId = zvCom::playAudio(EffectPath(ZVBoundedName(m_nAudioMoveF)).c_str(), true, volume);
}

Node* ZVMakeTankView(const Table_TankData* row)
{
    if (!row)
        return nullptr;
    zvTank* view = zvTank::create();
    if (view)
        // The tables are read-only after start-up; the view keeps the row
        // pointer as its members declare it.
        view->init_data(const_cast<Table_TankData*>(row), 0, false);
    return view;
}
