// DialogCommands.cpp: the script command "opendialog NAME", which shows the screen on the
// object NAME (active or not) as the game would, so one screen can be checked on its own.
#include <string>
#include <vector>

#include "app/ScriptCommands.h"
#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "screens/UIDialog.h"

namespace {

const bool kOpenDialog = app::ScriptCommands::add(
    "opendialog", [](app::ScriptActions& a, const std::vector<std::string>& args, std::string& error) {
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

}  // namespace
