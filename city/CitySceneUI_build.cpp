/*
 * Turns the layout into a working city screen. init resets the selection state, has BuildLayout
 * load the widget tree and bind it, then fills the HUD from the player record, prepares the
 * signature widgets, indexes the map nodes and raises the "new" badges. The binding is driven by
 * tables: a path or name finds a node, and the row number picks the member or handler that goes
 * with it. A root child that is missing or of the wrong kind makes init fail, while a missing text
 * or button is passed over. Root children must be bound first, because later steps read the
 * members they fill.
 */
#include "city/CitySceneUI.h"

#include "app/zv_fixed_text.h"
#include "app/zv_texts.h"
#include "city/CitySceneUINames.h"
#include "engine/core/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "foundation/zv_screen.h"
#include "player/PlayerDataBase.h"
#include "player/SettingData.h"
#include "player/ZV_DB_PlayerBasePk.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

// The building step: the layout, its children, the fixed texts, the
// click bindings, the world-map index, the HUD and the badges.

using zvengine::Node;
using zvengine::Vec2;

namespace {

constexpr zvengine::Color4B kShadowColor{0, 0, 0, 255};
constexpr Vec2 kShadowOffset{2, -2};
constexpr zvengine::Color3B kYellow{255, 255, 0};
constexpr float kGarageTitleSize = 20;

// Keeps a found child in a member of its kind; false for another kind.
template <auto Member>
bool Keep(CitySceneUI& city, Node* node)
{
    using Pointer = decltype((city.*Member).get());
    // The target class is taken from the member itself, so one template serves members of
    // different widget classes. A node of another class casts to null.
    auto* typed = dynamic_cast<Pointer>(node);
    if (!typed)
        return false;
    // Assigned after the check, so a failed cast leaves the member as it was.
    city.*Member = typed;
    return true;
}
// Stands in the rows whose child has no member here. Such a child must still exist, and
// BindRootChildren still gives it its initial state.
bool NotKept(CitySceneUI&, Node*) { return true; }

using C = CitySceneUI;
// Beside the names table, row for row.
constexpr bool (*kKeeps[])(CitySceneUI&, Node*) = {
    &Keep<&C::m_pMainPlane>,
    &Keep<&C::m_pEffectScreen>,
    &Keep<&C::m_pTopLeftBar>,
    &Keep<&C::m_pTopRightBar>,
    &Keep<&C::m_pBlockPanel>,
    &Keep<&C::m_pMapsView>,
    &NotKept,
    &Keep<&C::m_pTankInfoUI>,
    &Keep<&C::m_pTankHouseUI>,
    &Keep<&C::m_pTankSkillUI>,
    &Keep<&C::m_pItemBagUI>,
    &Keep<&C::m_pOperationNode>,
    &Keep<&C::m_pHeadIcon>,
    &Keep<&C::m_pLevelUpBox>,
    &Keep<&C::m_pGiftBox>,
    &Keep<&C::m_pItemLevelUpBox>,
    &Keep<&C::m_pSkillLevelUpBox>,
    &Keep<&C::m_pItemBatchBox>,
    &Keep<&C::m_pMissionUI>,
    &Keep<&C::m_pPlayerInfoUI>,
    &NotKept,
    &Keep<&C::m_pGhostControl>,
    &Keep<&C::m_pPlayerTankInfoUI>,
    &Keep<&C::m_pFriendsUI>,
    &NotKept,
    &Keep<&C::m_pBankUI>,
    &Keep<&C::m_pShopUI>,
    &Keep<&C::m_pShopBuyButton>,
    &Keep<&C::m_pShuiJingBox>,
    &Keep<&C::m_pChengJiuUI>,
    &NotKept,
    &NotKept,
    &Keep<&C::m_pTopUI>,
    &Keep<&C::m_pActiveMailUI>,
    &NotKept,
    &Keep<&C::m_pGetMailBox>,
    &Keep<&C::m_pSendMailBox>,
    &Keep<&C::m_pNameText>,
    &Keep<&C::m_pLevelText>,
    &Keep<&C::m_pInitMoneyText>,
    &Keep<&C::m_pMyMoneyText>,
    &Keep<&C::m_pExpBar>,
    &Keep<&C::m_pTiLiText>,
    &Keep<&C::m_pJunkaText>,
    &Keep<&C::m_pCoozaText>,
    &Keep<&C::m_pBtnFriends>,
    &Keep<&C::m_pItemListView>,
    &Keep<&C::m_pTankListView>,
    &Keep<&C::m_pShopListView>,
    &Keep<&C::m_pMapScrollView>,
};
// Catches a row added to one table and not the other, but not a change of order: two swapped rows
// of the same widget class would compile and put the wrong node in each member.
static_assert(std::extent_v<decltype(kKeeps)> == zvcityui::kRootChildCount);

using Handler = void (CitySceneUI::*)(zvengine::EngineObject*);
// Row i handles the button in row i of kClickBindings, so both tables must be edited together.
// Rows that repeat a handler, such as the four selectTopType ones, are separate buttons; the
// handler receives the sender, whose tag can tell them apart.
constexpr Handler kHandlers[] = {
    &CitySceneUI::closeMapsView,
    &CitySceneUI::doMapViewDingWei,
    &CitySceneUI::doTran_normal2nightmare,
    &CitySceneUI::doTran_nightmare2hell,
    &CitySceneUI::_doItemEquip,
    &CitySceneUI::_doItemOpen,
    &CitySceneUI::_doItemAppraisal,
    &CitySceneUI::_doItemXiangQian,
    &CitySceneUI::_doItemXiangQianCancel,
    &CitySceneUI::_doItemLevelUp,
    &CitySceneUI::_doItemDecompose,
    &CitySceneUI::_doItemSell,
    &CitySceneUI::_doItemArrange,
    &CitySceneUI::_doItemBatch,
    &CitySceneUI::doMission,
    &CitySceneUI::clearTempMission,
    &CitySceneUI::sweepMission,
    &CitySceneUI::closeMissionUIBox,
    &CitySceneUI::doOpenSendMailDialogBox,
    &CitySceneUI::_do_ghst_dianzhan,
    &CitySceneUI::_do_ghst_addfriend,
    &CitySceneUI::closePlayerTankInfoBox,
    &CitySceneUI::closeFriendsBox,
    &CitySceneUI::doShopping,
    &CitySceneUI::flashShopItems,
    &CitySceneUI::closeShuiJingBox,
    &CitySceneUI::closeAchiveBox,
    &CitySceneUI::selectChengJiuType,
    &CitySceneUI::selectChengJiuType,
    &CitySceneUI::closeTopBox,
    &CitySceneUI::selectTopPageUp,
    &CitySceneUI::selectTopPageDown,
    &CitySceneUI::selectTopType,
    &CitySceneUI::selectTopType,
    &CitySceneUI::selectTopType,
    &CitySceneUI::selectTopType,
    &CitySceneUI::closeActiveMailBox,
    &CitySceneUI::closeGetMailDialogBox,
    &CitySceneUI::doGetAndDeleteMailDialogBox,
    &CitySceneUI::doDeleteMailDialogBox,
    &CitySceneUI::doOpenReSendMailDialogBox,
    &CitySceneUI::closeSendMailDialogBox,
    &CitySceneUI::doSendMailDialogBox,
    &CitySceneUI::doAddTili,
    &CitySceneUI::openBankBox,
    &CitySceneUI::openBankBox,
    &CitySceneUI::openTankHouseBox,
    &CitySceneUI::openItemBagBox,
    &CitySceneUI::openAchiveBox,
    &CitySceneUI::openMailBox,
    &CitySceneUI::openTopBox,
    &CitySceneUI::openFriendsBox,
    &CitySceneUI::openPlayerInfoBoxOK,
    &CitySceneUI::closeTankInfoBox,
    &CitySceneUI::openItemBagBox,
    &CitySceneUI::openTankHouseBox,
    &CitySceneUI::openTankSkillBox,
    &CitySceneUI::selectTankPre,
    &CitySceneUI::selectTankNext,
    &CitySceneUI::selectTankBest,
    &CitySceneUI::selectTankAttachmentBestXieZai,
    &CitySceneUI::closeTankHouseBox,
    &CitySceneUI::closeItemBagBox,
    &CitySceneUI::closeTankSkillBox,
    &CitySceneUI::closeLevelUpBox,
    &CitySceneUI::closeGiftBox,
    &CitySceneUI::closeGiftBox,
    &CitySceneUI::closePlayerInfoBox,
    &CitySceneUI::openPlayerSignEditor,
    &CitySceneUI::closeBankBox,
    &CitySceneUI::closeShopBox,
};
// Compares the lengths alone. A handler in the wrong row still compiles and would answer another
// button.
static_assert(std::extent_v<decltype(kHandlers)> == zvcityui::kClickBindingCount);

// Returns false so that a caller can report and fail in one return statement. BindClicks ignores
// the result, since a missing button does not stop the build.
bool Fail(const char* what, const std::string& name)
{
    std::fprintf(stderr, "error! CitySceneUI: %s %s\n", what, name.c_str());
    return false;
}

// One step down: a scroll view's children live in its inner container;
// "#0" is the first child.
Node* Child(Node* parent, std::string_view name)
{
    // Null passes through, which lets callers nest one Find in another without checking the parent
    // in between.
    if (!parent)
        return nullptr;
    // Tested before the scroll view case, so "#0" goes through getChildren() and not through a
    // lookup by name. A parent without children gives null.
    if (name == "#0")
        return parent->getChildren().empty() ? nullptr : parent->getChildren().front();
    if (auto* scroll = dynamic_cast<zvengine::ScrollView*>(parent))
        return scroll->getChildByName(name);
    return parent->getChildByName(name);
}

// Walks a path of names separated by slashes. "a/b" looks up "a" under root, then "b" under that
// node. An empty path returns root itself, and the first name not found ends the walk with null.
Node* Find(Node* root, std::string_view path)
{
    Node* node = root;
    while (node && !path.empty()) {
        const size_t slash = path.find('/');
        node = Child(node, path.substr(0, slash));
        // The last name has no slash after it, and the path must then become empty. Without that
        // case npos + 1 would wrap to 0, leave the path unchanged and look for the same name again
        // one level down.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return node;
}

// Expects a node that is not null; both callers have checked theirs before the call.
void SetInitial(Node* node, zvcityui::Initial initial)
{
    switch (initial) {
    case zvcityui::Initial::as_laid_out: break;
    case zvcityui::Initial::hidden: node->setVisible(false); break;
    case zvcityui::Initial::shown: node->setVisible(true); break;
    case zvcityui::Initial::shown_disabled:
        node->setVisible(true);
        // Being enabled belongs to Widget, so a plain node in such a row is shown and nothing
        // more.
        if (auto* widget = dynamic_cast<zvengine::Widget*>(node))
            widget->setEnabled(false);
        break;
    // Visibility stays as the layout has it in this case.
    case zvcityui::Initial::scroll_bar_off:
        if (auto* scroll = dynamic_cast<zvengine::ScrollView*>(node))
            scroll->setScrollBarEnabled(false);
        break;
    }
}

// Puts a chat text on whichever of the three text-bearing kinds the node is, trying Button, Text
// and TextField in that order. A node of another kind is left unchanged.
void SetText(Node* node, int chat, bool shadow)
{
    const std::string text = ZVChatText(chat);
    if (auto* button = dynamic_cast<zvengine::Button*>(node)) {
        button->setTitleText(text);
        // The title label is fetched after the title is set and may be null; the title then goes
        // without a shadow.
        if (zvengine::Label* label = button->getTitleLabel(); label && shadow)
            label->enableShadow(kShadowColor, kShadowOffset);
    } else if (auto* label = dynamic_cast<zvengine::Text*>(node)) {
        label->setString(text);
        if (shadow)
            label->enableShadow(kShadowColor, kShadowOffset);
    } else if (auto* field = dynamic_cast<zvengine::TextField*>(node)) {
        field->setString(text);
        if (shadow)
            field->enableShadow(kShadowColor, kShadowOffset);
    }
}

} // namespace

// Fails when the layer or the layout cannot be made. Without a player record it still succeeds,
// and the HUD keeps what the layout shows.
bool CitySceneUI::init()
{
    // Position -1 means that no bag item is selected, and the equip code returns early on it. Tank
    // ids count from 1, so 1 is the first tank and has index 0 in the record.
    m_nSelectItemPos = -1;
    m_nAdMailIndex = -1;
    m_nSelectTankId = 1;
    m_nTankPathId = 0;
    m_nSelectShopPos = 0;
    m_nShopType = 0;
    m_nTopType = 0;
    m_nTopPage = 0;
    // A city screen that cannot be built is left out; the battle goes on.
    if (!Layer::init())
        return Fail("the layer cannot be made", "");
    if (!BuildLayout())
        return false;

    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    if (const ZV_DB_PlayerBasePk* record = store->m_player.get()) {
        SetHeadIcon();
        // One byte longer than the stored field, so a nickname that fills its whole width still
        // leaves room for a terminating zero.
        char name[sizeof record->szNickName + 1];
        zv_copy_fixed_text(name, sizeof name, record->szNickName, sizeof record->szNickName);
        SetName(name);
        SetLevel(record->nLevel);
        SetJunka(record->nJunka, true);
        SetCooza(record->nCooza, true);
        SetTiLi(record->nTiLi);
        SetShuiJingCount(record->nShuiJing);
    }
    // This step and the next read members that BuildLayout has filled, so they cannot move above
    // it.
    BindSignature();
    IndexMapNodes();
    CheckLevelOrTankUpdate();
    const auto* flags = reinterpret_cast<const uint8_t*>(&PlayerDataBase::m_settingdata);
    // The badge flags are read as consecutive bytes: id 1 is the byte at bNewTank, id 3 lies two
    // bytes further. The ids must therefore keep the order of those fields in SettingData, and
    // inserting a field among them would shift the badges.
    for (int id = tag_tank_house; id <= kNewTagCount; ++id)
        if (flags[offsetof(SettingData, bNewTank) + id - 1] != 0)
            SetNewTag(id);
    return true;
}

bool CitySceneUI::BuildLayout()
{
    const zvengine::Size visible = zvengine::Director::Instance()->getVisibleSize();
    const std::string file = zvengine::LayoutPathForScreen(zvcityui::kLayout, visible);
    std::string error;
    zvengine::Widget* root = zvengine::LoadLayout(file, &error);
    if (!root)
        return Fail("the layout does not load:", file + " " + error);
    // The tree is moved sideways by the screen offset alone; its vertical position stays 0.
    root->setPosition(zv_screen_offset(visible.width, visible.height), 0);
    addChild(root);
    // Must come before BindClicks, which looks for the zoom buttons under m_pMapsView. BindClicks
    // in turn follows BindTexts, so a title from its table replaces a fixed text on the same
    // button.
    if (!BindRootChildren(root))
        return false;
    BindTexts(root);
    BindClicks(root);
    return true;
}

// Stops at the first row that fails. Members from earlier rows stay filled, so the false result
// has to be passed on, as BuildLayout and init do.
bool CitySceneUI::BindRootChildren(Node* root)
{
    for (int i = 0; i < zvcityui::kRootChildCount; ++i) {
        const zvcityui::RootChild& c = zvcityui::kRootChildren[i];
        Node* child = Find(root, c.path);
        if (!child)
            return Fail("the layout has no", c.path);
        // The same index is used in both tables here, which is why their rows must match one for
        // one.
        if (!kKeeps[i](*this, child))
            return Fail("the layout's child is of another kind:", c.path);
        SetInitial(child, c.initial);
    }
    // Reached when all the rows have been kept, so these three pointers cannot be null. The
    // positions recorded are the ones the layout gives, before anything moves the bars.
    s_MainPlane_pos = m_pMainPlane->getPosition();
    s_TopLeftBar_pos = m_pTopLeftBar->getPosition();
    s_TopRightBar_pos = m_pTopRightBar->getPosition();
    return true;
}

// Resolves the parent path from root and then the text inside that parent. An empty parent path
// means root itself.
void CitySceneUI::BindTexts(Node* root)
{
    // A missing fixed text leaves the layout's own.
    for (const zvcityui::FixedText& t : zvcityui::kFixedTexts)
        if (Node* widget = Find(Find(root, t.parent), t.text))
            SetText(widget, t.chat, t.shadow);
}

void CitySceneUI::BindClicks(Node* root)
{
    // A missing button is left unbound; its panel then lacks that action.
    for (int i = 0; i < zvcityui::kClickBindingCount; ++i) {
        const zvcityui::ClickBinding& b = zvcityui::kClickBindings[i];
        // The cast is to Widget, not Button, because a click listener is all that is needed here;
        // other clickable kinds can stand in the table too.
        auto* button = dynamic_cast<zvengine::Widget*>(Find(Find(root, b.parent), b.button));
        if (!button) {
            Fail("the layout has no button", std::string(b.parent) + "/" + b.button);
            continue;
        }
        const Handler handler = kHandlers[i];
        // The handler is copied into the listener, but the screen is captured as a bare pointer,
        // so the listener may fire only while this screen exists.
        button->setClickListener([this, handler](zvengine::EngineObject* sender) { (this->*handler)(sender); });
        // A negative tag in the table keeps the tag from the layout.
        if (b.tag >= 0)
            button->setTag(b.tag);
        SetInitial(button, b.initial);
        auto* titled = dynamic_cast<zvengine::Button*>(button);
        // Title 0 means that the table sets no title. The listener, tag and initial state above
        // have been applied by then, whatever the widget's kind.
        if (!titled || b.title == 0)
            continue;
        // The shadow is the default and the flag takes it away. A style of title_yellow with
        // title_size20 gives a shadowed yellow title of size 20.
        SetText(titled, b.title, !(b.style & zvcityui::title_no_shadow));
        if (b.style & zvcityui::title_yellow)
            titled->setTitleColor(kYellow);
        if (b.style & zvcityui::title_size20)
            titled->setTitleFontSize(kGarageTitleSize);
    }
    // Zoom buttons that are not found are skipped without a message, unlike the bound buttons
    // above.
    for (const char* name : zvcityui::kPressedZoomButtons)
        if (auto* button = dynamic_cast<zvengine::Button*>(Child(m_pMapsView.get(), name)))
            button->setPressedZoomEnabled(true);
}

// Prepares two widgets for one text: a hidden field for editing and a visible text for display.
// Both get the same size and string, so they can take each other's place.
void CitySceneUI::BindSignature()
{
    ZV_DB_PlayerBasePk* record = PlayerDataBase::CreateSingleInstance()->m_player.get();
    if (!record || !m_pPlayerInfoUI)
        return;
    // The two signature paths start from the panel's parent, not from the panel itself.
    Node* root = m_pPlayerInfoUI->getParent();
    // Bound by reference so that sizeof gives the width of the array and the writes below reach
    // the record.
    auto& sign = record->szSignature;
    // The record's text field may fill its width; its last byte stays 0.
    sign[sizeof sign - 1] = 0;
    // An empty signature is replaced in the record itself, not just on screen, so later readers of
    // the record see the default text too. The width passed leaves out the last byte, which was
    // zeroed above.
    if (sign[0] == 0)
        zv_put_fixed_text(sign, sizeof sign - 1, ZVChatText(zvcityui::kEmptySignChat).c_str());
    const std::string text(sign, strnlen(sign, sizeof sign));
    const zvengine::Size size{zvcityui::kSignWidth, zvcityui::kSignHeight};
    if (auto* field = dynamic_cast<zvengine::TextField*>(Find(root, zvcityui::kSignField))) {
        field->setVisible(false);
        field->setAutoSize(false);
        field->setContentSize(size);
        field->setString(text);
        field->setEventListener(&CitySceneUI::savePlayerSignEditor);
    }
    if (auto* desc = dynamic_cast<zvengine::Text*>(Find(root, zvcityui::kSignText))) {
        desc->setVisible(true);
        desc->setAutoSize(false);
        desc->setContentSize(size);
        desc->setString(text);
    }
}

// Records the map's nodes by id and gives the numbered ones their touch listener. It expects an
// empty or filled inner container, and does nothing when there is no scroll view.
void CitySceneUI::IndexMapNodes()
{
    if (!m_pMapScrollView)
        return;
    for (Node* child : m_pMapScrollView->getInnerContainer()->getChildren()) {
        const std::string& name = child->getName();
        // The mark may be found anywhere in the name, but the digits are read at a fixed offset,
        // so a node's name has to begin the way kMapNodeIdAt assumes. A name with "12" at that
        // offset gives id 12.
        if (name.find(zvcityui::kMapNodeMark) == std::string::npos)
            continue;
        // The id is read as the C library reads it: digits after the mark,
        // none gives 0 ("MapNode_LevelNext").
        const int id = name.size() > size_t(zvcityui::kMapNodeIdAt)
                           ? std::atoi(name.c_str() + zvcityui::kMapNodeIdAt)
                           : 0;
        // When two children yield the same id, the later one replaces the earlier. This applies to
        // id 0 as well, which names without digits share.
        m_mapNodes[id] = child;
        // Id 0 stands for no numbered mission, so such a node is indexed but gets no touch
        // listener.
        if (id == 0)
            continue;
        if (auto* button = dynamic_cast<zvengine::Button*>(child))
            button->setTouchEventListener([this](zvengine::EngineObject* sender, zvengine::TouchEventType phase) {
                touchMissionDoor(sender, phase);
            });
    }
}
