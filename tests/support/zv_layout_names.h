#pragma once

#include "battle/scene/BattleSceneUINames.h"

#include <string>
#include <vector>

namespace zvtest {

// The battle scene's layout: the children the scene binds (its own table)
// and those the HUD, the info bar and the result panel look up.
inline std::vector<const char*> BattleSceneUILookups()
{
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> out;
        for (const zvbattleui::SceneChild& c : zvbattleui::kSceneChildren) {
            std::string path = c.under ? std::string(c.under) + "/" + c.name : std::string(c.name);
            if (*c.kind)
                path += std::string(":") + c.kind;
            out.push_back(path);
        }
        out.push_back(zvbattleui::kBaseInfoNode);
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
              "Node_SkillControl/Btn_Skill5/tag:Sprite", "BattleMissionRecord:Layout",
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
        for (int i = 1; i <= 12; ++i) {
            const std::string item = "/item" + std::to_string(i);
            out.push_back("BattleMissionRecord/Node_Mission1/Txf_Mission1_1/Txf_Reward" + item);
            out.push_back("BattleMissionRecord/Node_DiscoverList/Txf_DiscoveReward" + item);
            for (int n = 1; n <= 3; ++n)
                out.push_back("BattleMissionRecord/Node_Mission2/Txf_Mission2_" + std::to_string(n) + "/Txf_Reward" +
                              std::to_string(n) + item);
        }
        for (int n = 1; n <= 3; ++n)
            out.push_back("BattleMissionRecord/Node_Mission2/Txf_Mission2_" + std::to_string(n) + "/SelectTag" +
                          std::to_string(n) + ":Sprite");
        // Result panel: the reward rows' places take the reward kind icons,
        // and the discovery list's icons come before its places.
        for (int i = 1; i <= 12; ++i) {
            const std::string n = std::to_string(i);
            out.push_back("BattleMissionRecord/Node_Mission1/Txf_Mission1_1/Txf_Reward/item" + n + ":Sprite");
            for (int m = 1; m <= 3; ++m)
                out.push_back("BattleMissionRecord/Node_Mission2/Txf_Mission2_" + std::to_string(m) + "/Txf_Reward" +
                              std::to_string(m) + "/item" + n + ":Sprite");
            out.push_back("BattleMissionRecord/Node_DiscoverList/Txf_DiscoveReward/icon" + n + ":Sprite");
        }
        return out;
    }();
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
    const char* layout;
    std::vector<const char*> names;
};

// A screen that adds its layout to content/ui adds its entry here, e.g.
//   {"main/ui/%s/TipsUI.uib", {"txf_object_name:Text", "tipsbk:Widget", "Node_Content"}},
inline const std::vector<LayoutLookups>& ScreenLayoutLookups()
{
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
    };
    return lookups;
}

} // namespace zvtest
