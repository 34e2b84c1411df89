#pragma once

#include <vector>

namespace zvtest {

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
    };
    return lookups;
}

} // namespace zvtest
