/*
 * Holds one or two sprites made from given frames as children of one node, so that both move and
 * leave together while each is turned on its own. An init_data call has to come first; until then
 * the rotation setters do nothing.
 */
#include "sprites/tank/ZVTankTexture.h"

#include "engine/render/Sprite.h"

using namespace zvengine;

ZVTankTexture* ZVTankTexture::create()
{
    return zvengine::create<ZVTankTexture>();
}

ZVTankTexture::~ZVTankTexture() = default;

bool ZVTankTexture::init_data(SpriteFrame* body)
{
    if (!body)
        return false;
    m_pBodyBitmap = Sprite::createWithFrame(body);
    if (!m_pBodyBitmap)
        return false;
    addChild(m_pBodyBitmap.get());
    return true;
}

bool ZVTankTexture::init_data(SpriteFrame* body, SpriteFrame* weapon)
{
    if (!body || !weapon || !init_data(body))
        return false;
    m_pWeaponBitmap = Sprite::createWithFrame(weapon);
    if (!m_pWeaponBitmap)
        return false;
    addChild(m_pWeaponBitmap.get());
    return true;
}

void ZVTankTexture::setBodyRotation(float degrees)
{
    if (m_pBodyBitmap)
        m_pBodyBitmap->setRotation(degrees);
}

void ZVTankTexture::setWeaponRotation(float degrees)
{
    if (m_pWeaponBitmap)
        m_pWeaponBitmap->setRotation(degrees);
}

void ZVTankTexture::remove_this()
{
    // The parent may hold the last reference, so nothing of this object should be used after this
    // call.
    removeFromParent();
}
