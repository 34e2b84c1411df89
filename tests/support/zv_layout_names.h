/*
 * Builds the table of node names that game code looks up in each screen's layout, so a test can
 * find a renamed or missing node before a screen does. The two large scenes get their lists from
 * functions that join the scenes' own binding tables with paths written here by hand; the other
 * screens are spelt out in ScreenLayoutLookups, which gathers them all. CheckLayouts walks the
 * result: it splits each name at its last colon, finds the node by the path before it and tests
 * the kind after it. The assembled strings live in function statics, because the entries hold bare
 * pointers to their characters.
 */
#pragma once

#include "battle/scene/BattleSceneUINames.h"
#include "city/CitySceneUINames.h"

#include <string>
#include <vector>

namespace zvtest {

// The battle scene's layout: the children the scene binds (its own table)
// and those the HUD, the info bar and the result panel look up.
inline std::vector<const char*> BattleSceneUILookups()
{
    // Built on the first call and kept until the program ends. The static is what lets the
    // function return const char*: with a plain local, the pointers would dangle as soon as it
    // returned.
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> out;
        // Taking the scene's own table means a child added there is checked without an edit here.
        // A child with under "Box", name "Row" and kind "Text" becomes "Box/Row:Text"; with under
        // null and an empty kind it is just "Row".
        for (const zvbattleui::SceneChild& c : zvbattleui::kSceneChildren) {
            std::string path = c.under ? std::string(c.under) + "/" + c.name : std::string(c.name);
            // The two optional fields mark absence differently: under may be null, while kind is
            // dereferenced here and so must point to a string, empty when no kind is asked for.
            if (*c.kind)
                path += std::string(":") + c.kind;
            out.push_back(path);
        }
        // Added without a kind suffix by this code, as the table loop above adds one only for its
        // own entries.
        out.push_back(zvbattleui::kBaseInfoNode);
        // These paths are repeated by hand from the code that uses them, so a lookup changed there
        // has to be changed here too. Each is matched as spelt, including the space in "Txf_
        // Version". An entry without a colon, such as "Btn_Skill4/tank", is checked only for being
        // there, whatever its kind.
        for (const char* name :
             {"Node_MapInfo/Txf_Map:Text", "Node_MapInfo/Txf_ Version:Text", "Node_TopRight/Image_Junka",
              "Node_TopRight/Txf_Damge:Text", "Node_TopRight/Image_Damge", "Plane_BaseHurBar/LoadingBar_Hp:LoadingBar",
              "Plane_TargetHurBar:Layout", "Plane_TargetHurBar/LoadingBar_Hp:LoadingBar",
              "BattleTankInfoBar/TankPlane", "BattleTankInfoBar/LoadingBar_Hp:LoadingBar",
              "BattleTankInfoBar/LoadingBar_HpAttc:LoadingBar", "BattleTankInfoBar/LoadingBar_HpAttcbk:LoadingBar",
              "BattleTankInfoBar/LoadingBar_Exp:LoadingBar", "BattleTankInfoBar/btm_banner",
              "Node_SkillControl/Btn_Skill1:Button", "Node_SkillControl/Btn_Skill2:Button",
              "Node_SkillControl/Btn_Skill3:Button", "Node_SkillControl/Btn_Skill4:Button",
              "Node_SkillControl/Btn_Skill4/tank", "Node_SkillControl/Btn_Skill5:Button",
              "Node_SkillControl/Btn_Skill5/tag:Sprite",
              // Info bar: the follower slots.
              "Node_SkillControl/Btn_Skill6:Button", "Node_SkillControl/Btn_Skill7:Button",
              "Node_SkillControl/Btn_Skill8:Button", "BattleMissionRecord:Layout",
              "BattleMissionRecord/sp_win_or_lose:Sprite", "BattleMissionRecord/Btn_OK:Button",
              "BattleMissionRecord/Btn_ResetGame:Button", "BattleMissionRecord/Btn_Back:Button",
              "BattleMissionRecord/Node_MainMission/Txf_MissionName:Text",
              "BattleMissionRecord/Node_MainMission/Txf_MissionDesc:Text",
              "BattleMissionRecord/Node_Mission1/Txf_MissionName1:Text",
              "BattleMissionRecord/Node_Mission1/Txf_Mission1_1/SelectTag:Sprite",
              "BattleMissionRecord/Node_Mission2/Txf_MissionName2:Text",
              "BattleMissionRecord/Node_DiscoverList/Txf_MissionName3:Text",
              "BattleMissionRecord/StorageBattleEnd/Txf_Junka:Text", "BattleMissionRecord/StorageBattleEnd/Txf_Time:Text",
              "BattleMissionRecord/StorageBattleEnd/Txf_Kill:Text", "BattleMissionRecord/StorageBattleEnd/Txf_Death:Text",
              "BattleMissionRecord/StorageBattleEnd/Txf_zhanling:Text",
              "BattleMissionRecord/StorageBattleEnd/Txf_zhengjiu:Text",
              "BattleMissionRecord/StorageBattleEnd/Node_Start", "BattleMissionRecord/XunLianChangEnd/Txf_Max:Text",
              "BattleMissionRecord/XunLianChangEnd/Txf_Cur:Text", "BattleMissionRecord/XunLianChangEnd/Txf_Cur2:Text",
              "BattleMissionRecord/XunLianChangEnd/DigitLabel_Max:TextAtlas",
              "BattleMissionRecord/XunLianChangEnd/DigitLabel_cur:TextAtlas"})
            out.push_back(name);
        // Every i adds five places: one for the first mission, one for the discovery list and one
        // for each of the three second missions, 60 in all.
        for (int i = 1; i <= 12; ++i) {
            // The slash is part of the piece, so it can follow any parent path directly: i = 3
            // gives "/item3".
            const std::string item = "/item" + std::to_string(i);
            out.push_back("BattleMissionRecord/Node_Mission1/Txf_Mission1_1/Txf_Reward" + item);
            out.push_back("BattleMissionRecord/Node_DiscoverList/Txf_DiscoveReward" + item);
            // The mission number occurs twice in the path, in the mission's node and in its reward
            // node. For n = 2 and i = 3 the end reads "Txf_Mission2_2/Txf_Reward2/item3", so both
            // must come from the same n.
            for (int n = 1; n <= 3; ++n)
                out.push_back("BattleMissionRecord/Node_Mission2/Txf_Mission2_" + std::to_string(n) + "/Txf_Reward" +
                              std::to_string(n) + item);
        }
        // Numbered tags, unlike the first mission's plain "SelectTag" in the list above: n = 2
        // gives "Txf_Mission2_2/SelectTag2:Sprite".
        for (int n = 1; n <= 3; ++n)
            out.push_back("BattleMissionRecord/Node_Mission2/Txf_Mission2_" + std::to_string(n) + "/SelectTag" +
                          std::to_string(n) + ":Sprite");
        // The base panel, its tank info box and the merge preview.
        for (const char* name :
             {"BattleBaseManager:Layout", "BattleBaseManager/ImgBtBasebk", "BattleBaseManager/BattleStorageBk",
              "BattleBaseManager/BattleStoreBk:ScrollView", "BattleBaseManager/ListView_BaseUpgrade:ListView",
              "BattleBaseManager/ListView_BaseUpgrade_itemTamlp", "BattleBaseManager/Btn_Close:Button",
              "BattleBaseManager/TouchForStart", "BattleBaseManager/TouchForStart/TouchForDrag:Layout",
              "BattleBaseManager/TouchForStart/btn_pageup:Button", "BattleBaseManager/TouchForStart/btn_pagedown:Button",
              "BattleBaseManager/TouchForStart/Txf_tank_num:Text", "BattleTankInfo/objinfotable",
              "BattleTankInfo/objinfotable/TankPlane", "BattleTankInfo/objinfotable/Txf_TankName:Text",
              "BattleTankInfo/objinfotable/Txf_tixing:Text", "BattleTankInfo/objinfotable/Txf_Weapon1Name:Text",
              "BattleTankInfo/objinfotable/Txf_Weapon1Pro:Text", "BattleTankInfo/objinfotable/Txf_Weapon2Name:Text",
              "BattleTankInfo/objinfotable/Txf_Weapon2Pro:Text", "BattleTankInfo/objinfotable/Txf_Equip:Text",
              "BattleTankInfo/objinfotable/Txf_ChangeWeight:Text",
              "BattleTankInfo/objinfotable/Image_6SizeDesc:ImageView", "AssembleInfoDialogBox/Panel_Assemble",
              "AssembleInfoDialogBox/Panel_Assemble/TankPlane1", "AssembleInfoDialogBox/Panel_Assemble/TankPlane2",
              "AssembleInfoDialogBox/Panel_Assemble/TankPlane3", "AssembleInfoDialogBox/Panel_Assemble/Txf_j:Text",
              "AssembleInfoDialogBox/Panel_Assemble/Txf_d:Text", "AssembleInfoDialogBox/Panel_Assemble/Txf_Info1:Text",
              "AssembleInfoDialogBox/Panel_Assemble/Txf_Info2:Text",
              "AssembleInfoDialogBox/Panel_Assemble/Btn_OK:Button",
              "AssembleInfoDialogBox/Panel_Assemble/Btn_Cancel:Button"})
            out.push_back(name);
        // Names run from Btn_Menu_1 to Btn_Menu_6; numbering starts at 1, so a loop from 0 would
        // ask for a node this list does not mean.
        for (int n = 1; n <= 6; ++n)
            out.push_back("BattleBaseManager/Btn_Menu_" + std::to_string(n) + ":Button");
        // The bare button names share one parent and one kind, added around them here: "Btn_Sell"
        // becomes "BattleTankInfo/objinfotable/Btn_Sell:Button". The std::string in front is
        // needed, since two character pointers cannot be joined with +.
        for (const char* button : {"Btn_Fight", "Btn_UnAssemble", "Btn_Sell", "Btn_Buy", "Btn_Cancel", "Btn_AIControl",
                                   "Btn_Close"})
            out.push_back(std::string("BattleTankInfo/objinfotable/") + button + ":Button");
        // The 12 property lines must be Text nodes, as the code takes them as that kind.
        for (int n = 1; n <= 12; ++n)
            out.push_back("BattleTankInfo/objinfotable/Txf_Pro" + std::to_string(n) + ":Text");
        // The slots carry no kind, so any node of the right name passes.
        for (int n = 1; n <= 8; ++n)
            out.push_back("BattleTankInfo/objinfotable/equip_slot" + std::to_string(n));
        // Text and place are paired by number: n = 4 asks for "txf4" as a Text and "node4" as any
        // node, both under the size picture.
        for (int n = 1; n <= 6; ++n) {
            out.push_back("BattleTankInfo/objinfotable/Image_6SizeDesc/txf" + std::to_string(n) + ":Text");
            out.push_back("BattleTankInfo/objinfotable/Image_6SizeDesc/node" + std::to_string(n));
        }
        // Result panel: the reward rows' places take the reward kind icons,
        // and the discovery list's icons come before its places.
        for (int i = 1; i <= 12; ++i) {
            // Most of these places were already listed by the earlier 1 to 12 loop without a kind;
            // here the same paths must also be Sprites. Repeats are harmless when the node exists,
            // but a missing one is then reported once for each entry.
            const std::string n = std::to_string(i);
            out.push_back("BattleMissionRecord/Node_Mission1/Txf_Mission1_1/Txf_Reward/item" + n + ":Sprite");
            for (int m = 1; m <= 3; ++m)
                out.push_back("BattleMissionRecord/Node_Mission2/Txf_Mission2_" + std::to_string(m) + "/Txf_Reward" +
                              std::to_string(m) + "/item" + n + ":Sprite");
            // Only the icons of the discovery list are held to Sprite; its "item" places stay
            // without a kind in the earlier loop.
            out.push_back("BattleMissionRecord/Node_DiscoverList/Txf_DiscoveReward/icon" + n + ":Sprite");
        }
        return out;
    }();
    // Pointers are taken only now that the string vector is complete and const. Collecting them
    // while it still grew would be wrong: a reallocation moves the strings, and a short string may
    // keep its characters inside the string object itself.
    std::vector<const char*> names;
    for (const std::string& p : paths)
        names.push_back(p.c_str());
    // Each call returns a fresh vector, which the caller may change freely, but the pointers in it
    // all lead to the same static strings.
    return names;
}

// The city screen's layout: the children, buttons and fixed texts the
// building step binds (its own tables), and the names its panels look up.
inline std::vector<const char*> WorldSceneUILookups()
{
    // Same ownership as in BattleSceneUILookups: the strings are assembled once and outlive every
    // vector of pointers handed out.
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> out;
        // "#0" (the first child) is any child here.
        auto path = [](std::string p) {
            // Removing "#0" leaves its two slashes side by side, which is the empty step that
            // matches at any depth: "BattleEndLevelUp/#0/Btm_ItemBox" becomes
            // "BattleEndLevelUp//Btm_ItemBox". Each round shortens the string by two characters,
            // so the loop ends, and a path without the marker comes back unchanged.
            for (size_t at; (at = p.find("#0")) != std::string::npos;)
                p.erase(at, 2);
            return p;
        };
        // An empty kind adds nothing, but a null one would be dereferenced. Any "#0" in these
        // paths is left in place here and removed by the last pass over the list.
        for (const zvcityui::RootChild& c : zvcityui::kRootChildren)
            out.push_back(std::string(c.path) + (*c.kind ? std::string(":") + c.kind : ""));
        // An empty parent means the button hangs directly below the root, so no slash is written;
        // parent "Box" and button "Go" would give "Box/Go:Button". Every click binding is required
        // to be a Button, whatever the table says about it otherwise.
        for (const zvcityui::ClickBinding& b : zvcityui::kClickBindings)
            out.push_back(path(*b.parent ? std::string(b.parent) + "/" + b.button : b.button) + ":Button");
        // Here a parent is always joined with a slash, so unlike a click binding an entry needs a
        // parent that is not empty. No kind is added by this line.
        for (const zvcityui::FixedText& t : zvcityui::kFixedTexts)
            out.push_back(std::string(t.parent) + "/" + t.text);
        // The sign has two nodes of different kinds, one for typing and one for showing, so each
        // gets its own suffix.
        out.push_back(zvcityui::kSignField + std::string(":TextField"));
        out.push_back(zvcityui::kSignText + std::string(":Text"));
        const std::string tankInfo = zvcityui::kTankInfo;
        const std::string bag = "Node_CenterTankData/main_item_bag";
        const std::string skill = "Node_CenterTankData/main_tank_skill/ScrollView_SkillItem";
        // Both tank panels are read with the same inner names, so one body covers them. Each panel
        // adds 11 + 12 + 8 + 12 = 43 names, 86 together; a name that only one panel has must not
        // go in here, or the other panel fails.
        for (const std::string& panel : {tankInfo, std::string("main_player_tank_info")}) {
            for (const char* n : {"TankPlane", "Txf_TankName:Text", "Txf_tixing:Text", "Txf_Weapon1Name:Text",
                                  "Txf_Weapon1Pro:Text", "Txf_Weapon2Name:Text", "Txf_Weapon2Pro:Text", "Txf_Equip:Text",
                                  "Txf_ChangeWeight:Text", "Image_6SizeDesc", "Btn_Close:Button"})
                out.push_back(panel + "/" + n);
            for (int i = 1; i <= 12; ++i)
                out.push_back(panel + "/Txf_Pro" + std::to_string(i) + ":Text");
            for (int i = 1; i <= 8; ++i)
                out.push_back(panel + "/equip_slot" + std::to_string(i));
            // As in the battle scene's info box, place and text share a number below the size
            // picture.
            for (int i = 1; i <= 6; ++i) {
                out.push_back(panel + "/Image_6SizeDesc/node" + std::to_string(i));
                out.push_back(panel + "/Image_6SizeDesc/txf" + std::to_string(i) + ":Text");
            }
        }
        // Three rows of one tank place and eight skill places, 27 names. The skill number starts
        // again at 1 in each row: the last name ends in "item3/NodeTankSkill8".
        for (int g = 1; g <= 3; ++g) {
            const std::string row = skill + "/item" + std::to_string(g);
            out.push_back(row + "/NodeTank");
            for (int s = 1; s <= 8; ++s)
                out.push_back(row + "/NodeTankSkill" + std::to_string(s));
        }
        out.push_back(bag + "/Txf_item_num:Text");
        // The lists' content nodes: the first child of each inner container.
        out.push_back(bag + "/ItemListScrollView/Node_ItemGrid");
        out.push_back("Node_CenterTankData/main_tank_house/TankListScrollView/Node_Tanks");
        out.push_back("main_shop/ShopListScrollView/Node_Items");
        // The "#0" step stays in the string for now and is turned into an empty step by the last
        // pass, so the dialog's nodes are found at any depth below it.
        for (const char* n : {"Node_SkillIcon", "Btn_Cancel:Button", "Btn_OK:Button", "Btn_OKClose:Button"})
            out.push_back(std::string("SkillLevelUpDialogBox/#0/") + n);
        for (int i = 1; i <= 5; ++i)
            out.push_back("SkillLevelUpDialogBox/#0/Txf_Info" + std::to_string(i) + ":Text");
        // "+" and "=" are ordinary characters of the node names. Only the last colon has a
        // meaning, as it separates the path from the kind.
        for (const char* n : {"Txf_Info1:Text", "Txf_Info2:Text", "Txf_+:Text", "Txf_=:Text", "Node_Item1", "Node_Item2",
                              "Node_Item3", "Node_NextEquip1", "Node_NextEquip2", "Btn_Cancel:Button", "Btn_OK:Button",
                              "Btn_OK_2:Button"})
            out.push_back(std::string("ItemLevelUpDialogBox/#0/") + n);
        // Each check box is asked for twice over: itself as a CheckBox, and its label as a direct
        // child of it.
        for (const char* n : {"CheckBox1:CheckBox", "CheckBox2:CheckBox", "CheckBox3:CheckBox", "CheckBox1/Txf_Info:Text",
                              "CheckBox2/Txf_Info:Text", "CheckBox3/Txf_Info:Text", "Text_23_0:Text",
                              "Text_UnderLevel:Text", "Button_Pref:Button", "Button_Next:Button",
                              "Btn_BatchSell:Button", "Btn_BatchResolve:Button", "Btn_Cancel:Button"})
            out.push_back(std::string("ItemBatchDialogBox/#0/") + n);
        for (const char* n : {"Btm_ItemBox", "Txf_Reward_Main:Text", "Txf_LvUpContent:Text", "Txf_LvUpContent2:Text",
                              "Node_NewTank"})
            out.push_back(std::string("BattleEndLevelUp/#0/") + n);
        // Ten places in the first box but a single one in the second, which is why the second is
        // added outside the loop.
        for (int i = 1; i <= 10; ++i)
            out.push_back("GiftBox/BattleEndLevelUpBk1/Node_Item" + std::to_string(i));
        out.push_back("GiftBox/BattleEndLevelUpBk2/Node_Item1");
        for (const char* n : {"Image_MapInfo/Text_MapTag:Text", "Image_MapInfo/Text_MapLevel:Text",
                              "MapScrollView/MapNode62:Button", "MapScrollView/MapNode62/Text_1_0:Text",
                              "MapScrollView/MapNode_LevelNext/Text_1_0:Text",
                              "MapScrollView/MapNode_LevelNext2/Text_1_0:Text", "MapScrollView/MapNode1:Button",
                              "MapScrollView/MapNode1/doorplate:Text"})
            out.push_back(std::string("NodeMapsView/") + n);
        for (int i = 1; i <= 6; ++i)
            out.push_back("NodeMapsView/MapScrollView/worldwall" + std::to_string(i));
        for (const char* n : {"Txf_DailyMissionEnd:Text", "Txf_MissionName:Text", "Txf_MissionDesc:Text",
                              "Txf_CostSrc:Text", "Txf_RewardExp:Text", "Txf_MapLevel:Text"})
            out.push_back(std::string("BattleMissionUI/") + n);
        // The row number comes back in the description's name but not in the reward's: k = 2 gives
        // "Node_MissionInfo2/Txf_MissionDesc2:Text" and "Node_MissionInfo2/Txf_Reward:Text". The
        // tag is a child of the description, not of the row.
        for (int k = 1; k <= 4; ++k) {
            const std::string row = "BattleMissionUI/Node_MissionInfo" + std::to_string(k);
            out.push_back(row + "/Txf_MissionDesc" + std::to_string(k) + ":Text");
            out.push_back(row + "/Txf_MissionDesc" + std::to_string(k) + "/SelectTag:Sprite");
            out.push_back(row + "/Txf_Reward:Text");
        }
        // The suffixes below begin with a slash because they are joined straight to the item path,
        // while ":Button" goes on without one to name the item itself. That makes five names per
        // item, 45 in all.
        for (int i = 1; i <= 9; ++i) {
            const std::string item = "main_bank/Button_Item" + std::to_string(i);
            out.push_back(item + ":Button");
            for (const char* n : {"/Image_2", "/Image_2_0", "/Text_Value:Text", "/Text_Cost:Text"})
                out.push_back(item + n);
        }
        for (const char* n : {"Node_Image/shuijing:Sprite", "Btn_Once:Button", "Btn_Tence:Button", "Txf_Content_2:Text"})
            out.push_back(std::string("ShuiJingBox/ShuiJingBoxBk/") + n);
        // The row's parts are checked on the template panel, at its own path outside the two list
        // views.
        for (const char* n : {"SubNode_Teamplate/Panel_1:Layout", "listView1:ListView", "listView2:ListView",
                              "Txf_page:Text", "SubNode_Teamplate/Panel_1/Text_top4:Text",
                              "SubNode_Teamplate/Panel_1/Panel_Nickname/Text_Nickname:Text",
                              "SubNode_Teamplate/Panel_1/Text_Score:Text", "SubNode_Teamplate/Panel_1/Image_Icon:ImageView"})
            out.push_back(std::string("main_top/") + n);
        for (int i = 1; i <= 3; ++i)
            out.push_back("main_top/SubNode_Teamplate/Panel_1/Text_top" + std::to_string(i) + ":Text");
        for (const char* n : {"ListView:ListView", "SubNode_Template/Panel_1:Layout", "SubNode_Template/Panel_1/Image_Icon",
                              "SubNode_Template/Panel_1/Text_Nickname:Text", "SubNode_Template/Panel_1/Image_OnLine",
                              "SubNode_Template/Panel_1/Text_Level:Text", "SubNode_Template/Panel_1/Button_Remove:Button",
                              "SubNode_Template/Panel_1/Button_SendMail:Button",
                              "SubNode_Template/Panel_1/Button_Look:Button"})
            out.push_back(std::string("main_friends/") + n);
        for (const char* n : {"Sprite_HeadIcon", "Txf_PlayerName:Text", "Txf_PlayerGuid:Text", "ScrollView:ScrollView",
                              "AchieveText_Tamplate/Panel_Box"})
            out.push_back(std::string("main_player_info/") + n);
        for (int i = 1; i <= 8; ++i)
            out.push_back("main_player_info/Txf_Pro" + std::to_string(i) + ":Text");
        for (const char* n : {"ListScrollView:ListView", "MailBarTemplate/btn_mail_bk/Text_Title:Text",
                              "MailBarTemplate/btn_mail_bk/Text_DateTime:Text",
                              "MailBarTemplate/btn_mail_bk/Txf_Content:Text", "MailBarTemplate/btn_mail_bk/Icon",
                              "MailBarTemplate/btn_mail_bk/Image_2"})
            out.push_back(std::string("main_active_mail/") + n);
        // One loop serves two unrelated parents because both have six reward places; if one of
        // them changes its count, the loop has to be split.
        for (int i = 1; i <= 6; ++i) {
            out.push_back("main_active_mail/MailBarTemplate/btn_mail_bk/Txf_Reward/item" + std::to_string(i));
            out.push_back("GetMailDialogBox/dlgbk_1/ImageItem" + std::to_string(i));
        }
        for (const char* n : {"Image_4", "Txf_Info1:Text", "Txf_Info2:Text"})
            out.push_back(std::string("GetMailDialogBox/dlgbk_1/") + n);
        for (const char* n : {"Image_4", "Txf_Info1:Text", "TextField:TextField"})
            out.push_back(std::string("SendMailDialogBox/dlgbk_1/") + n);
        // Both tabs must hold the same template, with one list, five parts and 22 numbered names
        // each, so 28 entries per tab. A node found in one tab only is listed after the loop
        // instead.
        for (const char* tab : {"Node_Type1", "Node_Type2"}) {
            const std::string box = std::string("main_chengjiu/") + tab + "/AchieveTamplate/Panel_Box";
            out.push_back(std::string("main_chengjiu/") + tab + "/listView:ListView");
            for (const char* n : {"/Text_Desc:Text", "/Text_loadingpc:Text", "/loadingBar:LoadingBar", "/Text_gold:Text",
                                  "/Btn_giftget:Button"})
                out.push_back(box + n);
            for (int i = 1; i <= 22; ++i)
                out.push_back(box + "/Text_Name" + std::to_string(i) + ":Text");
        }
        // The overall text, bar and gifts are asked for in the second tab alone.
        out.push_back("main_chengjiu/Node_Type2/Text_pro:Text");
        out.push_back("main_chengjiu/Node_Type2/loadingBar:LoadingBar");
        for (int g = 1; g <= 5; ++g)
            out.push_back("main_chengjiu/Node_Type2/gift" + std::to_string(g));
        // Has to stay behind every push_back, because most entries still hold their "#0" until
        // here. Click bindings were already rewritten and pass through a second time unchanged.
        for (std::string& p : out)
            p = path(p);
        return out;
    }();
    // Taken after the last pass, since rewriting a string could move or shift the characters a
    // pointer leads to.
    std::vector<const char*> names;
    for (const std::string& p : paths)
        names.push_back(p.c_str());
    return names;
}

// The names each screen's code looks up in its layout, by the layout path
// the code loads. A test loads every layout below content/ui for every
// layout class and resolves these (tests/engine/ui/content_layouts_test.cpp).
//
// A name is a path from the layout's root: direct children step by step
// ("Node_Buttom/Image_InputName/Btn_Start"), an empty step for any depth
// ("//loadding_bar1"), and optionally the kind the code takes it as
// (":Button"; a list view is also a scroll view, every widget a Widget).
struct LayoutLookups {
    // The path as the code loads it, with "%s" where the layout class goes. CheckLayouts maps it
    // back to its source, so "main/ui/%s/TipsUI.uib" belongs to "main/ui/TipsUI.xml". Keep one
    // entry per layout: with two for the same source, only the later one's names are checked.
    const char* layout;
    // Not owned. The characters must live as long as the table, which string literals and the
    // static strings of the two scene functions do; the c_str() of a temporary would not.
    std::vector<const char*> names;
};

// A screen that adds its layout to content/ui adds its entry here, e.g.
//   {"main/ui/%s/TipsUI.uib", {"txf_object_name:Text", "tipsbk:Widget", "Node_Content"}},
inline const std::vector<LayoutLookups>& ScreenLayoutLookups()
{
    // Filled once, on the first call, which also runs both scene functions. An entry whose source
    // is absent is reported as a problem, whereas a source without an entry is still loaded for
    // every class and only has no names resolved. In the entries, a leading "//" finds the first
    // step at any depth and the steps after it are direct children again. ":Widget" accepts any
    // class derived from Widget, so it suits code that needs no more than that.
    static const std::vector<LayoutLookups> lookups = {
        {"main/ui/%s/TipsUI.uib",
         {"txf_object_name:Text", "txf_object_para1:Text", "txf_object_para2:Text", "txf_object_para3:Text",
          "txf_object_para4:Text", "tipsbk:Widget", "Icon_node", "Node_Content"}},
        {"main/ui/%s/OperationMenu.uib", {"Btn_Op1:Button", "Btn_Op2:Button", "Btn_Op3:Button", "Btn_Op4:Button"}},
        {"base/%s/BaseScene.uib", {"//Txf_Version:Text", "//loadding_bar1:Sprite", "//Txf_UpdateInfo:Text"}},
        {"main/ui/%s/LoginMainScene.uib",
         {"//GameName:Sprite",
          "//GameName2",
          "//Node_EffectExplode",
          "//Node_EffectExplode/Node_Explode0",
          "//Node_EffectExplode/Node_Explode1",
          "//Node_EffectExplode/Node_Explode2",
          "//Node_EffectExplode/Node_Explode3",
          "//Node_EffectExplode/Node_Explode4",
          "//Node_EffectExplode/Node_Explode5",
          "//Node_EffectExplode/Node_Explode6",
          "//Node_EffectExplode/Node_Explode0_0",
          "//Node_EffectExplode/Node_Explode0_1",
          "//Node_EffectExplode/Node_Explode0_2",
          "//Node_EffectExplode/Node_Explode0_3",
          "//Node_EffectExplode/Node_Explode0_4",
          "//Node_EffectExplode/Node_Explode0_5",
          "//Node_EffectExplode/Node_Explode0_6",
          "//Node_EffectExplode/Node_TankLine0",
          "//Node_EffectExplode/Node_TankLine1",
          "//Node_EffectExplode/Node_TankLine2",
          "//Node_EffectExplode/Node_TankLine3",
          "//Node_EffectExplode/Node_TankLineTo0",
          "//Node_EffectExplode/Node_TankLineTo1",
          "//Node_EffectExplode/Node_TankLineTo2",
          "//Node_EffectExplode/Node_TankLineTo3",
          "//Node_Buttom",
          "//Node_Buttom/Text_LoginPls:Text",
          "//Node_Buttom/Node_Center",
          "//Node_Buttom/Btn_pavoLogin:Button",
          "//Node_Buttom/Btn_daxLogin:Button",
          "//Node_Buttom/Btn_ykLogin:Button",
          "//Node_Buttom/Btn_keltoLogin:Button",
          "//Node_Buttom/Btn_hovenLogin:Button",
          "//Node_Buttom/Btn_lumoLogin:Button",
          "//Node_Buttom/Btn_QuorLogin:Button",
          "//Node_Buttom/Image_InputName:Widget",
          "//Node_Buttom/Image_InputName/Btn_Start:Button",
          "//Node_Buttom/Image_InputName/inputname:TextField",
          "//Panel_LoadingWheel:Widget",
          "//LoadingWheel",
          "//Node_yinsi/check:CheckBox",
          "//Node_yinsi/yinsi:Widget",
          "//Node_yinsibox",
          "//Node_yinsibox/btn_close:Button",
          "//Node_yinsibox/btn_ok:Button",
          "//Image_SelectServerList:Widget",
          "//Image_SelectServerList/Text_ServerName:Text",
          "//Image_SelectServerList/Button_Close:Widget",
          "//Image_SelectServerList/ListView:ListView",
          "//Image_SelectServerList/Panel_ServerListTamplete:Widget",
          "//Image_SelectServerList/Panel_ServerListTamplete/Server1:Button",
          "//Image_SelectServerList/Panel_ServerListTamplete/Server1/Text_1:Text",
          "//Image_SelectServerList/Panel_ServerListTamplete/Server1/Text_2:Text",
          "//Image_SelectServerList/Panel_ServerListTamplete/Server1/Text_3:Text",
          "//Image_SelectServerList/Panel_ServerListTamplete/Server2:Button",
          "//Image_SelectServerList/Panel_ServerListTamplete/Server2/Text_1:Text",
          "//Image_SelectServerList/Panel_ServerListTamplete/Server2/Text_2:Text",
          "//Image_SelectServerList/Panel_ServerListTamplete/Server2/Text_3:Text",
          "//Image_SelectServer:Widget",
          "//Image_SelectServer/Text_ServerName:Text",
          "//Image_SelectServer/Text_ServerName1:Text",
          "//Image_SelectServer/Text_ServerAcc:Text",
          "//Image_SelectServer/Button_Downlist:Widget",
          "//tc_shilingtishi:Widget",
          "//Txf_Version:Text"}},
        {zvbattleui::kLayout, BattleSceneUILookups()},
        // The battle scene's settings box.
        {"main/ui/%s/SettingBox.uib",
         {"Node_Main", "Node_LAN", "Node_BI", "Node_Main/btn_close:Button", "Node_Main/txf_main:Text",
          "Node_Main/txf_music:Text", "Node_Main/txf_effect:Text", "Node_Main/txf_scale:Text",
          "Node_Main/txf_showheadicon:Text", "Node_Main/txf_showhudbar:Text", "Node_Main/txf_showDamageTxf:Text",
          "Node_Main/txf_keepposControlTxf:Text", "Node_Main/txf_share:Text", "Node_Main/btn_cancel:Button",
          "Node_Main/btn_relogin:Button", "Node_Main/btn_restart:Button", "Node_Main/btn_gameover:Button",
          "Node_Main/sld_music:Slider", "Node_Main/sld_effect:Slider", "Node_Main/sld_scale:Slider",
          "Node_Main/ck_music:CheckBox", "Node_Main/ck_effect:CheckBox", "Node_Main/ck_showheadicon:CheckBox",
          "Node_Main/ck_showhudbar:CheckBox", "Node_Main/ck_showDamageTxf:CheckBox",
          "Node_Main/ck_keepposControlTxf:CheckBox", "Node_Main/Btn_share1:Button", "Node_Main/Btn_share2:Button",
          "Node_Main/Btn_share3:Button", "Node_Main/Btn_share4:Button", "Node_Main/btn_open_lan:Button",
          "Node_Main/btn_open_bi:Button", "Node_LAN/Btn_LAN_Fresh:Button", "Node_LAN/Btn_LAN_Join:Button",
          "Node_LAN/Btn_LAN_Back:Button", "Node_LAN/cb_enemy:CheckBox", "Node_LAN/vl_LAN_List:ListView",
          "Node_LAN/vl_LAN_List/Btn_LAN_Row:Button", "Node_BI/Btn_BI_Fresh:Button", "Node_BI/Btn_BI_Back:Button"}},
        {"main/ui/%s/ControlLayer.uib",
         {"ClickBlock", "ControlRange:Widget", "Node_LeftButtom", "Node_LeftButtom/finger_center",
          "Node_LeftButtom/btm_cle", "Node_LeftButtom/btm_finger", "Node_LeftButtom/btm_cle_direct",
          "Node_RightButtom", "Node_RightButtom/Btn_1:Button", "Node_RightButtom/Btn_2:Button",
          "Node_RightButtom/Btn_3:Button", "Node_RightButtom/Btn_4:Button", "Node_RightButtom/Btn_5:Button",
          "Node_RightButtom/Btn_6:Button", "Node_RightButtom/Btn_Auto:Button", "Node_RightButtom/Btn_Auto/text:Text",
          "Btn_Interactive:Button", "Btn_Interactive/sp:Sprite", "Btn_Lookat:Button"}},
        // The city screen.
        {zvcityui::kLayout, WorldSceneUILookups()},
    };
    // A reference to the static table, so callers may keep it, and pointers to its entries,
    // without copying.
    return lookups;
}

} // namespace zvtest
