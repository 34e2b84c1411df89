#pragma once

// The children of the battle scene's layout "main/ui/%s/BattleSceneUI.uib"
// that the scene binds when it is built, in binding order. Each is looked
// up directly under the root, or under the named child of the root. The
// layout test resolves the same table, so a name is typed once.

namespace zvbattleui {

struct SceneChild {
    const char* name;
    const char* under; // null: the root
    const char* kind;  // the kind the scene takes it as
};

inline constexpr const char* kLayout = "main/ui/%s/BattleSceneUI.uib";

inline constexpr SceneChild kSceneChildren[] = {
    {"Node_MapInfo", nullptr, ""},
    {"BattleTankInfoBar", nullptr, ""},
    {"Node_SkillControl", nullptr, ""},
    {"Plane_Block", nullptr, "Widget"},
    {"AssembleInfoDialogBox", nullptr, ""},
    {"BattlePlane", nullptr, ""},
    {"Btn_Setting", nullptr, "Button"},
    {"Btn_MissionRecord", nullptr, "Button"},
    {"Node_TopRight", nullptr, ""},
    {"Txf_Junka", "Node_TopRight", "Text"},
    {"Txf_Time", "Node_TopRight", "Text"},
    {"Node_Chat", nullptr, ""},
    {"ListViewChat", "Node_Chat", "ListView"},
    {"ChatInput", "Node_Chat", "TextField"},
    {"btn_chat_open", nullptr, "Button"},
    {"btn_chat_close", "Node_Chat", "Button"},
    {"Txf_Help", nullptr, "Text"},
    // The base panel's row binds two children: the panel and its info node.
    {"BattleBaseManager", nullptr, ""},
    {"BattleMissionRecord", nullptr, ""},
    {"Plane_BaseHurBar", nullptr, ""},
    {"Plane_TargetHurBar", nullptr, ""},
};
inline constexpr int kSceneChildCount = int(sizeof kSceneChildren / sizeof kSceneChildren[0]);
static_assert(kSceneChildCount == 21);

// The second child of the base panel's row.
inline constexpr const char* kBaseInfoNode = "BattleTankInfo";

} // namespace zvbattleui
