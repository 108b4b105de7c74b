// DialogCommands.cpp: the screens' script command "opendialog NAME", which shows the screen
// on the object NAME (active or not) as the game would, so one screen can be checked alone.
#include <string>
#include <vector>

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ScriptCommands.h"
#include "screens/ScreenComponents.h"
#include "screens/UIDialog.h"

void registerScreenScriptCommands(engine::ScriptCommands& commands) {
    commands.add("opendialog", [](engine::ScriptActions& a, const std::vector<std::string>& args, std::string& error) {
        if (args.size() != 1) {
            error = "opendialog wants one object name";
            return false;
        }
        engine::GameObject* obj = a.app().scene().FindIncludingInactive(args[0]);
        UIDialog* dialog = obj ? obj->GetComponent<UIDialog>() : nullptr;
        if (!dialog) {
            error = "no screen on an object named '" + args[0] + "'";
            return false;
        }
        dialog->Show(true);
        return true;
    });
}
