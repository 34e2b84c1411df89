/*
 * Describes one screen purely as compile-time data, with no functions and no dependency on a UI
 * type: widgets, kinds and handlers are all given as strings. Three tables carry the work: nodes
 * with their starting state, buttons with title and handler, and labels with their text. A row
 * finds its widget by path, then says what to apply to it. The tables are linked only by matching
 * path strings, so a misspelt name still compiles and shows up when the path is resolved. A few
 * widgets appear in two tables, and their rows have to agree.
 */
#pragma once

// The city screen's layout "main/ui/%s/WorldSceneUI.uib": the children the
// building step keeps, the buttons it binds and the fixed texts it sets,
// in its order. The layout test resolves the same tables, so a name is
// typed once. Paths step from the layout's root through direct children
// (through a scroll view's inner container); "#0" steps to the first child
// whatever its name.

#include <type_traits>

namespace zvcityui {

// A format string, not a usable path: the single %s takes one folder name, so "abc" gives
// "main/ui/abc/WorldSceneUI.uib". It has to be filled in before the file is opened.
inline constexpr const char* kLayout = "main/ui/%s/WorldSceneUI.uib";

// How the building step leaves a child.
enum class Initial : int { as_laid_out, hidden, shown, shown_disabled, scroll_bar_off };

// Rows are filled by position, so a new member belongs at the end or every row below needs
// editing.
struct RootChild {
    // Full path from the root, even when the parent has a row of its own. "main_shop/Button_Buy"
    // takes two steps, main_shop and then Button_Buy, and does not lean on the main_shop row.
    const char* path;
    // Compare this by content, not by pointer, since equal literals need not share an address. The
    // rows use "Widget", "Button", "Text", "LoadingBar" and "ScrollView"; a new kind needs support
    // wherever the rows are resolved.
    const char* kind; // the kind it is kept as; "" any node
    // Applies to this child alone, not to its parent or children.
    Initial initial;
};

// A child's state is set separately from its parent's. main_chengjiu starts hidden while its
// Node_Type1 is shown and Node_Type2 hidden, so opening the panel reveals the first page without
// touching either page. Node_Operation is likewise shown inside the hidden main_item_bag.
// main_shop/Button_Buy and Btn_Friends also have rows in kClickBindings; both rows say
// as_laid_out, and a change to one must be matched in the other because the later step would
// override it.
inline constexpr RootChild kRootChildren[] = {
    {"Main_Plane", "", Initial::as_laid_out},
    {"effectScreen", "", Initial::hidden},
    {"main_topleft_bar", "", Initial::as_laid_out},
    {"main_topright_bar", "", Initial::as_laid_out},
    {"Panel_block", "Widget", Initial::hidden},
    {"NodeMapsView", "", Initial::hidden},
    {"Node_CenterTankData", "", Initial::as_laid_out},
    {"Node_CenterTankData/main_tank_info", "", Initial::hidden},
    {"Node_CenterTankData/main_tank_house", "", Initial::hidden},
    {"Node_CenterTankData/main_tank_skill", "", Initial::hidden},
    {"Node_CenterTankData/main_item_bag", "", Initial::hidden},
    {"Node_CenterTankData/main_item_bag/Node_Operation", "", Initial::shown},
    {"main_topleft_bar/Btm_HeadIcon", "", Initial::as_laid_out},
    {"BattleEndLevelUp", "", Initial::hidden},
    {"GiftBox", "", Initial::hidden},
    {"ItemLevelUpDialogBox", "", Initial::hidden},
    {"SkillLevelUpDialogBox", "", Initial::hidden},
    {"ItemBatchDialogBox", "", Initial::hidden},
    {"BattleMissionUI", "", Initial::hidden},
    {"main_player_info", "", Initial::hidden},
    {"main_player_info/AchieveText_Tamplate", "", Initial::hidden},
    {"main_player_info/Node_GhostControl", "", Initial::hidden},
    {"main_player_tank_info", "", Initial::hidden},
    {"main_friends", "", Initial::hidden},
    {"main_friends/SubNode_Template", "", Initial::hidden},
    {"main_bank", "", Initial::hidden},
    {"main_shop", "", Initial::hidden},
    {"main_shop/Button_Buy", "Button", Initial::as_laid_out},
    {"ShuiJingBox", "", Initial::hidden},
    {"main_chengjiu", "", Initial::hidden},
    {"main_chengjiu/Node_Type1", "", Initial::shown},
    {"main_chengjiu/Node_Type2", "", Initial::hidden},
    {"main_top", "", Initial::hidden},
    {"main_active_mail", "", Initial::hidden},
    {"main_active_mail/MailBarTemplate", "", Initial::hidden},
    {"GetMailDialogBox", "", Initial::hidden},
    {"SendMailDialogBox", "", Initial::hidden},
    {"main_topleft_bar/Txf_Name", "Text", Initial::as_laid_out},
    {"main_topleft_bar/Txf_level", "Text", Initial::as_laid_out},
    {"main_topleft_bar/Txf_InitMoney", "Text", Initial::as_laid_out},
    {"main_topleft_bar/Txf_MyMoney", "Text", Initial::as_laid_out},
    {"main_topleft_bar/ld_exp_bar", "LoadingBar", Initial::as_laid_out},
    {"main_topright_bar/Txf_timer", "Text", Initial::as_laid_out},
    {"main_topright_bar/Txf_junka", "Text", Initial::as_laid_out},
    {"main_topright_bar/Txf_cooza", "Text", Initial::as_laid_out},
    {"Btn_Friends", "Button", Initial::as_laid_out},
    {"Node_CenterTankData/main_item_bag/ItemListScrollView", "ScrollView", Initial::scroll_bar_off},
    {"Node_CenterTankData/main_tank_house/TankListScrollView", "ScrollView", Initial::scroll_bar_off},
    {"main_shop/ShopListScrollView", "ScrollView", Initial::scroll_bar_off},
    {"NodeMapsView/MapScrollView", "ScrollView", Initial::as_laid_out},
};
// std::extent_v reads the length from the array type, so the count follows the rows by itself. It
// works only while the table is a plain array: for a pointer or a std::array it would give 0 and
// still compile.
inline constexpr int kRootChildCount = int(std::extent_v<decltype(kRootChildren)>);

// A button's title: chat id (0 none), a black (2, -2) shadow unless
// marked, optional colour and size.
enum TitleStyle : int { title_shadow = 0, title_no_shadow = 1, title_yellow = 2, title_size20 = 4 };

// One button is identified by parent and button together. The button name alone is not enough, as
// Btn_OK and Btn_Close_bk2 occur under several parents, and neither is the handler, as openBankBox
// and closeGiftBox each serve two buttons.
struct ClickBinding {
    // With "" the button hangs directly on the root, as Btn_Friends does, so joining the two names
    // must not add a leading slash. "BattleEndLevelUp/#0" depends on child order: placing another
    // child first in the layout would send the lookup to the wrong node.
    const char* parent; // path from the root; "" the root
    const char* button;
    // Title and style are neighbouring ints, so swapping them compiles without complaint. A row
    // with title 0 has no text for a style to act on, and such rows here leave style at 0.
    int title;
    // TitleStyle bits joined with |, held as int because or-ing two of the enumerators gives an
    // int. title_shadow is 0, so it can't be tested with &; the shadow applies when the
    // title_no_shadow bit is clear.
    int style;
    // The button's own state, separate from its panel's. Btn_Mission_Saodang is the one row that
    // starts visible but disabled.
    Initial initial;
    const char* handler; // the handler's name, which its stand-in notes
    // Tells apart buttons that share a handler: the four selectTopType rows carry 0 to 3 and the
    // two selectChengJiuType rows 0 and 1. Since 0 is a real tag, test for -1 rather than for
    // zero.
    int tag;             // -1: the layout's own
};

// This path and the three after it are also spelled out in kRootChildren. Nothing ties the copies
// together, so renaming a node in the layout means changing both.
inline constexpr const char* kTankInfo = "Node_CenterTankData/main_tank_info";
inline constexpr const char* kOperation = "Node_CenterTankData/main_item_bag/Node_Operation";
inline constexpr const char* kGhostControl = "main_player_info/Node_GhostControl";
// Names a scroll view, so a button under it is reached through the inner container, not as a
// direct child of the view.
inline constexpr const char* kMapScroll = "NodeMapsView/MapScrollView";
inline constexpr int kNoShadow = title_no_shadow;
// 2 | 4 = 6: yellow and size 20. Bit 1 stays clear, so these titles keep their shadow.
inline constexpr int kGarageTitle = title_yellow | title_size20;

// Starting states matter most in groups where the buttons depend on context. Under kOperation
// eight actions start hidden and only Btn_Arrange and Btn_Batch are shown, so the others stay out
// of sight until something shows them. The two NodeMapsView rows are named again in
// kPressedZoomButtons, which gives bare names without a parent; renaming either button means
// editing both places.
inline constexpr ClickBinding kClickBindings[] = {
    {"NodeMapsView", "Btn_Return", 0, 0, Initial::as_laid_out, "closeMapsView", -1},
    {"NodeMapsView", "Btn_Dingwei", 0, 0, Initial::as_laid_out, "doMapViewDingWei", -1},
    {kMapScroll, "MapNode_LevelNext", 0, 0, Initial::as_laid_out, "doTran_normal2nightmare", -1},
    {kMapScroll, "MapNode_LevelNext2", 0, 0, Initial::as_laid_out, "doTran_nightmare2hell", -1},
    {kOperation, "Btn_Equip", 178, 0, Initial::hidden, "_doItemEquip", -1},
    {kOperation, "Btn_Open", 371, 0, Initial::hidden, "_doItemOpen", -1},
    {kOperation, "Btn_Appraisal", 276, 0, Initial::hidden, "_doItemAppraisal", -1},
    {kOperation, "Btn_XiangQian", 354, 0, Initial::hidden, "_doItemXiangQian", -1},
    {kOperation, "Btn_XiangQianCancel", 355, 0, Initial::hidden, "_doItemXiangQianCancel", -1},
    {kOperation, "Btn_Levelup", 179, 0, Initial::hidden, "_doItemLevelUp", -1},
    {kOperation, "Btn_Resolve", 194, 0, Initial::hidden, "_doItemDecompose", -1},
    {kOperation, "Btn_Sell", 113, 0, Initial::hidden, "_doItemSell", -1},
    {kOperation, "Btn_Arrange", 71, 0, Initial::shown, "_doItemArrange", -1},
    {kOperation, "Btn_Batch", 73, 0, Initial::shown, "_doItemBatch", -1},
    {"BattleMissionUI", "Btn_Mission_Go", 83, 0, Initial::hidden, "doMission", -1},
    {"BattleMissionUI", "Btn_Mission_GiveUp", 86, 0, Initial::hidden, "clearTempMission", -1},
    {"BattleMissionUI", "Btn_Mission_Saodang", 70, 0, Initial::shown_disabled, "sweepMission", -1},
    {"BattleMissionUI", "Btn_Mission_Cancel", 28, 0, Initial::as_laid_out, "closeMissionUIBox", -1},
    {kGhostControl, "Btn_xiexin", 88, kNoShadow, Initial::as_laid_out, "doOpenSendMailDialogBox", -1},
    {kGhostControl, "Btn_dianzhan", 89, kNoShadow, Initial::as_laid_out, "_do_ghst_dianzhan", -1},
    {kGhostControl, "Btn_jiahaoyou", 90, kNoShadow, Initial::as_laid_out, "_do_ghst_addfriend", -1},
    {"main_player_tank_info", "Btn_Close", 0, 0, Initial::as_laid_out, "closePlayerTankInfoBox", -1},
    {"main_friends", "Button_Close", 0, 0, Initial::as_laid_out, "closeFriendsBox", -1},
    {"main_shop", "Button_Buy", 57, 0, Initial::as_laid_out, "doShopping", -1},
    {"main_shop", "Button_Flash", 56, 0, Initial::as_laid_out, "flashShopItems", -1},
    {"ShuiJingBox/ShuiJingBoxBk", "Btn_Close_bk2", 0, 0, Initial::as_laid_out, "closeShuiJingBox", -1},
    {"main_chengjiu", "Btn_OK", 0, 0, Initial::as_laid_out, "closeAchiveBox", -1},
    {"main_chengjiu", "Btn_Type1", 424, kNoShadow, Initial::as_laid_out, "selectChengJiuType", 0},
    {"main_chengjiu", "Btn_Type2", 425, kNoShadow, Initial::as_laid_out, "selectChengJiuType", 1},
    {"main_top", "Btn_OK", 0, 0, Initial::as_laid_out, "closeTopBox", -1},
    {"main_top", "Btn_pageup", 0, 0, Initial::as_laid_out, "selectTopPageUp", -1},
    {"main_top", "Btn_pagedown", 0, 0, Initial::as_laid_out, "selectTopPageDown", -1},
    {"main_top", "Btn_Type1", 350, kNoShadow, Initial::as_laid_out, "selectTopType", 0},
    {"main_top", "Btn_Type2", 351, kNoShadow, Initial::as_laid_out, "selectTopType", 1},
    {"main_top", "Btn_Type3", 352, kNoShadow, Initial::as_laid_out, "selectTopType", 2},
    {"main_top", "Btn_Type4", 395, kNoShadow, Initial::as_laid_out, "selectTopType", 3},
    {"main_active_mail", "Btn_Close_bk2", 0, 0, Initial::as_laid_out, "closeActiveMailBox", -1},
    {"GetMailDialogBox/dlgbk_1", "Btn_OK", 28, 0, Initial::as_laid_out, "closeGetMailDialogBox", -1},
    {"GetMailDialogBox/dlgbk_1", "Btn_DeleteAnGet", 92, 0, Initial::as_laid_out, "doGetAndDeleteMailDialogBox", -1},
    {"GetMailDialogBox/dlgbk_1", "Btn_Delete", 91, 0, Initial::as_laid_out, "doDeleteMailDialogBox", -1},
    {"GetMailDialogBox/dlgbk_1", "Btn_Ret", 93, 0, Initial::as_laid_out, "doOpenReSendMailDialogBox", -1},
    {"SendMailDialogBox/dlgbk_1", "Btn_OK", 28, 0, Initial::as_laid_out, "closeSendMailDialogBox", -1},
    {"SendMailDialogBox/dlgbk_1", "Btn_Ret", 94, 0, Initial::as_laid_out, "doSendMailDialogBox", -1},
    {"main_topright_bar", "Button_AddTime", 0, 0, Initial::as_laid_out, "doAddTili", -1},
    {"main_topright_bar", "Button_AddJunka", 0, 0, Initial::as_laid_out, "openBankBox", -1},
    {"main_topright_bar", "Button_AddCooza", 0, 0, Initial::as_laid_out, "openBankBox", -1},
    {"Main_Plane", "Btn_1", 0, 0, Initial::as_laid_out, "openTankHouseBox", -1},
    {"Main_Plane", "Btn_2", 0, 0, Initial::as_laid_out, "openItemBagBox", -1},
    {"Main_Plane", "Btn_3", 0, 0, Initial::as_laid_out, "openAchiveBox", -1},
    {"Main_Plane", "Btn_4", 0, 0, Initial::as_laid_out, "openMailBox", -1},
    {"Main_Plane", "Btn_5", 0, 0, Initial::as_laid_out, "openTopBox", -1},
    {"", "Btn_Friends", 0, 0, Initial::as_laid_out, "openFriendsBox", -1},
    {"main_topleft_bar", "Btn_OpenHeadIcons", 0, 0, Initial::as_laid_out, "openPlayerInfoBoxOK", -1},
    {kTankInfo, "Btn_Close", 0, 0, Initial::as_laid_out, "closeTankInfoBox", -1},
    {kTankInfo, "Btn_Equip", 109, kGarageTitle, Initial::hidden, "openItemBagBox", -1},
    {kTankInfo, "Btn_Tcnlg", 82, kGarageTitle, Initial::hidden, "openTankHouseBox", -1},
    {kTankInfo, "Btn_Skill", 179, kGarageTitle, Initial::as_laid_out, "openTankSkillBox", -1},
    {kTankInfo, "Btn_Pre", 0, 0, Initial::as_laid_out, "selectTankPre", -1},
    {kTankInfo, "Btn_Next", 0, 0, Initial::as_laid_out, "selectTankNext", -1},
    {kTankInfo, "Btn_Best", 43, title_size20, Initial::hidden, "selectTankBest", -1},
    {kTankInfo, "Btn_XieZai", 114, title_size20, Initial::hidden, "selectTankAttachmentBestXieZai", -1},
    {"Node_CenterTankData/main_tank_house", "Btn_Close_bk2", 0, 0, Initial::as_laid_out, "closeTankHouseBox", -1},
    {"Node_CenterTankData/main_item_bag", "Btn_Close_bk2", 0, 0, Initial::as_laid_out, "closeItemBagBox", -1},
    {"Node_CenterTankData/main_tank_skill", "Btn_Close_bk2", 0, 0, Initial::as_laid_out, "closeTankSkillBox", -1},
    {"BattleEndLevelUp/#0", "Btn_Select_Ok", 0, 0, Initial::as_laid_out, "closeLevelUpBox", -1},
    {"GiftBox/BattleEndLevelUpBk1", "Btn_Select_Ok", 0, 0, Initial::as_laid_out, "closeGiftBox", -1},
    {"GiftBox/BattleEndLevelUpBk2", "Btn_Select_Ok", 0, 0, Initial::as_laid_out, "closeGiftBox", -1},
    {"main_player_info", "Btn_Close", 0, 0, Initial::as_laid_out, "closePlayerInfoBox", -1},
    {"main_player_info", "Btn_open_editor", 0, 0, Initial::shown, "openPlayerSignEditor", -1},
    {"main_bank", "Btn_Close_bk2", 0, 0, Initial::as_laid_out, "closeBankBox", -1},
    {"main_shop", "Btn_Close_bk2", 0, 0, Initial::as_laid_out, "closeShopBox", -1},
};
inline constexpr int kClickBindingCount = int(std::extent_v<decltype(kClickBindings)>);
// Adding or removing a row stops the build until this number is updated too. It checks the count
// only, so a duplicated row that replaces another, or a wrong name, gets past it.
static_assert(kClickBindingCount == 71);

// The two map-view buttons that also zoom while pressed.
inline constexpr const char* kPressedZoomButtons[] = {"Btn_Return", "Btn_Dingwei"};

// A fixed text: the widget under the parent path shows the chat text, with
// the black (2, -2) shadow unless marked. A button's title when the widget
// is a button.
struct FixedText {
    // Unlike ClickBinding::parent, no row here uses "" for the root.
    const char* parent;
    const char* text;
    // Ids may repeat: 347, 348 and 349 each fill two labels in main_top, so changing one of those
    // texts changes both labels.
    int chat;
    // Opposite sense to ClickBinding::style: true here asks for the shadow, while there a set
    // title_no_shadow bit removes it.
    bool shadow;
};

// Some rows set text inside templates, such as main_friends/SubNode_Template and MailBarTemplate,
// which kRootChildren starts hidden. Button_Agree and Button_Cancel get their titles here and have
// no row in kClickBindings.
inline constexpr FixedText kFixedTexts[] = {
    {"Node_CenterTankData/main_tank_skill/ScrollView_SkillItem/item1", "Text_Name", 269, false},
    {"Node_CenterTankData/main_tank_skill/ScrollView_SkillItem/item2", "Text_Name", 270, false},
    {"Node_CenterTankData/main_tank_skill/ScrollView_SkillItem/item3", "Text_Name", 271, false},
    {"Node_CenterTankData/main_tank_house", "Txf_tank_house", 176, true},
    {"Node_CenterTankData/main_item_bag", "Txf_item_bag", 177, true},
    {"Node_CenterTankData/main_tank_skill", "Txf_tank_skill", 179, true},
    {"main_friends/SubNode_Template/Panel_1", "Button_Agree", 100, false},
    {"main_friends/SubNode_Template/Panel_1", "Button_Cancel", 111, false},
    {"main_bank", "Txf_main_name", 53, true},
    {"main_shop", "Txf_main_name", 54, true},
    {"ShuiJingBox/ShuiJingBoxBk", "Txf_Main", 419, true},
    {"ShuiJingBox/ShuiJingBoxBk", "Txf_Content", 420, true},
    {"ShuiJingBox/ShuiJingBoxBk", "Txf_Content_1", 421, true},
    {"main_top", "Text_1", 347, false},
    {"main_top", "Text_2", 348, false},
    {"main_top", "Text_3", 349, false},
    {"main_top", "Text_1_1", 347, false},
    {"main_top", "Text_1_2", 348, false},
    {"main_top", "Text_1_3", 349, false},
    {"main_active_mail", "Txf_main_name", 227, true},
    {"main_active_mail/MailBarTemplate/btn_mail_bk", "Txf_Reward", 160, false},
    {"GiftBox/BattleEndLevelUpBk1", "Txf_Reward_Main", 380, false},
    {"GiftBox/BattleEndLevelUpBk2", "Txf_Reward_Main", 450, false},
};

// The signature widgets of panel 11 and their size.
inline constexpr const char* kSignField = "main_player_info/TextField_Sign";
// A sibling of kSignField under main_player_info, which starts hidden. Neither widget has a row in
// the tables above, so table edits don't reach them.
inline constexpr const char* kSignText = "main_player_info/Txf_Desc";
inline constexpr float kSignWidth = 250;
inline constexpr float kSignHeight = 80;
inline constexpr int kEmptySignChat = 314;

// The world-map nodes: children of the map scroll view whose name holds
// this; the path id follows its first seven characters.
inline constexpr const char* kMapNodeMark = "MapNode";
// Equals the length of "MapNode", so the two constants must change together. "MapNode12" gives
// "12", but the offset is right only when the mark opens the name: "x_MapNode12" would give
// "de12". A name that holds the mark has at least seven characters, so the offset never passes its
// end, though "MapNode" alone gives an empty id. The buttons MapNode_LevelNext and
// MapNode_LevelNext2 sit in the same scroll view and also hold the mark; the first gives
// "_LevelNext", so code walking the children has to expect them.
inline constexpr int kMapNodeIdAt = 7;

} // namespace zvcityui
